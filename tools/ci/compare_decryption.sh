#!/usr/bin/env bash
# Decryption against qpdf over the encrypted files of the corpus. Every
# corpus file with an "Encrypt" entry that the library opens with the empty
# password must read as qpdf's decrypted rewrite of it: each file is
# rewritten twice with classic cross-reference tables, once keeping its
# encryption ("qpdf --object-streams=disable") and once decrypted ("qpdf
# --decrypt --object-streams=disable"), and kestrin-info --text gives the
# same pages, boxes, fonts and text walk for both (everything from the first
# page on; the lines before it describe the encryption). Where the library
# opens the original itself (classic tables), the original must read as the
# decrypted rewrite too.
# Prints the figures; fails on a difference, a crash or a hang.
set -u
cd "$(dirname "$0")/../.."
corpus=../shared/corpus/qpdf-tests
info=${KESTRIN_INFO:-build/tools/kestrin-info}
if [ ! -d "$corpus" ] || ! command -v qpdf >/dev/null 2>&1 || [ ! -x "$info" ]; then
  echo "compare_decryption: skipped (corpus, qpdf or kestrin-info absent)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pages() { # FILE: kestrin-info's answer from the page count on
  timeout 60 "$info" "$1" --text 2>/dev/null | sed -n '/^pages:/p; /^page /,$p'
  return "${PIPESTATUS[0]}"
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
  if ! timeout 60 "$info" "$kept" 2>/dev/null | grep -q '^empty password opens: yes'; then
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
  if timeout 60 "$info" "$file" 2>/dev/null | grep -q '^empty password opens: yes'; then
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
