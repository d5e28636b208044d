#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Page counts against qpdf over the corpus: every file that
# "qpdf --object-streams=disable" can rewrite (classic cross-reference
# tables) must give the number of pages that "qpdf --show-pages" lists (the
# pages found in the tree, not the root's "Count" that "--show-npages"
# prints), and so must every original that uses cross-reference streams or
# object streams, read as it is (the count read from "kestrin-info --json"
# with jq); every original file must end with a result code, without a
# crash or a hang. Then the boxes of every page, and whether it opens,
# against pikepdf (tools/compare_pages.py), where pikepdf is installed.
# Prints the figures; fails only on a crash or a hang.
set -u
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
info=${KESTRIN_INFO:-build/tools/kestrin-info}
require_corpus compare_pages
require_commands compare_pages qpdf jq
require_file compare_pages "$info" "the README's first command builds it; KESTRIN_INFO names another"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pages qpdf finds in the tree: the "page N: ..." lines of --show-pages;
# nothing when qpdf cannot read the file.
pages_found() {
  listing=$(qpdf --show-pages "$1" 2>/dev/null)
  case $? in 0|3) grep -c '^page ' <<<"$listing" ;; esac
}
export -f pages_found

one() {
  file=$1 info=$2 work=$3
  name=$(basename "$file")
  # The original: any result code, in bounded time.
  timeout 20 "$info" "$file" >/dev/null 2>&1
  status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "CRASH $name status $status"
    return
  fi
  # Originals with cross-reference or object streams are compared as they are.
  if grep -aqE '/Type ?/(XRef|ObjStm)' "$file"; then
    expected=$(pages_found "$file")
    report=$(timeout 20 "$info" --json "$file" 2>/dev/null)
    got=$(jq -r '.pageCount' <<<"$report" 2>/dev/null)
    if [ -z "$expected" ]; then echo "NOORACLE-ORIGINAL $name"
    elif [ "$got" = "$expected" ]; then echo "AGREE-ORIGINAL $name"
    else echo "DISAGREE-ORIGINAL $name qpdf=$expected kestrin=$got result=$(jq -r '.result.hex + " (" + .result.name + ")"' <<<"$report" 2>/dev/null)"
    fi
  fi
  out="$work/$name"
  qpdf --object-streams=disable "$file" "$out" >/dev/null 2>&1
  case $? in 0|3) ;; *) echo "NOREWRITE $name"; return ;; esac
  expected=$(pages_found "$out")
  [ -n "$expected" ] || { echo "NOREWRITE $name"; return; }
  report=$(timeout 20 "$info" --json "$out" 2>/dev/null)
  got=$(jq -r '.pageCount' <<<"$report" 2>/dev/null)
  if [ "$got" = "$expected" ]; then
    echo "AGREE $name"
  else
    result=$(jq -r '.result.hex + " (" + .result.name + ")"' <<<"$report" 2>/dev/null)
    echo "DISAGREE $name qpdf=$expected kestrin=$got result=$result"
  fi
}
export -f one
find "$corpus" -maxdepth 1 -type f -name '*.pdf' -print0 | sort -z |
  xargs -0 -P "$(nproc)" -I{} bash -c 'one "$1" "$2" "$3"' _ {} "$info" "$work" > "$work/results.txt"

grep '^DISAGREE' "$work/results.txt" | sort
grep '^CRASH' "$work/results.txt" | sort
agree=$(grep -c '^AGREE ' "$work/results.txt")
disagree=$(grep -c '^DISAGREE ' "$work/results.txt")
crashes=$(grep -c '^CRASH' "$work/results.txt")
norewrite=$(grep -c '^NOREWRITE' "$work/results.txt")
total=$((agree + disagree))
agree_original=$(grep -c '^AGREE-ORIGINAL' "$work/results.txt")
disagree_original=$(grep -c '^DISAGREE-ORIGINAL' "$work/results.txt")
echo "compare_pages: $agree of $total rewritten files agree with qpdf on the page count ($disagree disagree; $norewrite files qpdf could not rewrite); $crashes crashes or hangs on originals"
echo "compare_pages: $agree_original of $((agree_original + disagree_original)) originals with cross-reference or object streams agree with qpdf on the page count"

find_pikepdf
if [ -n "$python" ]; then
  timeout 900 "$python" tools/compare_pages.py "$info" "$corpus" "$(nproc)" ||
    echo "compare_pages: the box comparison itself failed"
else
  echo "compare_pages: boxes skipped (pikepdf absent)"
fi
[ "$crashes" -eq 0 ]
