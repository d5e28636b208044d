#!/bin/sh
# check_pe.sh kestrin.dll OBJECT_DIR kestrin.def [PROGRAM.exe...]: the DLL
# exports exactly the functions the .def file names (the seven), imports
# only from DLLs that Windows ships, and its objects hold no static
# constructors (the DLL has no entry point to run them). The DLL and each
# PROGRAM given (those that catch exceptions) keep their SafeSEH table: a
# load configuration that names it, and no NO_SEH mark (which would make
# Windows refuse every exception handler of the image).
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

# seh IMAGE: prints its handler count, or fails.
seh() {
  flags=$(llvm-objdump -p "$1" | awk '/^DllCharacteristics/ {print $2}')
  if [ $(( 0x$flags & 0x400 )) -ne 0 ]; then
    echo "$1 is marked NO_SEH (DllCharacteristics $flags)" >&2; return 1
  fi
  handlers=$(llvm-readobj --coff-load-config "$1" | awk '/SEHandlerCount:/ {print $2}')
  if [ -z "$handlers" ] || [ "$handlers" -eq 0 ]; then
    echo "$1 has no SafeSEH table in its load configuration" >&2; return 1
  fi
  echo "$handlers"
}
count=$(seh "$dll") || fail=1
for program in "$@"; do
  seh "$program" >/dev/null || fail=1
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
echo "SafeSEH handlers: $count in the DLL; the programs keep theirs too"
