#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ten-year report (2027-01-01 to 2036-12-31, 29.6 N 81.5 W, Jupiter above 10 degrees, the
# Sun below -5) made three ways in one run: by `velmora report` (the command's wall time), by
# "SR" in the terminal console, and by "SR" typed into the console window in a private X
# server, the prediction window open and drawing as it does for a user (xdotool). The console
# and the window are timed from the Enter of "SR" to "Report Generation Finished" in their
# transcripts; all three files must be byte for byte the same. Targets: the window within 2x
# and the console within 1.2x of the command line (medians of RUNS runs, interleaved).
#   bash bench/report_window.sh [BUILD_DIR]    (default: build; RUNS=5)
# Prints the times and ratios, then "targets met" or "TARGET MISSED ..."; exit 1 when missed,
# 77 when a tool is missing.
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs=${RUNS:-5}
[[ -x "$build/app/velmora" ]] || { echo "missing $build/app/velmora: build the target velmora first" >&2; exit 2; }
# shellcheck source=../tests/speech_e2e/speech_env.sh
. "$root/tests/speech_e2e/speech_env.sh"
need Xvfb xdotool
E2E_STATUS=0
calc() { awk "BEGIN { print $1 }"; }
now() { date +%s%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The program in a folder of its own with its data files: the console and the window write
# their reports into the program's folder.
prog=$E2E_WORK/program
mkdir -p "$prog" "$E2E_WORK/cli"
cp "$build/app/velmora" "$build"/app/*.JMF "$build"/app/*.txt "$prog/"
velmora=$prog/velmora
config=$E2E_WORK/config
for kv in "Latitude 29.6" "Longitude 81.5" "ReportJupAltMin 10" "ReportSunAltMax -5"; do
  # shellcheck disable=SC2086
  "$velmora" --config-dir "$config" settings set Settings $kv >/dev/null || fail "settings set $kv"
done
file=20270101JP.TXT
finished() { grep -c 'Report Generation Finished' "$1" 2>/dev/null || true; }
# A report leaves the start date on its last day: each run sets it again first.
started() { grep -c 'Prediction Start Date. 01/01/2027' "$1" 2>/dev/null || true; }
# until_more FILE N: polls (every 2 ms, at most 120 s) until FILE has more than N finished reports
until_more() {
  local deadline=$(( $(now) + 120000000000 ))
  while [[ $(finished "$1") -le $2 ]]; do
    [[ $(now) -lt $deadline ]] || fail "no report finished within 120 s ($1)"
    sleep 0.002
  done
}

# The command line: the whole command.
cli_run() {
  local t0 t1
  t0=$(now)
  "$velmora" --config-dir "$config" report --from 2027-01-01 --to 2036-12-31 --lat 29.6 \
    --lon 81.5 --jup-min 10 --sun-max -5 --out "$E2E_WORK/cli" >/dev/null || fail "velmora report failed"
  t1=$(now)
  calc "($t1 - $t0) / 1e9"
}

# The terminal console, its input a pipe the script writes to.
console_transcript=$E2E_WORK/console.txt
mkfifo "$E2E_WORK/console.in"
"$velmora" --config-dir "$config" console --quiet --transcript "$console_transcript" \
  <"$E2E_WORK/console.in" >"$E2E_WORK/console.out" 2>&1 &
E2E_PIDS+=($!)
exec 3>"$E2E_WORK/console.in"
printf 'P\nD\n3653\n' >&3
wait_for 10 grep -qs '3653' "$console_transcript" || fail "the console did not take the duration: $(cat "$console_transcript")"
console_run() {
  local n t0 t1
  n=$(started "$console_transcript")
  printf 'T\n01/01/2027\n' >&3
  wait_for 10 test "$(started "$console_transcript")" -gt "$n" || fail "the console did not take the start date"
  n=$(finished "$console_transcript")
  t0=$(now)
  printf 'SR\n' >&3
  until_more "$console_transcript" "$n"
  t1=$(now)
  calc "($t1 - $t0) / 1e9"
}

# The window, drawing on a private X server; the voice silent, its words in the transcript.
private_session
start_xvfb
window_transcript=$E2E_WORK/window.txt
start_program "$velmora" --config-dir "$config" --quiet --transcript "$window_transcript"
wait_for_window 30
type_line P
wait_for 10 xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Jupiter Radio Noise Storm' \
  >/dev/null || fail "the prediction window did not open"
for line in D 3653; do type_line "$line"; sleep 0.3; done
wait_for 10 grep -qs '3653' "$window_transcript" || fail "the window did not take the duration: $(cat "$window_transcript")"
window_run() {
  local n t0 t1
  n=$(started "$window_transcript")
  type_line T
  type_line 01/01/2027
  wait_for 10 test "$(started "$window_transcript")" -gt "$n" || fail "the window did not take the start date"
  n=$(finished "$window_transcript")
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || xdotool windowfocus "$WINDOW"
  xdotool type --delay 40 -- "SR"
  t0=$(now)
  xdotool key Return
  until_more "$window_transcript" "$n"
  t1=$(now)
  calc "($t1 - $t0) / 1e9"
}

: >"$E2E_WORK/cli.times"; : >"$E2E_WORK/console.times"; : >"$E2E_WORK/window.times"
for (( r=1; r<=runs; r++ )); do
  cli_run >>"$E2E_WORK/cli.times"
  console_run >>"$E2E_WORK/console.times"
  cmp -s "$E2E_WORK/cli/$file" "$prog/$file" || fail "the console's report differs from the command line's"
  rm -f "$prog/$file"
  window_run >>"$E2E_WORK/window.times"
  cmp -s "$E2E_WORK/cli/$file" "$prog/$file" || fail "the window's report differs from the command line's"
  rm -f "$prog/$file"
done
exec 3>&-
cli=$(median <"$E2E_WORK/cli.times")
console=$(median <"$E2E_WORK/console.times")
window=$(median <"$E2E_WORK/window.times")
console_ratio=$(calc "$console / $cli")
window_ratio=$(calc "$window / $cli")
printf 'ten-year report (%s bytes, the same three times): command line %.3f s, console %.3f s = %.2fx, window %.3f s = %.2fx\n' \
  "$(stat -c %s "$E2E_WORK/cli/$file")" "$cli" "$console" "$console_ratio" "$window" "$window_ratio"
missed=""
[[ $(calc "($window_ratio <= 2) ? 1 : 0") == 1 ]] || missed+=" window/command line over 2x;"
[[ $(calc "($console_ratio <= 1.2) ? 1 : 0") == 1 ]] || missed+=" console/command line over 1.2x;"
if [[ -n "$missed" ]]; then
  echo "TARGET MISSED:$missed"
  exit 1
fi
echo "targets met"
