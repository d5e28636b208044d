#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# make_fixtures.sh SEEDS SOURCE_DIR OUT: the files both drives read: the
# fuzzer's seeds (written by the native kestrin-seeds), the encrypted test
# files and the sample.
set -eu
seeds=$1 source=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
"$seeds" "$out" >/dev/null
cp "$source"/tests/data/encrypted/*.pdf "$source"/samples/*.pdf "$out"/
echo "fixtures: $(ls "$out" | wc -l) files in $out"
