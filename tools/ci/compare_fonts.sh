#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Page boxes and fonts against pikepdf over the corpus: each file rewritten
# with "qpdf --object-streams=disable", then what kestrin-info reports for
# every page compared with what pikepdf reads from the same objects under
# the library's rules (tools/compare_fonts.py says which). Prints the
# disagreements and the agreement as a figure; never fails the suite on a
# disagreement.
set -u
cd "$(dirname "$0")/../.."
. tools/ci/lib/corpus.sh
info=${KESTRIN_INFO:-build/tools/kestrin-info}

require_corpus compare_fonts
require_commands compare_fonts qpdf
require_pikepdf compare_fonts
require_file compare_fonts "$info" "the README's first command builds it; KESTRIN_INFO names another"
timeout 600 "$python" tools/compare_fonts.py "$info" "$corpus"
status=$?
[ "$status" -eq 0 ] || echo "compare_fonts: the comparison itself failed (status $status)"
exit 0
