#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Prints qpdf's answer for every test file and every password the tests try:
# "user", "owner" or "none" (qpdf refuses the password). The table in
# tests/host/EncryptionTest.cpp holds these answers.
# Run from anywhere: sh tests/data/encrypted/qpdf-answers.sh
set -eu
export LC_ALL=C
cd "$(dirname "$0")"

pw32=abcdefghijklmnopqrstuvwxyz012345
pw40=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz

for file in r*.pdf; do
    for password in "" user owner wrong User "$pw32" "${pw32}!" \
        "$(printf %.31s "$pw32")" "$pw40" "$(printf %.32s "$pw40")" "$(printf %.31s "$pw40")" "pa(ss(" "pa(ss" "pa"; do
        json=$(qpdf --json --json-key=encrypt --password="$password" "$file" 2>/dev/null) || json=
        case "$json" in
        *'"userpasswordmatched": true'*) answer=user ;;
        *'"ownerpasswordmatched": true'*) answer=owner ;;
        *) answer=none ;;
        esac
        printf '%-26s %-42s %s\n' "$file" "\"$password\"" "$answer"
    done
done

# Revisions 5 and 6: passwords of 127 bytes and more, and beyond ASCII.
# qpdf takes them as bytes (--password-mode=bytes), as the library does; in
# its default mode qpdf would also recode a Latin-1 spelling to UTF-8.
pw127x=$(printf 'x%.0s' $(seq 1 127))
pw127y=$(printf 'y%.0s' $(seq 1 127))
for file in r5-256.pdf r6-256.pdf r6-256-long.pdf r6-256-utf8.pdf open-r5-256.pdf open-r6-256.pdf; do
    for password in "" user owner User "$pw127x" "${pw127x}abc" "$(printf %.126s "$pw127x")" \
        "$pw127y" "${pw127y}zz" "pässwörd" "$(printf 'p\344ssw\366rd')" "ówner" "Pässwörd"; do
        json=$(qpdf --json --json-key=encrypt --password-mode=bytes --password="$password" "$file" 2>/dev/null) || json=
        case "$json" in
        *'"userpasswordmatched": true'*) answer=user ;;
        *'"ownerpasswordmatched": true'*) answer=owner ;;
        *) answer=none ;;
        esac
        printf '%-26s %-42.42s %s\n' "$file" "\"$password\"" "$answer"
    done
done
