#!/usr/bin/env bash
# The Windows drive (build-windows/kestrin-drive.exe under Wine) against the
# native drive (the same source, built natively in build-windows/native) on
# the corpus: every file of ../shared/corpus/qpdf-tests and, where qpdf is
# present, each of them rewritten with classic cross-reference tables. Both
# run with --report in batches; the reports must be identical. Skips itself
# without the corpus or the Windows build.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
build=build-windows
require_corpus compare_windows
[ -f "$build/kestrin-drive.exe" ] || skip compare_windows "$build/kestrin-drive.exe is not built (README.md, \"The 32-bit Windows DLL\")"
require_file compare_windows "$build/native/tests/fuzz/kestrin-drive" "the Windows build makes it"
windows=$(realpath "$build/kestrin-drive.exe")
native=$(realpath "$build/native/tests/fuzz/kestrin-drive")
wine_run=$(realpath tests/windows/wine-run.sh)
prefix=$(realpath -m "$build/wineprefix")
out=$(realpath -m "$build/compare-windows")
rm -rf "$out"; mkdir -p "$out/classic"
corpus=$(realpath "$corpus")
if command -v qpdf >/dev/null; then
  find "$corpus" -maxdepth 1 -type f -print0 | xargs -0 -P "$(nproc)" -I{} sh -c \
    'qpdf --object-streams=disable "$1" "$2/$(basename "$1")" >/dev/null 2>&1; [ -s "$2/$(basename "$1")" ] || rm -f "$2/$(basename "$1")"' \
    _ {} "$out/classic"
fi

total=0 same=0 opened=0 failed=0
# compare DIR LABEL: every file of DIR through both drives, 50 at a time.
compare() {
  local dir=$1 label=$2 files i part rc_native rc_windows
  mapfile -t files < <(cd "$dir" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
  for ((i = 0; i < ${#files[@]}; i += 50)); do
    part=("${files[@]:i:50}")
    total=$((total + ${#part[@]}))
    (cd "$dir" && timeout -k 5 300 "$native" --report "${part[@]}") > "$out/$label.native.$i" 2>/dev/null
    rc_native=$?
    (cd "$dir" && timeout -k 5 300 sh "$wine_run" "$prefix" "$windows" --report "${part[@]}") \
      > "$out/$label.windows.$i" 2>/dev/null
    rc_windows=$?
    if [ $rc_native -ne 0 ] || [ $rc_windows -ne 0 ]; then
      echo "compare_windows: $label batch from ${part[0]} failed (native $rc_native, windows $rc_windows)"
      failed=$((failed + ${#part[@]}))
    elif cmp -s "$out/$label.native.$i" "$out/$label.windows.$i"; then
      same=$((same + ${#part[@]}))
      opened=$((opened + $(grep -c ': result 0x00000000 ' "$out/$label.native.$i")))
    else
      diff "$out/$label.native.$i" "$out/$label.windows.$i" | head -40 > "$out/$label.diff.$i"
      echo "compare_windows: $label batch from ${part[0]} differs ($out/$label.diff.$i)"
      failed=$((failed + ${#part[@]}))
    fi
  done
}
compare "$corpus" original
compare "$out/classic" classic
echo "compare_windows: $total files (originals and qpdf rewrites): $same with identical reports" \
     "($opened of them opened), $failed differing or failed"
[ $failed -eq 0 ]
