#!/bin/sh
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
