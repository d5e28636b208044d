#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# soak.sh [CYCLES]: CYCLES cycles (default 10,000) in one process of
# KestrinInitialize, every export and slot (the drive of tests/fuzz/Drive.cpp)
# and KestrinDispose, over the files of ../shared/corpus/qpdf-tests in turn,
# built in build. Prints the resident memory and the heap's bytes in use at
# the start, after the first cycle, after the first pass over the files,
# every 1,000 cycles and at the end; fails when either grows by more than
# 1 MiB after the first cycle (KESTRIN_SOAK_MAX_GROWTH in KiB sets another
# limit). glibc's per-thread cache of freed blocks is turned off: it counts
# them as in use, and would hide the heap's true figure.
set -uo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-10000}
corpus=../shared/corpus/qpdf-tests
if [ ! -d "$corpus" ]; then
  echo "soak: skipped ($corpus is absent)"
  exit 0
fi
build=build
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null || exit 1
fi
cmake --build "$build" -j6 --target kestrin-soak >/dev/null || exit 1
mapfile -d '' files < <(find "$corpus" -maxdepth 1 -type f -print0 | sort -z)
GLIBC_TUNABLES=glibc.malloc.tcache_count=0 exec "$build/tests/fuzz/kestrin-soak" --max-growth "${KESTRIN_SOAK_MAX_GROWTH:-1024}" "$cycles" "${files[@]}"
