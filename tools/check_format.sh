#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when a C or C++ file under src/, tests/, tools/ or bench/ differs from
# what clang-format 14 makes of it with the repository's .clang-format, or
# when a source file has no SPDX line in its first comment; names each one.
# Run from anywhere; .ci/run runs it before building.
set -u
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check_format: $format is not installed (Debian's clang-format-14)"
  exit 1
fi
status=0
while IFS= read -r -d '' file; do
  if ! "$format" --style=file "$file" | cmp -s - "$file"; then
    echo "check_format: $file differs from $format --style=file (run: $format --style=file -i $file)"
    status=1
  fi
done < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'src/*.c' 'tests/*.cpp' 'tests/*.h' 'tests/*.c' \
  'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h')
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: Apache-2.0'; then
    echo "check_format: $file has no SPDX line in its first comment"
    status=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.c' '*.sh' '*.py' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt')
[ "$status" -eq 0 ] && echo "check_format: every file is formatted and carries its SPDX line"
exit "$status"
