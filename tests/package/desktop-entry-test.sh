#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate with neither errors nor warnings (hints, the
# validator's suggestions, are allowed).
# usage: desktop-entry-test.sh FILE.desktop
set -uo pipefail
export LANG=C.UTF-8
entry=$1
if ! command -v desktop-file-validate >/dev/null; then
  echo "FAIL: desktop-file-validate is not installed (package desktop-file-utils, deps/debian-packages.txt)"
  exit 1
fi
out=$(desktop-file-validate "$entry" 2>&1); rc=$?
echo "$out"
if [ $rc -ne 0 ] || grep -qE ': (error|warning):' <<<"$out"; then
  echo "FAIL: desktop-file-validate $entry (exit $rc)"
  exit 1
fi
echo "ok: $entry is a valid desktop entry"
