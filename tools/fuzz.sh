#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# tools/fuzz.sh SECONDS [JOBS [MAX_LEN [TARGET]]]: builds a libFuzzer target
# with clang into build-fuzz and fuzzes for SECONDS with JOBS processes
# (default 1) on inputs of at most MAX_LEN bytes (default 262144).
# TARGET "drive" (the default) drives every export over each input as a
# file. Seeds: the fuzzer's own (kestrin-seeds), the small files of
# ../shared/corpus/qpdf-tests and, with qpdf installed, those files rewritten
# with classic cross-reference tables. TARGET "filters" runs the filter
# service's chains, decoders and predictors over each input
# (tests/fuzz/FilterInput.h), seeded by kestrin-seeds --filters.
# The growing corpus stays in build-fuzz/corpus (corpus-filters), findings
# go to build-fuzz/findings (findings-filters) and the fuzzer's output to
# build-fuzz/fuzz.log (fuzz-filters.log); the exit status is 1 when there is
# any finding.
# Needs clang and its fuzzer runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS [JOBS [MAX_LEN [TARGET]]]}
jobs=${2:-1}
target=${4:-drive}
build=build-fuzz
corpus_src=../shared/corpus/qpdf-tests
# Larger seeds are cut at max_len and lose their cross-reference table, so
# only seeds below it are taken; smaller inputs make more runs a second.
max_len=${3:-262144}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKESTRIN_FUZZ=ON >/dev/null

if [ "$target" = filters ]; then
  cmake --build "$build" -j"$(nproc)" --target kestrin_filter_fuzz kestrin-seeds >/dev/null
  seeds=$build/seeds-filters
  rm -rf "$seeds"
  mkdir -p "$seeds" "$build/corpus-filters" "$build/findings-filters"
  "$build/tests/fuzz/kestrin-seeds" --filters "$seeds"
  echo "fuzz.sh: filters, $(find "$seeds" -mindepth 1 | wc -l) seeds, $seconds s, $jobs jobs"
  status=0
  "$build/tests/fuzz/kestrin_filter_fuzz" "$build/corpus-filters" "$seeds" \
    -max_len="$max_len" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -fork="$jobs" \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$build/findings-filters/" -print_final_stats=1 2>&1 | tee "$build/fuzz-filters.log" || status=$?
  found=$(find "$build/findings-filters" -type f | wc -l)
  echo "fuzz.sh: $(grep -E '^#[0-9]+: cov' "$build/fuzz-filters.log" | tail -n 1)"
  echo "fuzz.sh: $found findings in $build/findings-filters"
  [ "$found" -eq 0 ] && [ "$status" -eq 0 ]
  exit
fi
[ "$target" = drive ] || { echo "fuzz.sh: unknown target $target (drive or filters)" >&2; exit 2; }
cmake --build "$build" -j"$(nproc)" --target kestrin_fuzz kestrin-seeds >/dev/null

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/findings"
"$build/tests/fuzz/kestrin-seeds" "$seeds"
# The encrypted test files: every revision, most opening without a password,
# so the decryption of strings and streams is fuzzed too.
for f in tests/data/encrypted/*.pdf; do cp "$f" "$seeds/encrypted-$(basename "$f")"; done
if [ -d "$corpus_src" ]; then
  while IFS= read -r -d '' f; do
    name=$(basename "$f")
    ln -s "$(realpath "$f")" "$seeds/corpus-$name"
    if command -v qpdf >/dev/null; then
      qpdf --object-streams=disable "$f" "$seeds/classic-$name" >/dev/null 2>&1 || true
      [ -s "$seeds/classic-$name" ] || rm -f "$seeds/classic-$name"
      [ "$(stat -c %s "$seeds/classic-$name" 2>/dev/null || echo 0)" -le "$max_len" ] || rm -f "$seeds/classic-$name"
    fi
  done < <(find "$corpus_src" -maxdepth 1 -type f -name '*.pdf' -size -"$((max_len / 1024))"k -print0)
  if command -v qpdf >/dev/null; then
    qpdf --encrypt user owner 128 --use-aes=n -- "$seeds/simple-fonts.pdf" "$seeds/rc4-user-owner.pdf" || true
    qpdf --encrypt "" owner 40 -- "$seeds/type0-font.pdf" "$seeds/rc4-40-empty-user.pdf" || true
  fi
fi
echo "fuzz.sh: $(find "$seeds" -mindepth 1 | wc -l) seeds, $(find "$build/corpus" -type f | wc -l) in the corpus, $seconds s, $jobs jobs"

status=0
# Fork mode keeps one corpus over all processes and goes on after a finding,
# so one round collects them all; the status line carries the totals.
"$build/tests/fuzz/kestrin_fuzz" "$build/corpus" "$seeds" \
  -dict=tests/fuzz/pdf.dict -max_len="$max_len" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -fork="$jobs" \
  -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 2>&1 | tee "$build/fuzz.log" || status=$?

# The last status line holds the totals: executions, cov and ft.
found=$(find "$build/findings" -type f | wc -l)
echo "fuzz.sh: $(grep -E '^#[0-9]+: cov' "$build/fuzz.log" | tail -n 1)"
echo "fuzz.sh: $found findings in $build/findings"
[ "$found" -eq 0 ] && [ "$status" -eq 0 ]
