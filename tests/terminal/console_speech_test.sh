#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `velmora console` speaks as well as it prints: piped commands through speech-dispatcher into a
# private PulseAudio null sink, which is recorded. Passes when the printed lines are the replies,
# the transcript holds the same utterances with no note of a silent voice, and several seconds
# of sound were captured.
# Usage: console_speech_test.sh PATH/TO/velmora        (exit 77: a needed tool is missing)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
speech=$here/../speech_e2e
if [ -z "${E2E_REAPED:-}" ] && command -v python3 >/dev/null 2>&1; then
    export E2E_REAPED=1   # run under a subreaper, so nothing started here is left a zombie
    exec python3 "$speech/subreaper.py" bash "${BASH_SOURCE[0]}" "$@"
fi
# shellcheck source=../speech_e2e/speech_env.sh
. "$speech/speech_env.sh"
bin=${1:?usage: $0 velmora-binary}
[ -x "$bin" ] || fail "no program at $bin"
need pulseaudio pactl parec sox soxi speech-dispatcher
MIN_SOUND=${MIN_SOUND:-4.0}   # seconds of sound required

private_session
start_pulse
start_speechd
parec -d cap.monitor --file-format=wav --rate=22050 --channels=1 "$E2E_WORK/cap.wav" \
    >"$E2E_WORK/parec.log" 2>&1 &
E2E_PIDS+=($!)
rec=$!

transcript=$E2E_WORK/transcript.txt
# The clock runs for real here: a mode that can never be active keeps the activity alert
# (which depends on the moment of the run) out of the printed lines.
printf 'Never,0,360,200,100\n' >"$E2E_WORK/never.jmf"
"$bin" --config-dir "$E2E_WORK/config" settings set Startup ModeFileName "$E2E_WORK/never.jmf" >/dev/null ||
    fail "could not store the mode file setting"
printf 'AS\nNAS\nQ\n' >"$E2E_WORK/input"
"$bin" --config-dir "$E2E_WORK/config" console --transcript "$transcript" \
    <"$E2E_WORK/input" >"$E2E_WORK/program.out" 2>"$E2E_WORK/program.err" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
# Engine start (a few seconds), then four sentences spoken to their end.
wait_exit 90
sleep 0.5   # the sink's last samples
end_pid "$rec"

[ "$PROGRAM_RC" = 0 ] || fail "the program ended with status $PROGRAM_RC: $(tail -5 "$E2E_WORK/program.err")"
expected=$'Welcome to Velmora Speech Edition. For Help type HELP.\nAnnounce Sun ON.\nAnnounce Sun OFF.\nVelmora Speech Edition Closing.'
[ "$(cat "$E2E_WORK/program.out")" = "$expected" ] ||
    fail "printed lines: $(cat "$E2E_WORK/program.out")"
if grep -q $'^silent\t' "$transcript"; then fail "the voice went silent: $(grep $'^silent\t' "$transcript")"; fi
[ "$(cut -f2 "$transcript")" = "$expected" ] || fail "transcript: $(cat "$transcript")"
[ -s "$E2E_WORK/program.err" ] && fail "messages: $(cat "$E2E_WORK/program.err")"

sox "$E2E_WORK/cap.wav" "$E2E_WORK/sound.wav" silence -l 1 0.05 1% -1 0.3 1% \
    2>"$E2E_WORK/sox.log" || fail "sox could not read the recording: $(cat "$E2E_WORK/sox.log")"
sound=$(soxi -D "$E2E_WORK/sound.wav" 2>/dev/null || echo 0)
log "recorded ${sound} s of sound"
awk -v s="$sound" -v m="$MIN_SOUND" 'BEGIN { exit !(s >= m) }' \
    || fail "only ${sound} s of sound captured (need ${MIN_SOUND} s)"
E2E_STATUS=0
echo "console speech: ${sound} s of sound captured"
