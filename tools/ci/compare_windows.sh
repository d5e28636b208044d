#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows drives (build-windows/kestrin-drive.exe, 32-bit, and
# build-windows64/kestrin-drive.exe, 64-bit, under Wine) against the native
# drive (the same source, built natively in each build's native/) on the
# corpus: every file of ../shared/corpus/qpdf-tests and, where qpdf is
# present, each of them rewritten with classic cross-reference tables. Both
# run with --report in batches; the reports must be identical. Skips itself
# without the corpus, and skips a Windows build that is not built.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
require_corpus compare_windows
corpus=$(realpath "$corpus")
wine_run=$(realpath tests/windows/wine-run.sh)
classic=$(mktemp -d)
trap 'rm -rf "$classic"' EXIT
if command -v qpdf >/dev/null; then
  find "$corpus" -maxdepth 1 -type f -print0 | xargs -0 -P "$(nproc)" -I{} sh -c \
    'qpdf --object-streams=disable "$1" "$2/$(basename "$1")" >/dev/null 2>&1; [ -s "$2/$(basename "$1")" ] || rm -f "$2/$(basename "$1")"' \
    _ {} "$classic"
fi

status=0
# compare_build BUILD WINEARCH: every file through the native drive and the
# Windows drive of BUILD, 50 at a time.
compare_build() {
  local build=$1 arch=$2 windows native prefix out total=0 same=0 opened=0 failed=0
  if [ ! -f "$build/kestrin-drive.exe" ] || [ ! -x "$build/native/tests/fuzz/kestrin-drive" ]; then
    echo "compare_windows: $build skipped: $build/kestrin-drive.exe and its native drive are not built (README.md, \"Windows\")"
    return 0
  fi
  windows=$(realpath "$build/kestrin-drive.exe")
  native=$(realpath "$build/native/tests/fuzz/kestrin-drive")
  prefix=$(realpath -m "$build/wineprefix")
  out=$(realpath -m "$build/compare-windows")
  rm -rf "$out"; mkdir -p "$out"

  # compare DIR LABEL
  compare() {
    local dir=$1 label=$2 files i part rc_native rc_windows
    mapfile -t files < <(cd "$dir" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
    for ((i = 0; i < ${#files[@]}; i += 50)); do
      part=("${files[@]:i:50}")
      total=$((total + ${#part[@]}))
      (cd "$dir" && timeout -k 5 300 "$native" --report "${part[@]}") > "$out/$label.native.$i" 2>/dev/null
      rc_native=$?
      (cd "$dir" && WINEARCH=$arch timeout -k 5 300 sh "$wine_run" "$prefix" "$windows" --report "${part[@]}") \
        > "$out/$label.windows.$i" 2>/dev/null
      rc_windows=$?
      if [ $rc_native -ne 0 ] || [ $rc_windows -ne 0 ]; then
        echo "compare_windows: $build: $label batch from ${part[0]} failed (native $rc_native, windows $rc_windows)"
        failed=$((failed + ${#part[@]}))
      elif cmp -s "$out/$label.native.$i" "$out/$label.windows.$i"; then
        same=$((same + ${#part[@]}))
        opened=$((opened + $(grep -c ': result 0x00000000 ' "$out/$label.native.$i")))
      else
        diff "$out/$label.native.$i" "$out/$label.windows.$i" | head -40 > "$out/$label.diff.$i"
        echo "compare_windows: $build: $label batch from ${part[0]} differs ($out/$label.diff.$i)"
        failed=$((failed + ${#part[@]}))
      fi
    done
  }
  compare "$corpus" original
  compare "$classic" classic
  echo "compare_windows: $build ($arch): $total files (originals and qpdf rewrites): $same with identical" \
       "reports ($opened of them opened), $failed differing or failed"
  [ $failed -eq 0 ] || status=1
}
compare_build build-windows win32
compare_build build-windows64 win64
exit $status
