#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a distribution checks it: CPack builds it into a scratch folder, and
#   - lintian --pedantic reports no error and no warning (what it says is printed; the notes
#     that stand are explained in packaging/velmora.lintian-overrides);
#   - the program in it is built with Debian's hardening: bind-now and relro, a
#     position-independent executable, the fortified and stack-protected C library calls, and
#     stripped of debug symbols and the compiler's .comment notes;
#   - its control fields name a real maintainer and its copyright file is machine-readable.
# usage: lintian-test.sh BUILD_DIR
set -uo pipefail
export LANG=C.UTF-8
build=$(cd "$1" && pwd)
fails=0 passes=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
for tool in cpack lintian readelf dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (deps/debian-packages.txt)"; exit 1; }
done

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
if ! (cd "$build" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1
fi
deb=$(ls "$tmp"/out/velmora_*.deb)

lintian --pedantic --display-experimental "$deb" >"$tmp/lintian.txt" 2>&1
rc=$?
grep -v '^running with root privileges' "$tmp/lintian.txt" | sed 's/^/    lintian: /'
check "lintian ran (exit $rc)" test $rc -eq 0
check "lintian --pedantic: no error" bash -c "! grep -q '^E:' '$tmp/lintian.txt'"
check "lintian --pedantic: no warning" bash -c "! grep -q '^W:' '$tmp/lintian.txt'"

dpkg-deb -x "$deb" "$tmp/root"
bin=$tmp/root/usr/bin/velmora
readelf -h -d -l -S --dyn-syms -W "$bin" >"$tmp/elf.txt" 2>&1
check "linked with -z now (BIND_NOW)" grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' "$tmp/elf.txt"
check "linked with relro (GNU_RELRO)" grep -q 'GNU_RELRO' "$tmp/elf.txt"
check "a position-independent executable" grep -q 'Type: *DYN' "$tmp/elf.txt"
check "fortified C library calls (_FORTIFY_SOURCE: __*_chk)" grep -qE ' __[a-z]+_chk' "$tmp/elf.txt"
check "stack protector (__stack_chk_fail)" grep -q '__stack_chk_fail' "$tmp/elf.txt"
check "stripped: no debug sections" bash -c "! grep -qE '\\] \\.debug_' '$tmp/elf.txt'"
check "no .comment section" bash -c "! grep -qE '\\] \\.comment ' '$tmp/elf.txt'"

maintainer=$(dpkg-deb -f "$deb" Maintainer)
check "Maintainer '$maintainer' is a name and an address, not a placeholder" bash -c \
  "[[ '$maintainer' =~ ^[^\<]+\ \<[^@]+@[^@\>]+\>\$ ]] && [[ '$maintainer' != *example.* ]]"
check "copyright file in the DEP-5 form" grep -qx \
  'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$tmp/root/usr/share/doc/velmora/copyright"

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
