#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: bash scripts/package.sh
#
# Installs the Debian packages the project needs and builds (scripts/setup.sh), then runs
# CPack in the build folder (build/, or $BUILD_DIR). The package lands there as
# velmora_<version>_<arch>.deb and its path is the last line printed. Install it with
#   apt-get install ./velmora_1.0.1_amd64.deb
# Its library dependencies are read off the program by dpkg-shlibdeps (package dpkg-dev).
set -euo pipefail
export LANG=C.UTF-8
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/setup.sh"

cd "$build"
rm -f velmora_*.deb
cpack -G DEB
deb=$(ls -1 "$build"/velmora_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
echo "$deb"
