#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window as a screen reader sees it (AT-SPI, in a private X server and bus): every
# control named, the command box focused at start, and Tab walking through every value.
#   a11y_test.sh PATH/TO/velmora PATH/TO/a11y_session.sh
# Exits 77 (skipped) when a tool of the session is not installed.
set -u
export LANG=C.UTF-8
bin=$1
tool=$2
work=$(mktemp -d /tmp/velmora-a11y.XXXXXX)
trap 'rm -rf "$work"' EXIT
out=$work/tree.txt
A11Y_APP_NAME="Velmora Speaking Edition" A11Y_TREE_ARGS=--fail-on-unnamed A11Y_TABS=26 \
  timeout 150 bash "$tool" "$bin" --config-dir "$work/cfg" --quiet >"$out" 2>&1
status=$?
[ $status -eq 77 ] && { cat "$out"; exit 77; }
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
[ $status -eq 0 ] || fail "session status $status"
grep -q '^SUMMARY: .*unnamed_interactive=0' "$out" || fail "unnamed controls"
grep -q '^FOCUS: text | "Command"' "$out" || fail "the command box has not the focus"
# Tab order: the boxes, the three info labels, seven Sun values, nine Jupiter values, back.
expect=("Year" "Month" "Day" "Hour" "Minutes" "Seconds" "Local Mean Sidereal Time"
        "Observer site" "Activity" "Sun Elevation" "Sun Azimuth" "Sun Hour Angle"
        "Sun Right Ascension" "Sun Declination" "Sun Rise" "Sun Set" "Jupiter Elevation"
        "Jupiter Azimuth" "Jupiter Hour Angle" "Jupiter Right Ascension" "Jupiter Declination"
        "Jupiter Rise" "Jupiter Set" "Jupiter I O Phase" "Jupiter Cental Meridian")
for i in "${!expect[@]}"; do
  n=$((i + 1))
  grep -qE "^TAB $n: FOCUS: [a-z ]+ \| \"[^\"]*\" \| \"${expect[$i]}\"" "$out" ||
    fail "Tab $n does not reach ${expect[$i]}"
done
grep -q '^TAB 26: FOCUS: text | "Command"' "$out" || fail "Tab does not return to the command box"
echo "1 passed, 0 failed"
