#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Damaged files against qpdf over the corpus: of the files whose damaged
# cross-reference information qpdf reconstructs ("qpdf --check" warns that it
# is reconstructing the table, and "qpdf --show-npages" still answers), at
# least 95% must open with the page count qpdf reports. Files that the
# library refuses by its page tree's rules, whatever the table, are listed
# below and do not count against the 95%. Prints every difference and the
# figures with and without those files; fails below 95%.
set -u
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
info=${KESTRIN_INFO:-build/tools/kestrin-info}
require_corpus compare_repair
require_commands compare_repair qpdf jq
require_file compare_repair "$info" "the README's first command builds it; KESTRIN_INFO names another"
# Refused by the page tree's rules: the catalog has no "Pages" reference
# (issue-120.pdf: none at all; fuzz-16214.pdf: "<< 2 0 R /Pages 11 0 R >>",
# a dictionary that ends at its first key that is no name). qpdf reports 0
# and 1 pages.
by_rule=" issue-120.pdf fuzz-16214.pdf "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

one() {
  file=$1 info=$2
  name=$(basename "$file")
  timeout 60 qpdf --check "$file" 2>&1 | grep -qi 'reconstruct' || return
  expected=$(timeout 60 qpdf --show-npages "$file" 2>/dev/null)
  case $? in 0|3) ;; *) echo "QPDFFAILS $name"; return ;; esac
  report=$(timeout 20 "$info" --json "$file" 2>/dev/null)
  result=$(jq -r '.result.hex + " (" + .result.name + ")"' <<<"$report" 2>/dev/null)
  got=$(jq -r '.pageCount' <<<"$report" 2>/dev/null)
  case $result in
    0x00000000*) [ "$got" = "$expected" ] && { echo "AGREE $name"; return; } ;;
  esac
  echo "DISAGREE $name qpdf=$expected kestrin=$got result=$result"
}
export -f one
find "$corpus" -maxdepth 1 -type f -name '*.pdf' -print0 | sort -z |
  xargs -0 -P "$(nproc)" -I{} bash -c 'one "$1" "$2"' _ {} "$info" > "$work/results.txt"

grep '^DISAGREE' "$work/results.txt" | sort
agree=$(grep -c '^AGREE' "$work/results.txt")
disagree=$(grep -c '^DISAGREE' "$work/results.txt")
qpdffails=$(grep -c '^QPDFFAILS' "$work/results.txt")
total=$((agree + disagree))
rule=0
while read -r _ name _; do
  case $by_rule in *" $name "*) rule=$((rule + 1)) ;; esac
done < <(grep '^DISAGREE' "$work/results.txt")
counted=$((total - rule))
echo "compare_repair: $agree of $total files that qpdf repairs open with its page count ($disagree differ, $rule of them refused by the page tree's rules; $qpdffails more that qpdf reconstructs but cannot count)"
echo "compare_repair: $agree of $counted without the files refused by rule"
[ "$counted" -le 0 ] || [ $((agree * 100)) -ge $((counted * 95)) ]
