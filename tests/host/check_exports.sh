#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The shared library exports the seven functions and, besides them, only the
# type information of the exception classes. It neither exports nor imports
# an operator new or delete: its own (src/api/OperatorNew.cpp) serve its
# new-expressions, and the host's stay the host's.
set -eu
lib="$1"
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
expected="CreateEncryption
CreateFontInformation
KestrinCloseDocument
KestrinCountPage
KestrinDispose
KestrinInitialize
KestrinOpenDocument"
functions=$(printf '%s\n' "$symbols" | grep -v '^_ZT[IS]N7Kestrin' || true)
if [ "$functions" != "$expected" ]; then
  echo "unexpected exports:"; printf '%s\n' "$functions"; exit 1
fi
for class in exception PDFMemoryException PDFInputException PDFInvalidPDFException \
             PDFOutOfRangeException PDFFilterException PDFUnsupportedPDFException; do
  printf '%s\n' "$symbols" | grep -q "^_ZTIN7Kestrin[0-9]*${class}E$" || { echo "missing type information of $class"; exit 1; }
done
heap=$(nm -D "$lib" | awk '{print $NF}' | grep -E '^_Z(nw|na|dl|da)' || true)
if [ -n "$heap" ]; then
  echo "operator new or delete in the dynamic symbols:"; printf '%s\n' "$heap"; exit 1
fi
echo "exports ok"
