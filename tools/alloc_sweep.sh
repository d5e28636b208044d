#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# alloc_sweep.sh [RUNS [SECONDS [JOBS]]]: the allocation-failure sweep
# (tests/faults/AllocSweep.cpp) over every file of ../shared/corpus/qpdf-tests,
# built with the sanitizers in build-asan, so that LeakSanitizer checks each
# file's runs. A file's allocations are failed in turn, at most RUNS of them
# spread over its count (default 50; 0 fails every one in turn, which takes
# hours for the largest files); each file gets SECONDS (default 300), JOBS
# files run at once (default 6). Any failed run, crash, sanitizer report,
# leak or time-out is a failure; the exit status is 1 then. Logs and the
# inputs that failed stay in build-asan/alloc-sweep.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50} seconds=${2:-300} jobs=${3:-6}
corpus=../shared/corpus/qpdf-tests
if [ ! -d "$corpus" ]; then
  echo "alloc_sweep: skipped ($corpus is absent)"
  exit 0
fi

build=build-asan
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DKESTRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
fi
cmake --build "$build" -j"$jobs" --target kestrin-alloc-sweep >/dev/null || exit 1
sweep=$(realpath "$build/tests/faults/kestrin-alloc-sweep")

out=$build/alloc-sweep
rm -rf "$out"
mkdir -p "$out/logs" "$out/failures"

run_one() {
  local file=$1 name log
  name=$(basename "$file") log=$out/logs/$name
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:hard_rss_limit_mb=2048:max_allocation_size_mb=2048 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    timeout -k 5 "$seconds" "$sweep" --max-runs "$runs" "$file" > "$log.out" 2> "$log.err"
  local rc=$? verdict
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then verdict="FAIL time-out"
  elif grep -q 'LeakSanitizer' "$log.err"; then verdict="FAIL leak"
  elif grep -q -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$log.err"; then verdict="FAIL sanitizer report"
  elif [ $rc -ne 0 ]; then verdict="FAIL (exit $rc)"
  else verdict="ok"
  fi
  if [ "$verdict" != ok ]; then cp "$file" "$out/failures/$name"; fi
  printf '%s\t%s\t%s\n' "$verdict" "$name" "$(grep -o '[0-9]* allocations, [0-9]* runs[^:]*' "$log.out")"
}
export -f run_one
export out sweep runs seconds
find "$corpus" -maxdepth 1 -type f -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" bash -c 'run_one "$1"' _ > "$out/results.tsv" 2> "$out/shell.err"

total=$(wc -l < "$out/results.tsv")
failures=$(grep -c '^FAIL' "$out/results.tsv")
swept=$(awk -F'\t' '{split($3, a, " "); n += a[3]} END {print n + 0}' "$out/results.tsv")
echo "alloc_sweep: $total files, $swept runs with an allocation failing, $failures failures"
if [ "$failures" -ne 0 ]; then
  grep '^FAIL' "$out/results.tsv" | sort | sed 's/^/  /'
  echo "alloc_sweep: logs and failing inputs in $out"
  exit 1
fi
exit 0
