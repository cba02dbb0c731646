# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end speech checks (sourced, bash). Everything started here is recorded
# by its PID and ended by that PID (with its descendants) when the script exits, failing or not;
# every wait is bounded.
# shellcheck disable=SC2317  # functions run from the EXIT trap

export LANG=C.UTF-8
E2E_PIDS=()      # started here, ended in reverse order
E2E_PIDFILES=()  # daemons that wrote their PID to a file (a speech-dispatcher autospawned)
E2E_KEEP=${E2E_KEEP:-0}
E2E_WORK=$(mktemp -d /tmp/velmora-speech-e2e.XXXXXX)
E2E_STATUS=1

log() { echo "speech-e2e: $*" >&2; }
fail() { log "FAIL: $*"; E2E_STATUS=1; exit 1; }
skip() { log "SKIP: $*"; E2E_STATUS=77; exit 77; }

need() { # need TOOL...: skip the check when a tool is missing
    local t
    for t in "$@"; do command -v "$t" >/dev/null 2>&1 || skip "$t is not installed"; done
}

# shellcheck source=../support/process_tree.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_tree.sh"
end_pid() { process_tree_end "$1"; }  # end PID $1 and its descendants

e2e_cleanup() {
    local i f pid
    for (( i=${#E2E_PIDS[@]}-1; i>=0; i-- )); do end_pid "${E2E_PIDS[$i]}"; done
    for f in "${E2E_PIDFILES[@]}"; do
        [ -s "$f" ] || continue
        pid=$(head -1 "$f" | tr -dc 0-9)
        [ -n "$pid" ] && end_pid "$pid"
    done
    if [ "$E2E_KEEP" = 1 ] || [ "$E2E_STATUS" = 1 ]; then
        log "files kept in $E2E_WORK"
    else
        rm -rf "$E2E_WORK"
    fi
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# Private runtime folder and home: no desktop's PulseAudio or speech-dispatcher is reached.
private_session() {
    export XDG_RUNTIME_DIR=$E2E_WORK/run HOME=$E2E_WORK/home
    export XDG_CONFIG_HOME=$HOME/.config
    unset SPEECHD_ADDRESS PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pulse"
    chmod 700 "$XDG_RUNTIME_DIR"
    # A client must never start a PulseAudio of its own.
    echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"
    # speech-dispatcher logs to its runtime folder; its autospawned copy writes its PID there.
    E2E_PIDFILES+=("$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid")
}

wait_for() { # wait_for SECONDS COMMAND...: poll every 0.1 s until COMMAND succeeds
    local deadline=$(( $(date +%s%N) + $1 * 1000000000 )); shift
    until "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

start_xvfb() { # a private X server; sets DISPLAY
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$E2E_WORK/display" \
        >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 test -s "$E2E_WORK/display" || fail "Xvfb did not start"
    DISPLAY=":$(head -1 "$E2E_WORK/display")"; export DISPLAY
    # The program draws on this X server whatever platform the caller's environment names.
    export QT_QPA_PLATFORM=xcb
}

start_pulse() { # PulseAudio with one null sink "cap" (22050 Hz mono), the default sink
    # In the foreground, as our child: ended and reaped by its PID.
    pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n \
        --load="module-native-protocol-unix auth-anonymous=1" \
        --load="module-null-sink sink_name=cap rate=22050 channels=1" \
        >"$E2E_WORK/pulse.log" 2>&1 </dev/null &
    E2E_PIDS+=($!)
    wait_for 10 pactl info >/dev/null 2>&1 || fail "PulseAudio does not answer"
    pactl set-default-sink cap || fail "no null sink"
}

start_speechd() { # speech-dispatcher in the foreground as our child, on the default audio
    speech-dispatcher -s -t 0 >"$E2E_WORK/speechd.log" 2>&1 </dev/null &
    E2E_PIDS+=($!)
    wait_for 15 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" \
        || fail "speech-dispatcher did not open its socket"
}

# start_program BIN ARGS...: starts the program; sets PROGRAM_PID
start_program() {
    "$@" >"$E2E_WORK/program.out" 2>"$E2E_WORK/program.err" </dev/null &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# wait_for_window SECONDS: until the program shows its main window (it greets before it shows
# it); sets WINDOW. A message box instead (a missing data file) fails with its title.
window_visible() {
    WINDOW=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Velmora Speech Edition' \
        2>/dev/null | head -1)
    [ -n "$WINDOW" ]
}
wait_for_window() {
    local w titles=""
    wait_for "$1" window_visible && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program exited before it showed a window"
    for w in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
        titles+="\"$(xdotool getwindowname "$w" 2>/dev/null)\" "
    done
    fail "no main window within $1 s${titles:+ (windows shown: $titles)}"
}

# type_line TEXT: focuses the window and types TEXT followed by Enter into the command box
type_line() {
    xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || xdotool windowfocus "$WINDOW"
    xdotool type --delay 40 -- "$1"
    xdotool key Return
}

# wait_exit SECONDS: until the program has ended; sets PROGRAM_RC
program_gone() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }
wait_exit() {
    wait_for "$1" program_gone || fail "the program did not quit within $1 s"
    wait "$PROGRAM_PID"; PROGRAM_RC=$?
}

# transcript_has FILE LINE: the exact line is in the transcript
transcript_has() { grep -qxF -- "$2" "$1"; }
