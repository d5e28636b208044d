#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# check_pe.sh kestrin.dll OBJECT_DIR kestrin.def [PROGRAM.exe...]: the DLL
# exports exactly the functions the .def file names (the seven), imports
# only from DLLs that Windows ships, and its objects hold no static
# constructors (the DLL has no entry point to run them). The DLL and each
# PROGRAM given (those that catch exceptions) can handle exceptions: a
# 32-bit image keeps its SafeSEH table (a load configuration that names it,
# and no NO_SEH mark, which would make Windows refuse every exception
# handler of the image); a 64-bit one has its unwind tables (.pdata).
#
# The hardening of the DLL and of each PROGRAM, which Wine does not enforce
# and so cannot show: the marks DYNAMIC_BASE, NX_COMPAT, GUARD_CF and on x64
# HIGH_ENTROPY_VA; no section both writable and executable; a load
# configuration that names the stack cookie (holding the default value that
# the loader replaces by a random one, in writable data), the guard's check
# pointer (x64: and its dispatch pointer, both in read-only data), the
# guard's function table and its flags. Every export is a valid call target
# of the guard (a host may call it through GetProcAddress), and the DLL's
# objects check the cookie and call through the guard.
set -eu
dll=$1 objects=$2 def=$3
shift 3
dump=$(llvm-objdump -p "$dll")
fail=0

exports=$(printf '%s\n' "$dump" | sed -n '/^Export Table:/,/^$/p' |
  awk '$1 ~ /^[0-9]+$/ && NF == 3 {print $3}' | sort)
expected=$(sed -n '/^EXPORTS/,$p' "$def" | awk 'NR > 1 && $1 !~ /^;/ && NF {print $1}' | sort)
if [ "$(printf '%s\n' "$expected" | wc -l)" -ne 7 ]; then
  echo "$def names not seven exports"; fail=1
fi
if [ "$exports" != "$expected" ]; then
  echo "unexpected exports:"; printf '%s\n' "$exports"; fail=1
fi

imports=$(printf '%s\n' "$dump" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
for name in $imports; do
  case $name in
    msvcrt.dll|kernel32.dll|ntdll.dll) ;;
    *) echo "import from a DLL that Windows does not ship: $name"; fail=1 ;;
  esac
done

# seh IMAGE: prints its handler count (32-bit) or the size of its unwind
# table (64-bit), or fails.
seh() {
  if llvm-objdump -p "$1" | grep -q '^Magic.*PE32+'; then
    pdata=$(llvm-objdump -p "$1" | awk '/^Entry 3 / {print $4}')
    if [ -z "$pdata" ] || [ $(( 0x$pdata )) -eq 0 ]; then
      echo "$1 has no exception directory (.pdata)" >&2; return 1
    fi
    echo "$(( 0x$pdata / 12 )) unwind entries"; return 0
  fi
  flags=$(llvm-objdump -p "$1" | awk '/^DllCharacteristics/ {print $2}')
  if [ $(( 0x$flags & 0x400 )) -ne 0 ]; then
    echo "$1 is marked NO_SEH (DllCharacteristics $flags)" >&2; return 1
  fi
  handlers=$(llvm-readobj --coff-load-config "$1" | awk '/SEHandlerCount:/ {print $2}')
  if [ -z "$handlers" ] || [ "$handlers" -eq 0 ]; then
    echo "$1 has no SafeSEH table in its load configuration" >&2; return 1
  fi
  echo "$handlers SafeSEH handlers"
}
count=$(seh "$dll") || fail=1
for program in "$@"; do
  seh "$program" >/dev/null || fail=1
done

# hardening IMAGE: fails with a line for each hardening the image lacks.
hardening() {
  image=$1 bad=0
  header=$(llvm-objdump -p "$image")
  config=$(llvm-readobj --coff-load-config "$image")
  # Each section as: name virtual-address virtual-size file-offset writable executable
  sections=$(llvm-readobj --sections "$image" | awk '
    /^ *Name:/ {name = $2}
    /^ *VirtualSize:/ {size = $2}
    /^ *VirtualAddress:/ {address = $2}
    /^ *PointerToRawData:/ {offset = $2; w = 0; x = 0}
    /IMAGE_SCN_MEM_WRITE/ {w = 1}
    /IMAGE_SCN_MEM_EXECUTE/ {x = 1}
    /^ *}/ && name != "" {print name, address, size, offset, w, x; name = ""}')
  base=$(printf '%s\n' "$header" | awk '/^ImageBase/ {print $2}')
  field() { printf '%s\n' "$config" | awk -v f="$1:" '$1 == f {print $2; exit}'; }
  # section_of VA: the line of the section that holds the address.
  section_of() {
    printf '%s\n' "$sections" | while read -r name address size offset w x; do
      rva=$(( $1 - 0x$base ))
      if [ $rva -ge $(( address )) ] && [ $rva -lt $(( address + size )) ]; then
        echo "$name $address $size $offset $w $x"
      fi
    done
  }

  x64=0 need=$(( 0x40 | 0x100 | 0x4000 )) # DYNAMIC_BASE NX_COMPAT GUARD_CF
  if printf '%s\n' "$header" | grep -q '^Magic.*PE32+'; then
    x64=1 need=$(( need | 0x20 )) # HIGH_ENTROPY_VA
  fi
  flags=$(printf '%s\n' "$header" | awk '/^DllCharacteristics/ {print $2}')
  if [ $(( 0x$flags & need )) -ne $need ]; then
    echo "$image: DllCharacteristics $flags lacks $(printf '0x%x' $(( need & ~0x$flags )))"; bad=1
  fi
  wx=$(printf '%s\n' "$sections" | awk '$5 && $6 {print $1}')
  if [ -n "$wx" ]; then
    echo "$image: sections both writable and executable:" $wx; bad=1
  fi

  # The cookie: the default value, where the loader can write it.
  cookie=$(field SecurityCookie)
  if [ -z "$cookie" ] || [ $(( cookie )) -eq 0 ]; then
    echo "$image: the load configuration names no security cookie"; bad=1
  else
    set -- $(section_of "$cookie")
    if [ $# -eq 0 ] || [ "$5" -ne 1 ] || [ "$6" -ne 0 ]; then
      echo "$image: the security cookie is not in writable data"; bad=1
    else
      at=$(( $4 + cookie - 0x$base - $2 ))
      if [ $x64 -eq 1 ]; then
        value=$(od -An -tx8 -j $at -N 8 "$image" | tr -d ' ') default=00002b992ddfa232
      else
        value=$(od -An -tx4 -j $at -N 4 "$image" | tr -d ' ') default=bb40e64e
      fi
      if [ "$value" != $default ]; then
        echo "$image: the security cookie holds $value, not the default $default"; bad=1
      fi
    fi
  fi

  # The guard: pointers in read-only data, a function table, the flags
  # CF_INSTRUMENTED (0x100) and CF_FUNCTION_TABLE_PRESENT (0x400).
  pointers=GuardCFCheckFunction
  [ $x64 -eq 0 ] || pointers="$pointers GuardCFCheckDispatch"
  for pointer in $pointers; do
    at=$(field $pointer)
    set -- $( [ -n "$at" ] && [ $(( at )) -ne 0 ] && section_of "$at")
    if [ $# -eq 0 ] || [ "$5" -ne 0 ]; then
      echo "$image: the load configuration's $pointer is missing or writable"; bad=1
    fi
  done
  guard=$(field GuardFlags) functions=$(field GuardCFFunctionCount)
  if [ -z "$guard" ] || [ $(( guard & 0x500 )) -ne $(( 0x500 )) ] || [ -z "$functions" ] || [ "$functions" -eq 0 ]; then
    echo "$image: no Control Flow Guard table (GuardFlags ${guard:-none}, ${functions:-no} functions)"; bad=1
  fi
  return $bad
}

hardening "$dll" || fail=1
for program in "$@"; do
  hardening "$program" || fail=1
done

# Every export is in the guard's function table.
base=$(printf '%s\n' "$dump" | awk '/^ImageBase/ {print $2}')
targets=$(llvm-readobj --coff-load-config "$dll" | sed -n '/^GuardFidTable/,/^]/p' | awk '/0x/ {print tolower($1)}')
for rva in $(printf '%s\n' "$dump" | sed -n '/^Export Table:/,/^$/p' | awk '$1 ~ /^[0-9]+$/ && NF == 3 {print $2}'); do
  if ! printf '%s\n' "$targets" | grep -qx "$(printf '0x%x' $(( 0x$base + rva )))"; then
    echo "the export at $rva is not a valid target of the guard"; fail=1
  fi
done

# The library's code checks the cookie and calls through the guard.
references=$(find "$objects" -name '*.obj' -exec llvm-nm -u {} + | awk '{print $2}')
for symbol in __security_check_cookie __guard_; do
  if ! printf '%s\n' "$references" | grep -q "$symbol"; then
    echo "no object of the library refers to $symbol"; fail=1
  fi
done

initializers=$(find "$objects" -name '*.obj' -exec llvm-objdump -h {} + | grep -c '\.CRT\$XC' || true)
if [ "$initializers" -ne 0 ]; then
  echo "static constructors in the library's objects:"
  find "$objects" -name '*.obj' | while read -r o; do
    llvm-objdump -h "$o" | grep -q '\.CRT\$XC' && echo "  $o"
  done
  fail=1
fi

[ $fail -eq 0 ] || exit 1
echo "exports:" $exports
echo "imports:" $imports
echo "exception handling: $count in the DLL; the programs keep theirs too"
echo "hardening: DllCharacteristics $(printf '%s\n' "$dump" | awk '/^DllCharacteristics/ {print $2}')," \
  "security cookie, guard tables and flags in the load configuration, no writable code"
