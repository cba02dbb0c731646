#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the prediction screen and of its report options dialog, as a sighted helper
# would see them: the program runs in a private X server (Xvfb), "P" typed into the console
# opens the prediction screen, its Report button opens the dialog.
#
# Usage: bash scripts/screenshots.sh OUTDIR
#   OUTDIR receives prediction-screen.png, report-options.png and console.png (never the
#   repository). The program is taken from $VELMORA_BIN, else $BUILD_DIR/app/velmora, else
#   build/app/velmora (built by scripts/setup.sh when missing).
# Needs: xvfb xauth xdotool imagemagick (import).
set -euo pipefail
export LANG=C.UTF-8
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 64; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
case "$out/" in
  "$here"/*) echo "screenshots: $out is inside the repository; choose a folder outside it" >&2; exit 64 ;;
esac
bin=${VELMORA_BIN:-${BUILD_DIR:-$here/build}/app/velmora}
if [ ! -x "$bin" ]; then
  bash "$here/scripts/setup.sh"
fi
[ -x "$bin" ] || { echo "screenshots: no program at $bin" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (deps/debian-packages.txt)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/velmora-shots.XXXXXX)
pids=()
cleanup() {
  local i
  for (( i=${#pids[@]}-1; i>=0; i-- )); do
    kill "${pids[$i]}" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server; -displayfd says which display it took once it is ready.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

# The program with its own settings (the site 29.6 N, 81.5 W) and no speech engine.
mkdir -p "$work/config"
"$bin" --config-dir "$work/config" settings set Settings Latitude 29.6 >/dev/null
"$bin" --config-dir "$work/config" settings set Settings Longitude 81.5 >/dev/null
"$bin" --config-dir "$work/config" --quiet >"$work/program.log" 2>&1 &
pids+=($!)

# Waits up to 20 s for a visible window whose title matches $1; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "screenshots: no window '$1' (program log: $work/program.log)" >&2
  return 1
}

console=$(wait_window "Velmora")
xdotool windowfocus --sync "$console"
sleep 1
import -window "$console" "$out/console.png"

# "P" and Enter in the command box opens the prediction screen.
xdotool type --window "$console" --delay 50 "P"
xdotool key --window "$console" Return
screen=$(wait_window "Jupiter Radio Noise Storm Predictions")
sleep 1.5
# There is no window manager: bring the window to the top before taking its picture.
xdotool windowraise "$screen"
sleep 0.5
import -window "$screen" "$out/prediction-screen.png"

# The screen's Report button, by its key Alt+R, opens the report options dialog (the screen
# gives its grid the keyboard a moment after it opens, so the keys wait for that).
xdotool windowfocus --sync "$screen"
sleep 1.5
xdotool key --window "$screen" alt+r
dialog=$(wait_window "Report Options")
sleep 1
xdotool windowraise "$dialog"
sleep 0.3
import -window "$dialog" "$out/report-options.png"
xdotool windowfocus --sync "$dialog" 2>/dev/null && xdotool key Escape || true
echo "screenshots: $out/prediction-screen.png $out/report-options.png $out/console.png"
