#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Password checks against qpdf over the encrypted files of the corpus. Each
# file with an "Encrypt" entry is rewritten with classic cross-reference
# tables by "qpdf --object-streams=disable" (which keeps its encryption),
# then every password of a list is given to both: qpdf's --json answer
# (user password matched, owner password matched, or refused) against the
# "password" field of "kestrin-info --json" (read with jq). The list holds
# the passwords that the corpus files are known to use, and a wrong one. Originals must end
# with a result code, without a crash or a hang.
# Prints the figures; fails only on a crash or a hang.
set -u
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
info=${KESTRIN_INFO:-build/tools/kestrin-info}
require_corpus compare_encryption
require_commands compare_encryption qpdf jq
require_file compare_encryption "$info" "the README's first command builds it; KESTRIN_INFO names another"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passwords=("" user owner u o view master 623 wwwww user1 owner1 user2 owner2 user3 user4 owner4
  19723102477 "asdf asdf asdf asdf asdf asdf qw" "asdf asdf asdf asdf asdf asdf qwer" wrong)

qpdf_answer() { # FILE PASSWORD
  local json
  json=$(qpdf --json --json-key=encrypt --password="$2" "$1" 2>/dev/null) || json=
  case "$json" in
  *'"userpasswordmatched": true'*) echo user ;;
  *'"ownerpasswordmatched": true'*) echo owner ;;
  *) echo none ;;
  esac
}

# The password goes through the environment, not the process list.
kestrin_answer() { # FILE PASSWORD
  case "$(KESTRIN_PASSWORD="$2" timeout 20 "$info" --json "$1" 2>/dev/null | jq -r '.encryption.password // empty' 2>/dev/null)" in
  user) echo user ;;
  owner) echo owner ;;
  failed) echo none ;;
  *) echo other ;;
  esac
}

for file in "$corpus"/*.pdf; do
  grep -aq '/Encrypt' "$file" || continue
  name=$(basename "$file")
  timeout 20 "$info" "$file" >/dev/null 2>&1
  status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "CRASH $name status $status"
    continue
  fi
  out="$work/$name"
  rewritten=0
  for password in "${passwords[@]}"; do
    qpdf --object-streams=disable --password="$password" "$file" "$out" >/dev/null 2>&1
    case $? in 0|3) rewritten=1; break ;; esac
  done
  if [ "$rewritten" -eq 0 ] || ! grep -aq '/Encrypt' "$out"; then
    echo "NOREWRITE $name"
    continue
  fi
  revision=$(qpdf --show-encryption --password=x "$out" 2>/dev/null | sed -n 's/^R = //p')
  for password in "${passwords[@]}"; do
    expected=$(qpdf_answer "$out" "$password")
    got=$(kestrin_answer "$out" "$password")
    if [ "$expected" = "$got" ]; then
      echo "AGREE R$revision $name \"$password\""
    else
      echo "DISAGREE R$revision $name \"$password\" qpdf=$expected kestrin=$got"
    fi
  done
done > "$work/results.txt"

grep -E '^(DISAGREE|CRASH)' "$work/results.txt" | sort
count() { grep -cE "$1" "$work/results.txt"; }
echo "compare_encryption: revisions 2 to 4: $(count '^AGREE R[234] ') agree, $(count '^DISAGREE R[234] ') disagree;" \
  "revisions 5 and 6: $(count '^AGREE R[56] ') agree, $(count '^DISAGREE R[56] ') disagree;" \
  "$(count '^NOREWRITE') files not rewritten; $(count '^CRASH') crashes or hangs on originals"
[ "$(count '^CRASH')" -eq 0 ]
