#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The prediction screen and its report options dialog as a screen reader sees them (AT-SPI,
# in a private X server and bus): every control named, and Tab walking in the keyboard order.
#   a11y_test.sh PATH/TO/screen_preview PATH/TO/a11y_session.sh
# Exits 77 (skipped) when a tool of the session is not installed.
set -u
export LANG=C.UTF-8
bin=$1
tool=$2
work=$(mktemp -d /tmp/velmora-screen-a11y.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed_parts=0
part_failed=0
fail() { echo "FAIL: $1"; cat "$2"; part_failed=1; }
end_part() { failed_parts=$((failed_parts + part_failed)); part_failed=0; }

# Focus after each Tab: "TAB n: FOCUS: role | "name" | ..." must name expect[n-1].
check_tabs() {
  local out=$1; shift
  local i=1 name
  for name in "$@"; do
    grep -qE "^TAB $i: FOCUS: [a-z ]+ \| \"$name\"" "$out" || { fail "Tab $i does not reach $name" "$out"; return; }
    i=$((i + 1))
  done
}

# 1. The prediction screen.
out=$work/screen.txt
A11Y_APP_NAME=screen_preview A11Y_TREE_ARGS=--fail-on-unnamed A11Y_TABS=14 \
  A11Y_WINDOW='^Jupiter Radio Noise Storm Predictions$' \
  timeout 280 bash "$tool" "$bin" >"$out" 2>&1
status=$?
[ $status -eq 77 ] && { cat "$out"; exit 77; }
if [ $status -ne 0 ]; then
  fail "screen: session status $status" "$out"
else
  grep -q '^SUMMARY: .*unnamed_interactive=0' "$out" || fail "screen: unnamed controls" "$out"
  grep -q 'frame | "Jupiter Radio Noise Storm Predictions"' "$out" || fail "screen: no window" "$out"
  grep -q 'table | "Predicted events, GMT"' "$out" || fail "screen: grid not named" "$out"
  grep -q 'table column header | "Event 1 begins"' "$out" || fail "screen: no column headers" "$out"
  grep -q 'table row header | "Io-A"' "$out" || fail "screen: no row headers" "$out"
  # The date row, the graph, the limits, the buttons (Cancel  Report is hidden), the grid.
  # Boxes are named with their values, the graph with the cursor's values, cells with their
  # mode and event.
  # The window opens with the focus on its grid; Tab goes round from the first date box.
  check_tabs "$out" "GMT Date: Year 2006" "GMT Date: Month 3" "GMT Date: Day 15" "now" "Predict Events" "Next Day" \
    "Previous Day" "Prediction graph, 24 hours GMT, 00:00: Jupiter hour angle [-0-9.]+, Jupiter altitude [-0-9]+ degrees, Sun altitude [-0-9]+ degrees" \
    "Exclude times when Sun altitude is above: 0" \
    "Exclude times when Jupiter altitude is below: 0" "Report" "Print" "Exit" \
    "(Predicted events, GMT|Io-A: [^\"]+)"
fi
end_part

# 2. The report options dialog over it.
out=$work/dialog.txt
A11Y_APP_NAME=screen_preview A11Y_TREE_ARGS=--fail-on-unnamed A11Y_TABS=13 \
  A11Y_WINDOW='^Report Options$' \
  timeout 280 bash "$tool" "$bin" --report-options >"$out" 2>&1
status=$?
[ $status -eq 77 ] && { cat "$out"; exit 77; }
if [ $status -ne 0 ]; then
  fail "dialog: session status $status" "$out"
else
  grep -q '^SUMMARY: .*unnamed_interactive=0' "$out" || fail "dialog: unnamed controls" "$out"
  grep -q 'dialog | "Report Options"' "$out" || fail "dialog: not shown" "$out"
  grep -q 'check box | "Include Hour Angle" | "Include hour angle information."' "$out" ||
    fail "dialog: check box without its tool tip" "$out"
  # It opens on its first field, the start year; Tab follows the keyboard order from there.
  # Each box is named with its value.
  check_tabs "$out" "Report starts, month [0-9]+" "Report starts, day [0-9]+" \
    "Report ends, year [0-9]{4}" "Report ends, month [0-9]+" "Report ends, day [0-9]+" \
    "Include Hour Angle" "Io Related Events Only" "Exclude NONE Entries" "Include Report Header" \
    "Report events that are at least, minutes [0-9.]+" "OK" "Cancel" "Report starts, year [0-9]{4}"
fi
end_part
echo "$((2 - failed_parts)) passed, $failed_parts failed"
[ $failed_parts -eq 0 ]
