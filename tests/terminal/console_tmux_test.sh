#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `velmora console` on a real terminal (a tmux pane of a private tmux server): the prompt, line
# editing and history (also from the run before), Ctrl-C dropping the typed line, the spelled
# line put back for editing, F1 reading the help, prediction mode's prompt and table, Ctrl-D and
# two Ctrl-C quitting.
#   console_tmux_test.sh PATH/TO/velmora
set -u
export LANG=C.UTF-8 TZ=UTC
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
bin=$1
work=$(mktemp -d /tmp/velmora-tmux.XXXXXX)
socket="velmora-test-$$"
tmuxc() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmuxc kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pane"
  tmuxc capture-pane -p -J -S - -t t 2>/dev/null
  exit 1
}

# A mode that is never active (its Io range is empty), so no alert comes between the lines.
printf 'Never,0,10,200,100\r\n' >"$work/never.jmf"
"$bin" --config-dir "$work/cfg" settings set Startup ModeFileName "$work/never.jmf" >/dev/null ||
  fail "settings set"

pane() { tmuxc capture-pane -p -J -S - -t t; }
# Waits until the pane's text has a line matching the extended pattern (at most 10 s).
wait_for() {
  for _ in $(seq 100); do
    pane | grep -Eq -- "$1" && return 0
    sleep 0.1
  done
  fail "no line matching: $1"
}
# Waits until the pattern matches N lines.
wait_count() {
  for _ in $(seq 100); do
    [ "$(pane | grep -Ec -- "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "fewer than $2 lines matching: $1"
}
keys() { tmuxc send-keys -t t "$@"; }
type_line() { keys -l -- "$1"; keys Enter; }

# start [PREFIX]: the console in a new pane, PREFIX before the program (e.g. faketime).
start() {
  tmuxc kill-session -t t 2>/dev/null
  tmuxc new-session -d -s t -x 160 -y 50 \
    "${1:-} '$bin' --config-dir '$work/cfg' console --quiet; echo EXIT=\$?; sleep 600" ||
    fail "tmux did not start"
  wait_for '^Type a command and press Enter\. HELP, \? or F1 reads the help'
  wait_for '^> $'
}

start
pane | grep -qx 'Welcome to Velmora Speech Edition. For Help type HELP.' || fail "no welcome"

type_line "as"
wait_for '^Announce Sun ON\.$'
type_line "lat"
wait_for '^Latitude 0 degrees 0 minutes$'
# History: two lines up is "as" again.
keys Up Up Enter
wait_count '^Announce Sun ON\.$' 2

# Ctrl-C drops the typed line: "abc" never reaches the interpreter.
keys -l "abc"
sleep 0.3
keys C-c
wait_for '^Press Ctrl-C again within 2 seconds to quit\.$'
sleep 2.2  # past the quit window
type_line "nas"
wait_for '^Announce Sun OFF\.$'
pane | grep -q 'abc.*not recognized' && fail "the dropped line was run"

# A spelled line is put back: typing on and Enter runs the whole line.
type_line "xy\`"
wait_for '^xy$'
keys -l "z"
keys Enter
wait_for '^xyz not recognized\. You are in Normal Mode\. Type HELP or press F1 for help\.$'

# F1 runs HELP through the line editor; the text typed before it waits on the next prompt.
keys -l "A"
keys F1
wait_for '^> HELP$'
wait_for '^End of help\.$'
wait_for '^> A$'
keys -l "S"
keys Enter
wait_count '^Announce Sun ON\.$' 3
# P and ~ typed alone are themselves (they end the F1 sequences).
type_line "P~"
wait_for '^P~ not recognized\. You are in Normal Mode\.$'
# The other form of F1, ESC [ 1 1 ~.
keys Escape '[11~'
wait_count '^End of help\.$' 2

# Prediction mode: its own prompt and the day's table.
type_line "p"
wait_for '^Prediction Moded Entered\.  Type HELP for Prediction Mode Help\.$'
wait_for '^Predicted events for [0-9]{2}/[0-9]{2}/[0-9]{4} \(GMT\):$'
wait_for '^Never +NONE$'
wait_for '^P> $'
# F1 there reads the prediction mode's help.
keys F1
wait_for '^P> HELP$'
wait_for '^End of prediction help\.$'
type_line "n"
wait_for '^Normal Mode Resumed\.'
wait_for '^> $'

# Ctrl-D at an empty prompt ends the program with its closing sentence.
keys C-d
wait_for '^Velmora Speech Edition Closing\.$'
wait_for '^EXIT=0$'
[ -s "$work/cfg/console_history" ] || fail "no history file beside the settings"

# The next run remembers the history; two Ctrl-C quit.
start
keys Up
wait_for '^> n$'
keys Enter
wait_for '^n not recognized\. You are in Normal Mode\. Type HELP or press F1 for help\.$'
keys C-c
sleep 0.3
keys C-c
wait_for '^Velmora Speech Edition Closing\.$'
wait_for '^EXIT=0$'
# The clock runs while a line is being typed: with the clock sixty times as fast, the Sun
# report of every minute is printed above the half-typed line, which stays and runs.
if command -v faketime >/dev/null; then
  start "FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@2024-03-15 03:00:00 x60'"
  type_line "as"
  type_line "ad"
  type_line "1"
  wait_for '^Announce Delay changed to 1minutes\.$'
  keys -l "nas"
  before=$(pane | grep -c '^Sun Rise: ')
  wait_count '^Sun Rise: ' $((before + 2))
  wait_for '^> nas$'
  keys Enter
  wait_for '^Announce Sun OFF\.$'
  type_line "q"
  wait_for '^EXIT=0$'
else
  echo "note: faketime is not installed; the clock while typing is not checked"
fi
echo "console on a terminal: all checks passed"
