#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# check_pdb.sh kestrin.dll kestrin.pdb SOURCE: the debug symbols a host's
# debugger finds for the DLL. The DLL's debug directory names kestrin.pdb by
# its bare name (found beside the DLL, not in the build folder) with the
# GUID and age of the PDB beside it; the PDB has a function record for each
# export and the line tables of the library's sources.
set -eu
dll=$1 pdb=$2 source=$3
fail=0

debug=$(llvm-readobj --coff-debug-directory "$dll")
name=$(printf '%s\n' "$debug" | awk '/PDBFileName:/ {print $2}')
[ "$name" = kestrin.pdb ] || { echo "the DLL names the PDB '$name', not kestrin.pdb"; fail=1; }
# The GUID as the DLL holds it (16 bytes) in the PDB's notation: the first
# three groups little-endian.
guid=$(printf '%s\n' "$debug" | sed -n 's/.*PDBGUID: (\(.*\))/\1/p' | awk '{
  printf "{%s%s%s%s-%s%s-%s%s-%s%s-", $4, $3, $2, $1, $6, $5, $8, $7, $9, $10
  for (i = 11; i <= 16; i++) printf "%s", $i
  print "}" }')
age=$(printf '%s\n' "$debug" | awk '/PDBAge:/ {print $2}')
summary=$(llvm-pdbutil dump --summary "$pdb")
pdb_guid=$(printf '%s\n' "$summary" | awk '/GUID:/ {print $2}')
pdb_age=$(printf '%s\n' "$summary" | awk '/Age:/ {print $2}')
if [ -z "$guid" ] || [ "$guid" != "$pdb_guid" ] || [ "$age" != "$pdb_age" ]; then
  echo "the PDB does not match the DLL: DLL $guid age $age, PDB $pdb_guid age $pdb_age"; fail=1
fi

procedures=$(llvm-pdbutil dump --symbols "$pdb" | sed -n 's/.*S_GPROC32 .*`\(.*\)`$/\1/p')
for export in $(sed -n '/^EXPORTS/,$p' "$source/src/api/kestrin.def" | awk 'NR > 1 && $1 !~ /^;/ && NF {print $1}'); do
  printf '%s\n' "$procedures" | grep -qx "$export" || { echo "no function record for $export"; fail=1; }
done
files=$(llvm-pdbutil dump --files "$pdb")
for file in src/api/Exports.cpp src/objects/CPDFTokenizer.cpp src/page/CKestrinFontInformation.cpp; do
  printf '%s\n' "$files" | grep -q "$file\$" || { echo "no line table for $file"; fail=1; }
done
[ $fail -eq 0 ] || exit 1
echo "kestrin.pdb $pdb_guid age $pdb_age: $(printf '%s\n' "$procedures" | wc -l) functions"
