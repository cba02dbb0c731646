#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real speech, end to end: the program greets through speech-dispatcher into a private
# PulseAudio null sink, which is recorded; typing Q makes it say goodbye and quit. Passes when
# several seconds of sound were captured and the transcript holds both sentences.
# Usage: real_speech_e2e.sh PATH/TO/velmora        (exit 77: a needed tool is missing)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${E2E_REAPED:-}" ] && command -v python3 >/dev/null 2>&1; then
    export E2E_REAPED=1   # run under a subreaper, so nothing started here is left a zombie
    exec python3 "$here/subreaper.py" bash "${BASH_SOURCE[0]}" "$@"
fi
# shellcheck source=speech_env.sh
. "$here/speech_env.sh"
bin=${1:?usage: $0 velmora-binary}
[ -x "$bin" ] || fail "no program at $bin"
need Xvfb xdotool pulseaudio pactl parec sox soxi speech-dispatcher
MIN_SOUND=${MIN_SOUND:-4.0}   # seconds of sound required

private_session
start_pulse
start_speechd
parec -d cap.monitor --file-format=wav --rate=22050 --channels=1 "$E2E_WORK/cap.wav" \
    >"$E2E_WORK/parec.log" 2>&1 &
rec=$!
E2E_PIDS+=("$rec")
start_xvfb

transcript=$E2E_WORK/transcript.txt
t0=$(date +%s%N)
start_program "$bin" --config-dir "$E2E_WORK/config" --transcript "$transcript"
# The window shows once the greeting has been spoken to its end.
wait_for_window 60
t1=$(date +%s%N)
log "window after $(( (t1 - t0) / 1000000 )) ms (engine start and greeting)"
type_line "Q"
wait_exit 30
t2=$(date +%s%N)
log "quit $(( (t2 - t1) / 1000000 )) ms after Q (closing sentence spoken)"
sleep 0.5   # the sink's last samples
end_pid "$rec"

[ "$PROGRAM_RC" = 0 ] || fail "the program ended with status $PROGRAM_RC: $(tail -5 "$E2E_WORK/program.err")"
transcript_has "$transcript" $'wait\tWelcome to Velmora Speech Edition. For Help Press F1.' \
    || fail "no greeting in the transcript: $(cat "$transcript")"
transcript_has "$transcript" $'wait\tVelmora Speech Edition Closing.' \
    || fail "no closing sentence in the transcript: $(cat "$transcript")"
if grep -q $'^silent\t' "$transcript"; then fail "the voice went silent: $(grep $'^silent\t' "$transcript")"; fi

# Seconds of sound: every stretch of silence longer than 0.3 s removed.
sox "$E2E_WORK/cap.wav" "$E2E_WORK/sound.wav" silence -l 1 0.05 1% -1 0.3 1% \
    2>"$E2E_WORK/sox.log" || fail "sox could not read the recording: $(cat "$E2E_WORK/sox.log")"
total=$(soxi -D "$E2E_WORK/cap.wav")
sound=$(soxi -D "$E2E_WORK/sound.wav" 2>/dev/null || echo 0)
rms=$(sox "$E2E_WORK/sound.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
log "recorded ${total} s, of which ${sound} s sound (RMS ${rms:-none})"
awk -v s="$sound" -v m="$MIN_SOUND" 'BEGIN { exit !(s >= m) }' \
    || fail "only ${sound} s of sound captured (need ${MIN_SOUND} s)"
E2E_STATUS=0
echo "real speech: ${sound} s of sound captured"
