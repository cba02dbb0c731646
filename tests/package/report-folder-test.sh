#!/usr/bin/env bash
# An installed program writes its reports where the user finds them: into the working folder,
# also when the user may write into the installed folders (an installation into ~/.local, or
# root with the package). share/velmora is the program's data, not a place for the user's
# files: a report there is hidden from the user and left behind when the package goes.
# usage: report-folder-test.sh BUILD_DIR
set -uo pipefail
export LANG=C.UTF-8
build=$(cd "$1" && pwd)
fails=0 passes=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "FAIL: cmake --install $build"; exit 1; }
mkdir -p "$tmp/home" "$tmp/work"
check "the installed folders are writable for this user" test -w "$prefix/share/velmora"

(cd "$tmp/work" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$tmp/home" \
  "$prefix/bin/velmora" report --from 2026-12-18 --to 2026-12-18) >"$tmp/report.out" 2>&1
check "velmora report runs" test $? -eq 0
check "the report is in the working folder" test -s "$tmp/work/20261218JP.TXT"
check "no report in share/velmora" bash -c "! ls '$prefix/share/velmora' | grep -q JP.TXT"
check "no report in bin" bash -c "! ls '$prefix/bin' | grep -q JP.TXT"
check "the printed path names the working folder" grep -qxF "$tmp/work/20261218JP.TXT" "$tmp/report.out"
cat "$tmp/report.out"

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
