#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `velmora console` on a real terminal (a tmux pane of a private tmux server) given what a
# paste gone wrong or an old history file brings: history lines of 1 KB to 1 MB at start-up, a
# pasted line of 5,000 bytes and one of 1 MB, several lines pasted at once. The console never
# crashes (the sanitizer build runs this too), refuses an overlong line with its note, and
# goes on answering.
#   console_paste_test.sh PATH/TO/velmora
set -u
export LANG=C.UTF-8 TZ=UTC
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
bin=$1
work=$(mktemp -d /tmp/velmora-paste.XXXXXX)
socket="velmora-paste-$$"
tmuxc() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmuxc kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pane (lines cut at 160 characters)"
  tmuxc capture-pane -p -J -S - -t t 2>/dev/null | cut -c1-160
  echo "--- standard error"
  head -c 4000 "$work/err" 2>/dev/null
  exit 1
}

pane() { tmuxc capture-pane -p -J -S - -t t; }
# Waits until N lines of the pane match the extended pattern (at most 20 s: the sanitizer
# build is slow).
wait_count() {
  for _ in $(seq 200); do
    [ "$(pane | grep -Ec -- "$1")" -ge "$2" ] && return 0
    [ -s "$work/exit" ] && fail "the console ended: $(cat "$work/exit")"
    sleep 0.1
  done
  fail "fewer than $2 lines matching: $1"
}
keys() { tmuxc send-keys -t t "$@"; }
type_line() { keys -l -- "$1"; keys Enter; }
# paste BYTES: a tmux paste of the file's bytes (as a terminal pastes: one write burst).
paste() {
  tmuxc load-buffer "$1" || fail "load-buffer"
  tmuxc paste-buffer -t t || fail "paste-buffer"
}

printf 'Never,0,10,200,100\r\n' >"$work/never.jmf"
"$bin" --config-dir "$work/cfg" settings set Startup ModeFileName "$work/never.jmf" >/dev/null ||
  fail "settings set"

# A history file as an older run or a hand edit may leave it: lines of 1023, 1024, 4096 bytes
# and 1 MB between ordinary ones.
python3 - "$work/cfg/console_history" <<'PY'
import sys
lines = ["_HiStOrY_V2_", "lat", "L" * 1023, "L" * 1024, "as", "L" * 4096, "M" * (1 << 20),
         "xy\\040z", "nas"]
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY

tmuxc new-session -d -s t -x 160 -y 50 \
  "'$bin' --config-dir '$work/cfg' console --quiet 2>'$work/err'; echo EXIT=\$? >'$work/exit'; sleep 600" ||
  fail "tmux did not start"
wait_count '^Type a command and press Enter\.' 1
wait_count '^> $' 1

# The ordinary history lines are there, decoded: Up is "nas", then "xy z"; the overlong ones
# were left out.
keys Up Enter
wait_count '^Announce Sun OFF\.$' 1
keys Up Up Enter
wait_count '^xy z not recognized\.' 1

note='^That line was longer than 1024 characters and was not run\.$'
python3 -c "import sys; sys.stdout.write('A' * 5000)" >"$work/5k"
paste "$work/5k"
keys Enter
wait_count "$note" 1
type_line "as"
wait_count '^Announce Sun ON\.$' 1

python3 -c "import sys; sys.stdout.write('B' * (1 << 20))" >"$work/1m"
paste "$work/1m"
keys Enter
wait_count "$note" 2
type_line "nas"
wait_count '^Announce Sun OFF\.$' 2

# Several lines in one paste run one after the other; an overlong one among them is refused
# alone.
python3 -c "import sys; sys.stdout.write('as\r' + 'C' * 3000 + '\rnas\r')" >"$work/three"
paste "$work/three"
wait_count '^Announce Sun ON\.$' 2
wait_count "$note" 3
wait_count '^Announce Sun OFF\.$' 3

type_line "q"
for _ in $(seq 200); do [ -s "$work/exit" ] && break; sleep 0.1; done
grep -qx 'EXIT=0' "$work/exit" 2>/dev/null || fail "the console did not end with 0: $(cat "$work/exit" 2>/dev/null)"
# No line of the history written back is longer than the editor takes.
longest=$(awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$work/cfg/console_history")
[ "$longest" -le 4096 ] || fail "a history line of $longest bytes was written"
grep -Eqx 'A+|B+|C+' "$work/cfg/console_history" && fail "an overlong line reached the history"
echo "console paste: all checks passed"
