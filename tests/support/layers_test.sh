#!/usr/bin/env bash
# What the layers promise and the compiler does not check by itself:
#  - no production file includes a header of the tests (the test doubles live in tests/);
#  - outside platform/, no file includes a header of the operating system (POSIX or
#    Windows): those calls go through an interface of platform/.
# Prints each offending line and fails then.
set -euo pipefail
root=${1:?usage: layers_test.sh REPOSITORY}
cd "$root"
status=0
production=(app console screen prediction ephemeris errors platform)
if hits=$(grep -rnE '^\s*#\s*include\s*"tests/' "${production[@]}" --include='*.cpp' --include='*.h'); then
  echo "a production file includes a test header:"
  echo "$hits"
  status=1
fi
system='unistd\.h|fcntl\.h|sys/[a-z_]+\.h|windows\.h|io\.h|process\.h|signal\.h|csignal|termios\.h|dirent\.h|pthread\.h|dlfcn\.h|netinet/|arpa/'
if hits=$(grep -rnE "^\s*#\s*include\s*<($system)" app console screen prediction ephemeris errors \
    --include='*.cpp' --include='*.h'); then
  echo "a file outside platform/ includes a system header:"
  echo "$hits"
  status=1
fi
[[ $status == 0 ]] && echo "the layers hold"
exit $status
