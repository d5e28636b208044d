# SPDX-License-Identifier: Apache-2.0
# Sourced by the corpus scripts of tools/ci (from the top of the checkout):
# where the corpus is, and one way to say why a script does nothing.
#
# The corpus is not part of the repository: it is the folder shared/corpus/
# beside the checkout, whose qpdf-tests/ holds the PDF files of qpdf's own
# test suite (many broken on purpose). KESTRIN_CORPUS names another folder
# of PDF files. Without it every script says so and succeeds.
corpus=${KESTRIN_CORPUS:-../shared/corpus/qpdf-tests}

# skip NAME REASON...: says why NAME runs nothing, and ends it with status 0.
skip() {
  local name=$1
  shift
  echo "$name: skipped: $*"
  exit 0
}

# require_corpus NAME: skips NAME without the corpus.
require_corpus() {
  [ -d "$corpus" ] || skip "$1" "no corpus at $corpus (the PDF files of qpdf's test suite, in shared/corpus/qpdf-tests" \
    "beside the checkout; README.md, \"Robustness checks\", says how to make one)"
}

# require_commands NAME COMMAND...: skips NAME unless every command is on PATH,
# naming the ones that are not.
require_commands() {
  local name=$1 missing=
  shift
  for command in "$@"; do
    command -v "$command" >/dev/null 2>&1 || missing="$missing $command"
  done
  [ -z "$missing" ] || skip "$name" "not installed:$missing"
}

# require_file NAME FILE HINT: skips NAME unless FILE is executable.
require_file() {
  [ -x "$2" ] || skip "$1" "$2 is not built ($3)"
}

# find_pikepdf: sets python to an interpreter that has pikepdf (the one on
# PATH, else the system one), or to nothing.
find_pikepdf() {
  python=
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pikepdf' >/dev/null 2>&1; then
      python=$candidate
      return 0
    fi
  done
}

# require_pikepdf NAME: find_pikepdf, and skips NAME without one.
require_pikepdf() {
  find_pikepdf
  [ -n "$python" ] || skip "$1" "no python3 with pikepdf (Debian's python3-pikepdf)"
}
