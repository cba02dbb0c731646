#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a private X server: started with --transcript, it greets; commands typed
# into its window are answered; "q" ends it with the closing sentence. The transcript must hold
# exactly these utterances, in order.
#   program_transcript_test.sh PATH/TO/velmora
set -u
export LANG=C.UTF-8 TZ=UTC
if [ "${1:-}" != "--inside" ]; then
  bin=$1
  work=$(mktemp -d /tmp/velmora-transcript.XXXXXX)
  mkdir -p "$work/run" && chmod 700 "$work/run"
  export XDG_RUNTIME_DIR=$work/run
  timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$bin" "$work"
  status=$?
  if [ $status -ne 0 ]; then
    echo "--- transcript"; cat "$work/t.txt" 2>/dev/null
    echo "--- program stderr"; cat "$work/stderr" 2>/dev/null
  fi
  rm -rf "$work"
  exit $status
fi

bin=$2
work=$3
# The program draws on this X server whatever platform the caller's environment names.
export QT_QPA_PLATFORM=xcb
transcript=$work/t.txt
"$bin" --config-dir "$work/cfg" --quiet --transcript "$transcript" >"$work/stdout" 2>"$work/stderr" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Lines of the transcript other than the voice's own note that it is silent.
spoken() { grep -v $'^silent\t' "$transcript" 2>/dev/null; }

# Waits until the transcript has at least N spoken lines.
wait_lines() {
  for _ in $(seq 100); do
    [ "$(spoken | wc -l)" -ge "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name 'Velmora Speech Edition' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no window"
wait_lines 1 || fail "no greeting"
# No window manager: the pointer gives the window the keyboard.
xdotool mousemove --window "$window" 200 20 click 1
sleep 0.3

count=1
type_line() {  # text, number of utterances expected from it
  xdotool type --delay 15 -- "$1"
  xdotool key Return
  count=$((count + $2))
  wait_lines "$count" || fail "no reply to '$1'"
}
type_line "ver" 6
type_line "lat" 1
type_line "40:30" 1
type_line "tz" 1
type_line "-5" 1
type_line "xyz" 1
xdotool type --delay 15 "q"
xdotool key Return
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after q"
wait "$pid"
code=$?
trap - EXIT
[ "$code" -eq 0 ] || fail "exit code $code"

expected=$(printf '%s\n' \
  $'wait\tWelcome to Velmora Speech Edition. For Help Press F1.' \
  $'wait\tVersion ' $'wait\t1' $'wait\tdot' $'wait\t0' $'wait\tdot' $'wait\t1' \
  $'wait\tLatitude 0 degrees 0 minutes' \
  $'background\tLatitude changed to 40 degrees 30 minutes North' \
  $'wait\tTime Zone  0' \
  $'background\tTime Zone changed to -5' \
  $'wait\txyz not recognized. You are in Normal Mode. Type HELP or press F1 for help.' \
  $'wait\tVelmora Speech Edition Closing.')
got=$(spoken)
if [ "$got" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$got")
  fail "transcript differs"
fi
"$bin" --config-dir "$work/cfg" settings | grep -qE '^Settings +Latitude +" 40.5"' ||
  fail "the latitude was not stored"
echo "1 passed, 0 failed"
