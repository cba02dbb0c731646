#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An installed program writes its reports where the user finds them: into the documents folder
# the desktop's user dirs name (the ReportFolder setting's default), never the working folder
# it happened to be started from, also when the user may write into the installed folders (an
# installation into ~/.local, or root with the package). share/velmora is the program's data,
# not a place for the user's files. Both ways a user writes a report: velmora report, and "P"
# then "SR" typed into the window (under Xvfb, with xdotool), whose spoken reply names the file
# and its folder.
# usage: report-folder-test.sh BUILD_DIR
set -uo pipefail
export LANG=C.UTF-8
build=$(cd "$1" && pwd)
fails=0 passes=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "FAIL: cmake --install $build"; exit 1; }
mkdir -p "$tmp/home/.config" "$tmp/home/Documents" "$tmp/work"
printf '# written by the desktop\nXDG_DOCUMENTS_DIR="$HOME/Documents"\n' >"$tmp/home/.config/user-dirs.dirs"
docs=$tmp/home/Documents
check "the installed folders are writable for this user" test -w "$prefix/share/velmora"

(cd "$tmp/work" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$tmp/home" \
  "$prefix/bin/velmora" report --from 2026-12-18 --to 2026-12-18) >"$tmp/report.out" 2>&1
check "velmora report runs" test $? -eq 0
check "the report is in the documents folder" test -s "$docs/20261218JP.TXT"
check "no report in the working folder" bash -c "! ls '$tmp/work' | grep -q JP.TXT"
check "no report in share/velmora" bash -c "! ls '$prefix/share/velmora' | grep -q JP.TXT"
check "no report in bin" bash -c "! ls '$prefix/bin' | grep -q JP.TXT"
check "the printed path names the documents folder" grep -qxF "$docs/20261218JP.TXT" "$tmp/report.out"
cat "$tmp/report.out"
rm -f "$docs/20261218JP.TXT"  # the window's report is looked for next

# --- the window ---------------------------------------------------------------------------
mkdir -p "$tmp/wwork" "$tmp/run" && chmod 700 "$tmp/run"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=":$(head -1 "$tmp/display" 2>/dev/null)"
# The transcript is named relative to the working folder, as a user would type it.
(cd "$tmp/wwork" && exec env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$tmp/home" \
  XDG_RUNTIME_DIR="$tmp/run" DISPLAY="$display" \
  "$prefix/bin/velmora" --quiet --transcript transcript.txt) >"$tmp/window.log" 2>&1 &
app=$!
pids+=($app)
transcript=$tmp/wwork/transcript.txt
wait_for() {  # wait_for TEXT: until the transcript holds TEXT (30 s at most)
  for _ in $(seq 300); do
    grep -qF -- "$1" "$transcript" 2>/dev/null && return 0
    kill -0 $app 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
type_line() {  # type_line TEXT: into the console's command box, then Enter
  local window=""
  for _ in $(seq 100); do  # the window shows after the greeting
    window=$(DISPLAY=$display xdotool search --onlyvisible --name 'Velmora Speech Edition' \
      2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || return 1
  # No window manager: the pointer gives the window the keyboard.
  DISPLAY=$display xdotool mousemove --window "$window" 200 20 click 1
  sleep 0.3
  DISPLAY=$display xdotool type --delay 15 -- "$1"
  DISPLAY=$display xdotool key Return
}
check "a relative --transcript names a file in the working folder" \
  wait_for "Welcome to Velmora Speech Edition. For Help Press F1."
today=$(date -u +%Y%m%d)
type_line p && wait_for "Prediction Moded Entered" && type_line sr &&
  wait_for "Saved Report"
check "SR typed into the window saves a report" grep -qF "Saved Report" "$transcript"
name=$(ls "$docs" | grep -E '^[0-9]{8}JP\.TXT$' | head -1)
check "the window's report is in the documents folder" test -n "$name"
check "the window's report is for today ($today, GMT)" test "$name" = "${today}JP.TXT"
check "no window report in share/velmora" bash -c "! ls '$prefix/share/velmora' | grep -q JP.TXT"
check "the spoken reply names the file, its folder and the time base" \
  grep -qF "Saved Report ${today}JP.TXT in ~/Documents. Predicted times GMT." "$transcript"
type_line n; type_line q
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
grep -v $'^silent\t' "$transcript" 2>/dev/null | sed 's/^/    transcript: /'

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
