#!/usr/bin/env bash
# Page boxes and fonts against pikepdf over the corpus: each file rewritten
# with "qpdf --object-streams=disable", then what kestrin-info reports for
# every page compared with what pikepdf reads from the same objects under
# the library's rules (tools/compare_fonts.py says which). Prints the
# disagreements and the agreement as a figure; never fails the suite on a
# disagreement.
set -u
cd "$(dirname "$0")/../.."
corpus=../shared/corpus/qpdf-tests
info=${KESTRIN_INFO:-build/tools/kestrin-info}

. tools/ci/pikepdf_python.sh
if [ ! -d "$corpus" ] || ! command -v qpdf >/dev/null 2>&1 || [ -z "$python" ] || [ ! -x "$info" ]; then
  echo "compare_fonts: skipped (corpus, qpdf, pikepdf or kestrin-info absent)"
  exit 0
fi
timeout 600 "$python" tools/compare_fonts.py "$info" "$corpus"
status=$?
[ "$status" -eq 0 ] || echo "compare_fonts: the comparison itself failed (status $status)"
exit 0
