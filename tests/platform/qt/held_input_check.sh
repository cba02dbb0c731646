#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Typed keys are held back while the voice waits, Escape is not (see held_input_check.cpp). Needs Xvfb and
# xdotool (exit 77 without them). Everything started here is ended by its PID.
# Usage: held_input_check.sh PATH/TO/held_input_check
export LANG=C.UTF-8
bin=${1:?usage: $0 held_input_check-binary}
for t in Xvfb xdotool; do
    command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/velmora-held-input.XXXXXX)
pids=()
status=1
cleanup() {
    local i
    for (( i=${#pids[@]}-1; i>=0; i-- )); do
        kill -TERM "${pids[$i]}" 2>/dev/null
        for _ in $(seq 30); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "${pids[$i]}" 2>/dev/null
        wait "${pids[$i]}" 2>/dev/null
    done
    if [ "$status" = 0 ]; then rm -rf "$work"; else echo "files kept in $work" >&2; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/out" "$work/err" >&2 2>/dev/null; exit 1; }
until_ok() { # until_ok SECONDS COMMAND...
    local n=$(( $1 * 10 )); shift
    for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
    return 1
}

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
until_ok 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

"$bin" "$work/marker" >"$work/out" 2>"$work/err" </dev/null &
prog=$!
pids+=("$prog")
until_ok 15 grep -q READY "$work/out" || fail "the check program did not get ready"
win=$(xdotool search --onlyvisible --name '^held-input-check$' | head -1)
[ -n "$win" ] || fail "no window"
xdotool windowfocus "$win" 2>/dev/null
xdotool type --delay 30 ab
xdotool key Escape
xdotool type --delay 30 c
sleep 1             # the keys reach the program while it waits
touch "$work/marker"  # now the utterance ends
until_ok 15 sh -c "! kill -0 $prog 2>/dev/null" || fail "the check program did not end"
wait "$prog"; rc=$?
cat "$work/out"
[ "$rc" = 0 ] || fail "typed keys were not held back until the utterance ended, or Escape was"
status=0
