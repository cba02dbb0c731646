#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt-free core (errors/, ephemeris/, prediction/, the plain platform interfaces) built for
# 64-bit Windows with MinGW-w64, and its unit tests run under wine in a private prefix.
#   BUILD_DIR   the build folder (default: build-windows/ in the repository)
# Needs the Debian packages g++-mingw-w64-x86-64, wine64 and libgtest-dev (its sources).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build-windows}
for tool in x86_64-w64-mingw32-g++-posix wine64; do
  if ! command -v "$tool" >/dev/null && [[ ! -x /usr/lib/wine/$tool ]]; then
    echo "windows-core: $tool is missing (Debian: g++-mingw-w64-x86-64, wine64)" >&2
    exit 1
  fi
done

# A wine prefix of our own, made afresh for each run and removed afterwards; no window
# system (wine runs console programs without one), no Mono or Gecko download prompts.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/velmora-wine.XXXXXX")
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
  WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
export LANG=C.UTF-8

# The prefix is made once, before the tests start together: wine processes that start at the
# same moment in a prefix not yet made race each other (one of them may find the server's
# folder gone and fail). wineserver -w waits until the making has ended.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
"$wine" wineboot.exe --init >/dev/null 2>&1 || true
timeout 120 "$wineserver" -w || true

cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DVELMORA_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
