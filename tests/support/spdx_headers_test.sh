#!/usr/bin/env bash
# Every source file of the repository names its licence near its head:
#   SPDX-License-Identifier: GPL-3.0-or-later
# in a comment within its first five lines (after a #! line or an XML declaration).
# C++ sources and headers, CMake files, shell and Python scripts are checked; data files, the
# manual page and the documents are not.
# usage: spdx_headers_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
cd "$src" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py')
else
  mapfile -t files < <(find . -path ./build\* -prune -o -type f \( -name '*.cpp' -o -name '*.h' \
    -o -name '*.cmake' -o -name CMakeLists.txt -o -name '*.sh' -o -name '*.py' \) -print | sed 's|^\./||')
fi
missing=0
for f in "${files[@]}"; do
  head -5 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' && continue
  echo "no SPDX line: $f"
  missing=$((missing + 1))
done
if [ $missing -ne 0 ]; then echo "FAIL: $missing of ${#files[@]} files"; exit 1; fi
echo "ok: ${#files[@]} files name their licence"
