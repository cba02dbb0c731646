#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# From the start of the program to its window on the screen, in a private X server, with three
# kinds of speech: a working sound server (a private PulseAudio with a null sink and
# speech-dispatcher on it), no sound server at all (speech-dispatcher whose audio never starts),
# and a speech server that hangs (a socket where speech-dispatcher's is expected that accepts a
# client and never answers). Target: the window mapped within 0.5 s in all three. Also timed:
# "JE" typed the moment the window shows, to its reply in the transcript.
#   bash bench/startup.sh [BUILD_DIR]    (default: build; RUNS=5 runs per case)
# Prints one line per case, "startup <case>: window median X s (best Y s), reply Z s", then
# "targets met" or "TARGET MISSED ..."; exit 1 when missed, 77 when a tool is missing.
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
velmora="$build/app/velmora"
runs=${RUNS:-5}
[[ -x "$velmora" ]] || { echo "missing $velmora: build the target velmora first" >&2; exit 2; }
# shellcheck source=../tests/speech_e2e/speech_env.sh
. "$root/tests/speech_e2e/speech_env.sh"
need Xvfb xdotool speech-dispatcher pulseaudio pactl python3
E2E_STATUS=0
calc() { awk "BEGIN { print $1 }"; }
now() { date +%s%N; }
private_session
start_xvfb
export QT_QPA_PLATFORM=xcb

# A speech-dispatcher socket that takes clients and never says a word.
start_hung_speechd() {
    mkdir -p "$XDG_RUNTIME_DIR/speech-dispatcher"
    python3 - "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" <<'EOF' &
import os, socket, sys, time
path = sys.argv[1]
if os.path.exists(path):
    os.unlink(path)
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(path)
s.listen(16)
held = []
while True:
    c, _ = s.accept()
    held.append(c)  # kept open, never read, never answered
EOF
    E2E_PIDS+=($!)
    wait_for 10 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
        fail "the silent socket did not open"
}

# Ends what a case started (speech servers, PulseAudio), by PID.
end_case() {
    local i
    for (( i=${#E2E_PIDS[@]}-1; i>=1; i-- )); do end_pid "${E2E_PIDS[$i]}"; done
    E2E_PIDS=("${E2E_PIDS[0]}")  # the X server stays
    local f pid
    for f in "${E2E_PIDFILES[@]}"; do
        [ -s "$f" ] || continue
        pid=$(head -1 "$f" | tr -dc 0-9)
        [ -n "$pid" ] && end_pid "$pid"
        rm -f "$f"
    done
    rm -rf "$XDG_RUNTIME_DIR/speech-dispatcher" "$XDG_RUNTIME_DIR/pulse"
}

# One start of the program: prints "WINDOW_SECONDS REPLY_SECONDS".
one_run() {
    local transcript=$E2E_WORK/transcript.txt t0 t1 t2
    rm -f "$transcript"
    t0=$(now)
    start_program "$velmora" --config-dir "$E2E_WORK/config" --transcript "$transcript"
    wait_for 30 window_visible || fail "no window within 30 s"
    t1=$(now)
    xdotool windowfocus "$WINDOW" 2>/dev/null
    xdotool type --delay 10 -- "JE"
    xdotool key Return
    wait_for 30 grep -qE $'^wait\tJupiter .*[0-9]' "$transcript" || fail "no reply to JE with a value: $(cat "$transcript")"
    t2=$(now)
    end_pid "$PROGRAM_PID"
    echo "$(calc "($t1 - $t0) / 1e9") $(calc "($t2 - $t1) / 1e9")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

missed=""
for case in sound no-sound hung-server; do
    case $case in
        sound) start_pulse; start_speechd ;;
        no-sound) start_speechd ;;
        hung-server) start_hung_speechd ;;
    esac
    : >"$E2E_WORK/times"
    for (( r=1; r<=runs; r++ )); do one_run >>"$E2E_WORK/times"; done
    window=$(cut -d' ' -f1 "$E2E_WORK/times" | median)
    best=$(cut -d' ' -f1 "$E2E_WORK/times" | sort -g | head -1)
    reply=$(cut -d' ' -f2 "$E2E_WORK/times" | median)
    printf 'startup %-11s: window median %.3f s (best %.3f s), reply to JE %.3f s\n' \
        "$case" "$window" "$best" "$reply"
    [[ $(calc "($window <= 0.5) ? 1 : 0") == 1 ]] || missed+=" $case"
    end_case
done
if [[ -n "$missed" ]]; then
    echo "TARGET MISSED: window later than 0.5 s with:$missed"
    exit 1
fi
echo "targets met"
