#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No audio server at all: speech-dispatcher runs on PulseAudio, which is not there, so the first
# utterance never ends. The program must still show its window at once, answer typed commands
# (seen in the transcript) while its voice hangs, say in the transcript that it runs silently
# once the voice has given up (the watchdog), and then quit within seconds.
# Usage: no_audio_e2e.sh PATH/TO/velmora        (exit 77: a needed tool is missing)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${E2E_REAPED:-}" ] && command -v python3 >/dev/null 2>&1; then
    export E2E_REAPED=1   # run under a subreaper, so nothing started here is left a zombie
    exec python3 "$here/subreaper.py" bash "${BASH_SOURCE[0]}" "$@"
fi
# shellcheck source=speech_env.sh
. "$here/speech_env.sh"
bin=${1:?usage: $0 velmora-binary}
[ -x "$bin" ] || fail "no program at $bin"
need Xvfb xdotool speech-dispatcher
START_LIMIT=${START_LIMIT:-5}   # seconds to the window (the engine starts in the background)
SILENT_LIMIT=${SILENT_LIMIT:-45}  # seconds: engine start (~5 s) + greeting watchdog (~12 s)
QUIT_LIMIT=${QUIT_LIMIT:-5}     # seconds from Q to the end of the process

private_session
start_speechd   # on its default output, PulseAudio, with no PulseAudio running
start_xvfb

transcript=$E2E_WORK/transcript.txt
t0=$(date +%s%N)
start_program "$bin" --config-dir "$E2E_WORK/config" --transcript "$transcript"
wait_for_window "$START_LIMIT"
t1=$(date +%s%N)
log "window after $(( (t1 - t0) / 1000000 )) ms"

type_line "VR"
wait_for 10 transcript_has "$transcript" $'wait\tSpeech Rate  0' \
    || fail "no reply to VR in the transcript: $(cat "$transcript")"
type_line "LAT"
wait_for 10 grep -q $'^wait\tLatitude' "$transcript" \
    || fail "no reply to LAT in the transcript: $(cat "$transcript")"
wait_for "$SILENT_LIMIT" grep -q $'^silent\t' "$transcript" \
    || fail "the voice did not give up within $SILENT_LIMIT s: $(cat "$transcript")"
t2=$(date +%s%N)
type_line "Q"
wait_exit "$QUIT_LIMIT"
t3=$(date +%s%N)
log "voice given up $(( (t2 - t0) / 1000000 )) ms after start; quit $(( (t3 - t2) / 1000000 )) ms after Q"

[ "$PROGRAM_RC" = 0 ] || fail "the program ended with status $PROGRAM_RC: $(tail -5 "$E2E_WORK/program.err")"
transcript_has "$transcript" $'wait\tWelcome to Velmora Speech Edition. For Help Press F1.' \
    || fail "no greeting in the transcript: $(cat "$transcript")"
grep -q $'^silent\t.*the program runs silently\.$' "$transcript" \
    || fail "the transcript does not say the program runs silently: $(cat "$transcript")"
transcript_has "$transcript" $'wait\tVelmora Speech Edition Closing.' \
    || fail "no closing sentence in the transcript: $(cat "$transcript")"
# The replies were written while the voice still hung on the greeting, so the silent line
# comes after them (once), and before the goodbye.
order=$(cut -f1 "$transcript" | tr '\n' ' ')
[ "$order" = "wait wait wait silent wait " ] || fail "unexpected transcript: $(cat "$transcript")"
E2E_STATUS=0
echo "no audio server: started, answered, quit in $(( (t3 - t2) / 1000000 )) ms"
log "transcript:"; sed 's/^/  /' "$transcript" >&2
