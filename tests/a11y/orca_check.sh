#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program with the real screen reader: Orca runs in a private X server and session bus with
# its debug output read; the check Tabs through the console window, types JE with the
# program's voice and again with the replies through the screen reader (READER), opens the
# prediction window with P and walks its grid and Tab order, leaves it with N (and, opened
# again, with its Exit button), and compares what Orca said
# after each step with the table in orca_expected.txt (one line a step: the step's name, a tab,
# and a regular expression the step's utterances, joined with " | ", must match in full).
#   orca_check.sh PATH/TO/velmora [--wm] [--record]
# --wm runs the session as a desktop does: a window manager (Openbox) activates the windows,
# and speech is played in real time (into a silent PulseAudio sink), so the screen reader's
# own reading of the window at start-up keeps the speech server busy while the program
# greets; the check listens for 15 s before the first key. Without --wm the windows are given
# the keyboard directly and utterances end at once.
# --record prints the table of what Orca said instead of comparing (exit 0).
# Exit 77 (skipped) when Orca or a session tool is not installed.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=${1:?usage: $0 velmora-binary [--wm] [--record]}
shift
record=0
wm=0
for a in "$@"; do
    case $a in
        --record) record=1 ;;
        --wm) wm=1 ;;
        *) echo "unknown option $a" >&2; exit 2 ;;
    esac
done
# shellcheck source=session.sh
. "$here/session.sh"
session_need Xvfb dbus-daemon xdotool orca speech-dispatcher
[ "$wm" = 1 ] && session_need openbox xprop pulseaudio pactl
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed"; SESSION_STATUS=77; exit 77; }

session_start 1
audio=null
if [ "$wm" = 1 ]; then
    session_wm
    audio=realtime
fi
session_orca "$audio"
session_program "$bin" --config-dir "$SESSION_WORK/config" --transcript "$SESSION_WORK/transcript.txt"
session_window '^Velmora Speech Edition'
sleep 1.5  # the window's first announcement
# As a user who listens to the start-up: Orca reads the window while the program greets.
[ "$audio" = realtime ] && sleep 15

said_table=$SESSION_WORK/said.txt
: >"$said_table"
mark=$(/usr/bin/python3 "$here/orca_say.py" "$SESSION_WORK/orca.debug" 0 --count)

# The program's own voice: "speaking", or why it went silent (its last word on standard error).
voice_state() {
    local last
    last=$(grep -E 'runs silently|answers again' "$SESSION_WORK/program.err" | tail -1)
    case $last in
        *"runs silently"*) echo "${last#velmora: }" ;;
        *) echo speaking ;;
    esac
}
# row NAME VALUE: a line of the table that is not what Orca said.
row() { printf '%s\t%s\n' "$1" "$2" >>"$said_table"; }

# step NAME SETTLE_SECONDS COMMAND...: one action, then what Orca said about it; the step's
# first debug line is left in step_from.
step_from=0
step() {
    local name=$1 settle=$2 now
    shift 2
    "$@"
    sleep "$settle"
    # Then until Orca has been quiet for a second (at most 10 s more): a loaded machine must
    # not push one step's words into the next.
    local before after
    before=$(/usr/bin/python3 "$here/orca_say.py" "$SESSION_WORK/orca.debug" --spoken)
    for _ in $(seq 10); do
        sleep 1
        after=$(/usr/bin/python3 "$here/orca_say.py" "$SESSION_WORK/orca.debug" --spoken)
        [ "$after" = "$before" ] && break
        before=$after
    done
    now=$(/usr/bin/python3 "$here/orca_say.py" "$SESSION_WORK/orca.debug" 0 --count)
    step_from=$((mark - 1))
    printf '%s\t%s\n' "$name" \
        "$(/usr/bin/python3 "$here/orca_say.py" "$SESSION_WORK/orca.debug" "$((mark - 1))" --join)" \
        >>"$said_table"
    mark=$now
}

line() { xdotool type --delay 60 "$1"; xdotool key Return; }
retype() { xdotool key ctrl+a; xdotool type --delay 60 "$1"; }  # the focused box's whole text
step "start" 0.1 sleep 0
row "start, the program's voice" "$(voice_state)"
for i in $(seq 1 26); do step "console Tab $i" 1.2 xdotool key Tab; done
# With the program's own voice the reply is not the screen reader's to read.
step "console JE, own voice" 2 line JE
row "console JE, the program's voice" "$(voice_state)"
step "console READER" 2 line READER
step "console JE" 2 line JE
# Replies of several parts: every part, in order, in one notification.
step "console J*" 2 line 'J*'
step "console HELP" 3 line HELP
step "console P" 3 line P
row "console P, seconds before the confirmation" \
    "$(/usr/bin/python3 "$here/orca_say.py" "$SESSION_WORK/orca.debug" "$step_from" \
        --seconds-before 'notification Prediction Moded Entered')"
step "prediction Down" 1.2 xdotool key Down
step "prediction Right" 1.2 xdotool key Right
for i in $(seq 1 8); do step "prediction Tab $i" 1.2 xdotool key Tab; done
step "prediction Right on the graph" 1.2 xdotool key Right
for i in $(seq 9 14); do step "prediction Tab $i" 1.2 xdotool key Tab; done
step "prediction Shift+Tab" 1.2 xdotool key shift+Tab
# The report options dialog: its boxes named with their values, a wrong end year.
step "prediction Alt+R" 2.5 xdotool key alt+r
for i in 1 2 3; do step "report dialog Tab $i" 1.2 xdotool key Tab; done
step "report dialog End Year 99999" 1.2 retype 99999
step "report dialog OK" 2.5 xdotool key Return
step "report dialog message closed" 2.5 xdotool key Return
step "report dialog Escape" 2.5 xdotool key Escape
step "prediction N" 2.5 line N
step "console P again" 3 line P
step "prediction Alt+X" 2.5 xdotool key alt+x
step "console READER again" 2 line READER

if [ "$record" = 1 ]; then
    cat "$said_table"
    SESSION_STATUS=0
    exit 0
fi

failed=0
checked=0
while IFS=$'\t' read -r name pattern; do
    [ -z "$name" ] || [ "${name#\#}" != "$name" ] && continue
    got=$(awk -F'\t' -v n="$name" '$1 == n { print $2; exit }' "$said_table")
    checked=$((checked + 1))
    if ! /usr/bin/python3 -c 'import re, sys; sys.exit(0 if re.fullmatch(sys.argv[1], sys.argv[2]) else 1)' \
        "$pattern" "$got"; then
        echo "FAIL: $name: Orca said \"$got\", expected /$pattern/"
        failed=$((failed + 1))
    fi
done <"$here/orca_expected.txt"
echo "--- what Orca said"
cat "$said_table"
if [ "$failed" -ne 0 ]; then
    echo "$failed of $checked steps differ"
    exit 1
fi
SESSION_STATUS=0
echo "$checked steps as expected"
