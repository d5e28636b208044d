#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Corpus pass: every file of ../shared/corpus/qpdf-tests, and each of them
# rewritten by qpdf with classic cross-reference tables, through kestrin-drive
# (the fuzzer's drive of every export) built with the sanitizers in
# build-asan. Each file gets 20 s and 2 GiB. Any crash, sanitizer report,
# leak, time-out or memory blow-up is a failure; the exit status is 1 then.
# Logs and the inputs that failed stay in build-asan/corpus-pass.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
require_corpus corpus_pass

build=build-asan
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DKESTRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
fi
cmake --build "$build" -j"$(nproc)" --target kestrin-drive >/dev/null || exit 1
drive=$(realpath "$build/tests/fuzz/kestrin-drive")

out=$build/corpus-pass
rm -rf "$out"
mkdir -p "$out/logs" "$out/failures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find "$corpus" -maxdepth 1 -type f -print0 | sort -z > "$work/originals"
: > "$work/inputs"
while IFS= read -r -d '' f; do printf 'orig-%s\0%s\0' "$(basename "$f")" "$f" >> "$work/inputs"; done < "$work/originals"
if command -v qpdf >/dev/null; then
  mkdir -p "$work/classic"
  xargs -0 -P "$(nproc)" -I{} sh -c \
    'qpdf --object-streams=disable "$1" "$2/$(basename "$1")" >/dev/null 2>&1; [ -s "$2/$(basename "$1")" ] || rm -f "$2/$(basename "$1")"' \
    _ {} "$work/classic" < "$work/originals"
  find "$work/classic" -type f -print0 | sort -z |
    while IFS= read -r -d '' f; do printf 'classic-%s\0%s\0' "$(basename "$f")" "$f"; done >> "$work/inputs"
else
  echo "corpus_pass: qpdf is absent, the rewritten files are skipped"
fi

# ulimit -v cannot bound a sanitizer build: AddressSanitizer reserves
# terabytes of shadow address space at start. Its own limits stand in for it:
# the process dies past 2 GiB resident, or on any single request above 2 GiB.
run_one() {
  local name=$1 file=$2 log=$out/logs/$1
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:hard_rss_limit_mb=2048:max_allocation_size_mb=2048 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    timeout -k 5 20 "$drive" "$file" > "$log.out" 2> "$log.err"
  local rc=$? verdict
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then verdict="FAIL time-out"
  elif grep -q -e 'hard rss limit' -e 'allocation-size-too-big' -e 'out-of-memory' "$log.err"; then verdict="FAIL memory blow-up"
  elif grep -q 'LeakSanitizer' "$log.err"; then verdict="FAIL leak"
  elif grep -q -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$log.err"; then verdict="FAIL sanitizer report"
  elif [ $rc -ne 0 ]; then verdict="FAIL crash (exit $rc)"
  elif grep -q 'result 0x00000000' "$log.out"; then verdict="opened"
  else verdict="code"
  fi
  if [ "${verdict%% *}" = FAIL ]; then cp "$file" "$out/failures/$name"; fi
  printf '%s\t%s\t%s\n' "$verdict" "$name" "$(grep -o 'result 0x[0-9a-f]*.*' "$log.out")"
}
export -f run_one
export out drive
# The shell's own "Aborted" notices go to a file: the verdicts say it all.
xargs -0 -n 2 -P "$(nproc)" bash -c 'run_one "$1" "$2"' _ < "$work/inputs" \
  > "$out/results.tsv" 2> "$out/shell.err"

total=$(wc -l < "$out/results.tsv")
opened=$(grep -c '^opened' "$out/results.tsv")
codes=$(grep -c '^code' "$out/results.tsv")
failures=$(grep -c '^FAIL' "$out/results.tsv")
originals=$(grep -c $'\torig-' "$out/results.tsv")
echo "corpus_pass: $total files run ($originals originals, $((total - originals)) rewritten by qpdf):" \
     "$opened opened, $codes ended with a result code, $failures failures"
if [ "$failures" -ne 0 ]; then
  grep '^FAIL' "$out/results.tsv" | sort | sed 's/^/  /'
  echo "corpus_pass: logs and failing inputs in $out"
  exit 1
fi
exit 0
