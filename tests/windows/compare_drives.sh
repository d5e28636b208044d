#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# compare_drives.sh WINE_RUN PREFIX WINDOWS_DRIVE NATIVE_DRIVE DIR [FILE...]:
# the report of the Windows drive (under Wine) and of the native drive over
# the same files must be identical. Without FILEs every file in DIR, and a
# name that is no file. Both run in DIR on the bare file names.
set -eu
wine_run=$1 prefix=$2 windows=$3 native=$4 dir=$5
shift 5
cd "$dir"
if [ $# -eq 0 ]; then
  set -- $(ls) no-such-file.pdf
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" --report "$@" > "$work/native"
sh "$wine_run" "$prefix" "$windows" --report "$@" > "$work/windows"
if ! cmp -s "$work/native" "$work/windows"; then
  echo "the Windows drive and the native drive differ:"
  diff "$work/native" "$work/windows" | head -40
  exit 1
fi
echo "identical reports on $# files ($(wc -l < "$work/native") lines)"
