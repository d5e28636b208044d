#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Decryption against qpdf over the encrypted files of the corpus. Every
# corpus file with an "Encrypt" entry that the library opens with the empty
# password must read as qpdf's decrypted rewrite of it: each file is
# rewritten twice with classic cross-reference tables, once keeping its
# encryption ("qpdf --object-streams=disable") and once decrypted ("qpdf
# --decrypt --object-streams=disable"), and "kestrin-info --json --boxes
# --fonts --text" gives the same page count and pages (boxes, every font
# value, the text walk) for both; its "encryption" part, which tells them
# apart, is left out. Where the library opens the original itself, the
# original must read as the decrypted rewrite too.
# Prints the figures; fails on a difference, a crash or a hang.
set -u
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
info=${KESTRIN_INFO:-build/tools/kestrin-info}
require_corpus compare_decryption
require_commands compare_decryption qpdf jq
require_file compare_decryption "$info" "the README's first command builds it; KESTRIN_INFO names another"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pages() { # FILE: kestrin-info's page count and pages
  local json status
  json=$(timeout 60 "$info" --json --boxes --fonts --text "$1" 2>/dev/null)
  status=$?
  jq -c '[.result.code, .pageCount, .pages]' <<<"$json" 2>/dev/null
  return "$status"
}

decrypted() { # FILE: whether the library reads it decrypted
  [ "$(timeout 60 "$info" --json "$1" 2>/dev/null | jq -r '.encryption.decrypted // false' 2>/dev/null)" = true ]
}

originals=0 originals_agreed=0 encrypted=0 opened=0 compared=0 agreed=0 failures=0 noopen=0 norewrite=0
for file in "$corpus"/*.pdf; do
  grep -aq '/Encrypt' "$file" || continue
  name=$(basename "$file")
  kept="$work/kept-$name" plain="$work/plain-$name"
  qpdf --object-streams=disable "$file" "$kept" >/dev/null 2>&1
  case $? in 0|3) ;; *) norewrite=$((norewrite + 1)); continue ;; esac
  grep -aq '/Encrypt' "$kept" || { norewrite=$((norewrite + 1)); continue; }
  encrypted=$((encrypted + 1))
  if ! decrypted "$kept"; then
    noopen=$((noopen + 1))
    continue
  fi
  opened=$((opened + 1))
  qpdf --decrypt --object-streams=disable "$file" "$plain" >/dev/null 2>&1
  case $? in 0|3) ;; *) echo "NODECRYPT $name"; continue ;; esac
  left=$(pages "$kept"); left_status=$?
  right=$(pages "$plain"); right_status=$?
  if [ "$left_status" -gt 1 ] || [ "$right_status" -gt 1 ]; then
    echo "CRASH $name status $left_status/$right_status"
    failures=$((failures + 1))
    continue
  fi
  compared=$((compared + 1))
  if [ "$left" == "$right" ]; then
    agreed=$((agreed + 1))
  else
    echo "DIFFER $name"
    diff <(echo "$left") <(echo "$right") | head -n 6
    failures=$((failures + 1))
  fi
  if decrypted "$file"; then
    original=$(pages "$file")
    originals=$((originals + 1))
    if [ "$original" == "$right" ]; then
      originals_agreed=$((originals_agreed + 1))
    else
      echo "DIFFER original $name"
      diff <(echo "$original") <(echo "$right") | head -n 6
      failures=$((failures + 1))
    fi
  fi
done
echo "compare_decryption: $encrypted encrypted files rewritten ($norewrite not rewritable), $noopen need a password, $opened open with the empty one; $agreed of $compared read as their decrypted rewrite, and $originals_agreed of $originals originals the library opens itself"
[ "$failures" -eq 0 ]
