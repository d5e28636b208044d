#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# wine-run.sh PREFIX PROGRAM.exe ARG...: runs a Windows program under Wine in
# the private prefix PREFIX, quietly, and exits with the program's status.
# wine-run.sh PREFIX --boot: makes the prefix (once; later calls find it).
# The first call in a new prefix makes it; a lock keeps parallel tests from
# making it twice. WINEARCH names the kind of prefix it makes: win32 (the
# default) for the 32-bit programs, win64 for the 64-bit ones.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH="${WINEARCH:-win32}"
unset DISPLAY
mkdir -p "$(dirname "$prefix")"
flock "$prefix.lock" sh -c '
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
  fi
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run: could not make $WINEPREFIX" >&2; exit 1; }'
if [ "${1:-}" = --boot ]; then
  echo "wine prefix ready: $prefix"
  exit 0
fi
exec wine "$@"
