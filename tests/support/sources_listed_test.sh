#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source file of the tree is built: each is named in the CMakeLists.txt of its
# folder (the lists are explicit), or, for a folder that builds one program per name, its
# name without the folder's suffix is. Prints the files that are not, and fails then.
set -euo pipefail
root=${1:?usage: sources_listed_test.sh REPOSITORY}
cd "$root"
missing=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  name=$(basename "$file")
  list=$dir/CMakeLists.txt
  # platform/qt/ is listed by its parent folder.
  [[ -f $list ]] || list=$(dirname "$dir")/CMakeLists.txt
  base=${name%.cpp}
  stem=${base%_fuzz}
  if ! grep -qw -- "$name" "$list" 2>/dev/null && ! grep -qw -- "$base" "$list" 2>/dev/null &&
     ! grep -qw -- "$stem" "$list" 2>/dev/null; then
    echo "not in $list: $file"
    missing=1
  fi
done < <(find app bench console ephemeris errors platform prediction program screen session tests \
  -name '*.cpp' -not -path 'tests/fuzz/corpus/*' | sort)
[[ $missing == 0 ]] && echo "every source file is listed"
exit $missing
