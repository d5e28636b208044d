#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# ansi_path.sh WINE_RUN PREFIX DRIVE.exe FILE DIR: FILE copied into DIR under
# a name with a non-ASCII letter (é, in the ANSI code page 1252) opens
# through the Windows drive: KestrinInitialize takes the ANSI path.
set -eu
wine_run=$1 prefix=$2 drive=$3 file=$4 dir=$5
rm -rf "$dir"
mkdir -p "$dir"
name=$(printf 'caf\303\251.pdf')
cp "$file" "$dir/$name"
cd "$dir"
out=$(sh "$wine_run" "$prefix" "$drive" "$name")
echo "$out"
case $out in
  *": result 0x00000000 pages 1 "*) ;;
  *) echo "the file with a non-ASCII name did not open"; exit 1 ;;
esac
