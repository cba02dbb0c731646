# SPDX-License-Identifier: GPL-3.0-or-later
# A private desktop session for accessibility checks, sourced by the check scripts (bash): an
# X server, a D-Bus session bus, the accessibility bus with its registry, optionally the Orca
# screen reader with its debug output, and the program under test. Nothing of the user's own
# session is reached (private runtime folder, home and settings). Everything started here is
# recorded by its PID and ended by that PID, with its children, when the script exits.
#
#   . session.sh
#   session_start [READER]   X server, buses; READER 1 (default) marks a screen reader as
#                            running on the accessibility bus, 0 leaves it unmarked
#   session_wm               a window manager (Openbox), as on a desktop: windows are
#                            activated through it and it sends its own events
#   session_orca [AUDIO]     Orca, its debug output in $SESSION_WORK/orca.debug; AUDIO "null"
#                            (default) ends every utterance at once, "realtime" plays speech
#                            in real time into PulseAudio's null sink (nothing is heard), so
#                            the screen reader and the program wait for each other as they do
#                            with a sound card
#   session_program BIN ARGS the program, with Qt's accessibility bridge on; sets PROGRAM_PID
#   session_window TITLE     waits for the program's window and gives it the keyboard; WINDOW
#   tree ARGS                a11y_tree.py against the session (the accessibility tree)
# Exit 77 from session_need when a tool is missing (the check is skipped).
# shellcheck disable=SC2317  # functions run from the EXIT trap

export LANG=C.UTF-8
SESSION_PIDS=()
SESSION_STATUS=1
SESSION_WORK=$(mktemp -d /tmp/velmora-a11y-session.XXXXXX)
SESSION_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

session_log() { echo "a11y-session: $*" >&2; }

session_need() {
    local t
    for t in "$@"; do
        command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed"; SESSION_STATUS=77; exit 77; }
    done
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
        { echo "SKIP: python3-gi with gir1.2-atspi-2.0 is not installed"; SESSION_STATUS=77; exit 77; }
}

# shellcheck source=../support/process_tree.sh
. "$SESSION_HERE/../support/process_tree.sh"

session_cleanup() {
    local i
    for (( i=${#SESSION_PIDS[@]}-1; i>=0; i-- )); do process_tree_end "${SESSION_PIDS[$i]}"; done
    if [ "${SESSION_KEEP:-0}" = 1 ] || [ "$SESSION_STATUS" = 1 ]; then
        session_log "files kept in $SESSION_WORK"
    else
        rm -rf "$SESSION_WORK"
    fi
}
trap session_cleanup EXIT
trap 'exit 130' INT TERM

session_until() { # session_until SECONDS COMMAND...: every 0.1 s until COMMAND succeeds
    local n=$(( $1 * 10 )); shift
    for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
    return 1
}

session_start() {
    local reader=${1:-1} addr
    export HOME=$SESSION_WORK/home XDG_RUNTIME_DIR=$SESSION_WORK/run
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Settings live in memory only (Orca and the bus launcher read GSettings).
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=0
    unset WAYLAND_DISPLAY SPEECHD_ADDRESS PULSE_SERVER SESSION_MANAGER

    # The X server picks a free display and says which when it is ready.
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$SESSION_WORK/display" \
        >"$SESSION_WORK/xvfb.log" 2>&1 &
    SESSION_PIDS+=($!)
    session_until 10 test -s "$SESSION_WORK/display" || { session_log "Xvfb did not start"; exit 1; }
    DISPLAY=":$(head -1 "$SESSION_WORK/display")"; export DISPLAY

    dbus-daemon --session --nofork --nopidfile --print-address=1 \
        >"$SESSION_WORK/bus.address" 2>"$SESSION_WORK/bus.log" &
    SESSION_PIDS+=($!)
    session_until 10 test -s "$SESSION_WORK/bus.address" || { session_log "no session bus"; exit 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$SESSION_WORK/bus.address"); export DBUS_SESSION_BUS_ADDRESS

    # The launcher owns org.a11y.Bus and starts the accessibility bus; its flags set the
    # org.a11y.Status properties IsEnabled and ScreenReaderEnabled.
    local flags=(--a11y=1)
    [ "$reader" = 1 ] && flags+=(--screen-reader=1)
    /usr/libexec/at-spi-bus-launcher --launch-immediately "${flags[@]}" \
        >"$SESSION_WORK/launcher.log" 2>&1 &
    SESSION_PIDS+=($!)
    addr=
    for _ in $(seq 100); do
        addr=$(dbus-send --session --print-reply=literal --reply-timeout=1000 --dest=org.a11y.Bus \
            /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
        [ -n "$addr" ] && break
        sleep 0.1
    done
    [ -n "$addr" ] || { session_log "no accessibility bus"; exit 1; }
    SESSION_A11Y_BUS=$addr
    # The registry, as our child rather than started by the bus.
    /usr/libexec/at-spi2-registryd >"$SESSION_WORK/registryd.log" 2>&1 &
    SESSION_PIDS+=($!)
    for _ in $(seq 100); do
        dbus-send --bus="$addr" --print-reply=literal --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null |
            grep -q true && break
        sleep 0.1
    done
}

# A window manager on the X server, started before the program: with one, showing a window
# makes the manager map, decorate and activate it, and the screen reader gets the events that
# come with that, as on every desktop. SESSION_WM is set to its name.
SESSION_WM=
session_wm() {
    mkdir -p "$XDG_CONFIG_HOME/openbox"
    openbox --sm-disable >"$SESSION_WORK/wm.log" 2>&1 </dev/null &
    SESSION_PIDS+=($!)
    # Ready when it has claimed the screen (EWMH: the root window names its check window).
    session_until 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        { session_log "the window manager did not start: $(tail -3 "$SESSION_WORK/wm.log")"; exit 1; }
    SESSION_WM=openbox
}

# Orca with its debug output, where every utterance is a SPEECH OUTPUT line. Its speech goes
# to a speech-dispatcher of this session whose audio is libao's null driver (utterances end at
# once, nothing is heard) or, with "realtime", a PulseAudio null sink; braille is off (no
# braille display: the library would wait for one).
session_orca() {
    local audio=${1:-null}
    mkdir -p "$SESSION_WORK/orca-prefs" "$XDG_CONFIG_HOME/speech-dispatcher"
    # No echo of the keys pressed: the check reads what Orca says about the program.
    cat >"$SESSION_WORK/orca-prefs/user-settings.conf" <<'JSON'
{"general": {"enableKeyEcho": false, "enableEchoByCharacter": false, "enableEchoByWord": false,
             "enableBraille": false, "enableBrailleMonitor": false},
 "profiles": {"default": {"profile": ["Default", "default"], "enableKeyEcho": false,
                          "enableEchoByCharacter": false, "enableEchoByWord": false,
                          "enableBraille": false, "enableBrailleMonitor": false}},
 "keybindings": {}, "pronunciations": {}}
JSON
    if [ -d /etc/speech-dispatcher ]; then
        cp -r /etc/speech-dispatcher/. "$XDG_CONFIG_HOME/speech-dispatcher/"
        local method=libao
        [ "$audio" = realtime ] && method=pulse
        sed -i -E "s/^#? *AudioOutputMethod .*/AudioOutputMethod \"$method\"/" \
            "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
        grep -q '^AudioOutputMethod' "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" ||
            echo "AudioOutputMethod \"$method\"" >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
        echo "default_driver=null" >"$HOME/.libao"
    fi
    if [ "$audio" = realtime ]; then
        # Our own PulseAudio, in the foreground as our child, with one null sink as default.
        mkdir -p "$XDG_CONFIG_HOME/pulse"
        echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"
        pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n \
            --load="module-native-protocol-unix auth-anonymous=1" \
            --load="module-null-sink sink_name=quiet rate=22050 channels=1" \
            >"$SESSION_WORK/pulse.log" 2>&1 </dev/null &
        SESSION_PIDS+=($!)
        session_until 10 sh -c 'pactl info >/dev/null 2>&1' ||
            { session_log "PulseAudio does not answer: $(tail -3 "$SESSION_WORK/pulse.log")"; exit 1; }
        pactl set-default-sink quiet
    fi
    if command -v speech-dispatcher >/dev/null 2>&1; then
        speech-dispatcher -s -t 0 >"$SESSION_WORK/speechd.log" 2>&1 </dev/null &
        SESSION_PIDS+=($!)
        session_until 15 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
            session_log "speech-dispatcher did not open its socket"
    fi
    /usr/bin/python3 "$SESSION_HERE/orca_run.py" --disable braille \
        --user-prefs "$SESSION_WORK/orca-prefs" \
        --debug-file "$SESSION_WORK/orca.debug" >"$SESSION_WORK/orca.log" 2>&1 </dev/null &
    SESSION_PIDS+=($!)
    ORCA_PID=$!
    session_until 30 grep -q "SPEECH OUTPUT" "$SESSION_WORK/orca.debug" 2>/dev/null ||
        { session_log "Orca did not start: $(tail -5 "$SESSION_WORK/orca.log")"; exit 1; }
}

session_program() {
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
        "$@" >"$SESSION_WORK/program.out" 2>"$SESSION_WORK/program.err" </dev/null &
    PROGRAM_PID=$!
    SESSION_PIDS+=("$PROGRAM_PID")
}

session_window() { # TITLE (a regular expression; empty: any visible window of the program)
    local w=
    for _ in $(seq 300); do
        if [ -n "$1" ]; then
            w=$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name "$1" 2>/dev/null | head -1)
        else
            w=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | head -1)
        fi
        [ -n "$w" ] && break
        kill -0 "$PROGRAM_PID" 2>/dev/null || { session_log "the program ended: $(tail -5 "$SESSION_WORK/program.err")"; exit 1; }
        sleep 0.1
    done
    [ -n "$w" ] || { session_log "no window '$1'"; exit 1; }
    WINDOW=$w
    session_give_keyboard "$WINDOW"
}

session_give_keyboard() { # WINDOW: the window that gets the keys
    if [ -n "$SESSION_WM" ]; then
        # As a user would: the manager activates the window.
        xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowactivate "$1"
    else
        # No window manager: the keyboard goes where it is put.
        xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    fi
}

tree() { /usr/bin/python3 "$SESSION_HERE/a11y_tree.py" "$@"; }
