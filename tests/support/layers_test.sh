#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the layers promise and the compiler does not check by itself:
#  - no production file includes a header of the tests (the test doubles live in tests/);
#  - outside platform/, no file includes a header of the operating system (POSIX or
#    Windows): those calls go through an interface of platform/;
#  - no folder includes a header of a layer above it or beside it: the console and the
#    prediction screen sit side by side over the session, and only program/ and app/ see both.
# Prints each offending line and fails then.
set -euo pipefail
root=${1:?usage: layers_test.sh REPOSITORY}
cd "$root"
status=0
production=(app program console screen session prediction ephemeris errors platform)
if hits=$(grep -rnE '^\s*#\s*include\s*"tests/' "${production[@]}" --include='*.cpp' --include='*.h'); then
  echo "a production file includes a test header:"
  echo "$hits"
  status=1
fi
system='unistd\.h|fcntl\.h|sys/[a-z_]+\.h|windows\.h|io\.h|process\.h|signal\.h|csignal|termios\.h|dirent\.h|pthread\.h|dlfcn\.h|netinet/|arpa/'
if hits=$(grep -rnE "^\s*#\s*include\s*<($system)" app program console screen session prediction ephemeris errors \
    --include='*.cpp' --include='*.h'); then
  echo "a file outside platform/ includes a system header:"
  echo "$hits"
  status=1
fi
# folder: the folders it must not include from
declare -A above=(
  [errors]="ephemeris prediction session console screen program app"
  [ephemeris]="prediction session console screen program app"
  [platform]="prediction session console screen program app"
  [prediction]="session console screen program app"
  [session]="console screen program app"
  [console]="screen program app"
  [screen]="console program app"
  [program]="screen app"
)
for dir in "${!above[@]}"; do
  pattern=$(echo "${above[$dir]}" | sed 's/ /|/g')
  if hits=$(grep -rnE "^\s*#\s*include\s*\"($pattern)/" "$dir" --include='*.cpp' --include='*.h'); then
    echo "$dir/ includes a header of a layer above or beside it:"
    echo "$hits"
    status=1
  fi
done
[[ $status == 0 ]] && echo "the layers hold"
exit $status
