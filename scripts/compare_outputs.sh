#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs two builds of velmora on the same fixed inputs and compares what they print, write and
# say: `sky`, `predict` (text, JSON, CSV, calendar), `next`, `report` (the file's bytes) and a
# console transcript of the same typed commands at a fixed clock (faketime). For a change meant
# to keep behaviour: every line should read "same".
#   scripts/compare_outputs.sh OLD_VELMORA NEW_VELMORA [WORK_FOLDER]
set -uo pipefail
old=${1:?usage: compare_outputs.sh OLD_VELMORA NEW_VELMORA [WORK_FOLDER]}
new=${2:?usage: compare_outputs.sh OLD_VELMORA NEW_VELMORA [WORK_FOLDER]}
work=${3:-$(mktemp -d)}
command -v faketime >/dev/null || { echo "faketime is needed (package faketime)"; exit 2; }
export LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen

sites=("--lat 29.6 --lon 82.3" "--lat -33.9 --lon -151.2" "--lat 64.8 --lon 147.7" "--lat 0 --lon 0")
moments=("2026-12-19T05:21:00" "2027-03-14T23:59:30" "2006-03-05T12:00:00" "2030-06-21T00:00:00")

# run NAME BIN: every output of BIN under $work/NAME
run() {
  local name=$1 bin=$2 dir=$work/$1 i=0
  rm -rf "$dir"; mkdir -p "$dir/cfg" "$dir/reports" "$dir/program"
  # The program with its data files in a folder of its own: the console writes its reports
  # into the program's folder.
  cp "$bin" "$(dirname "$bin")"/*.JMF "$(dirname "$bin")"/*.txt "$dir/program/"
  bin=$dir/program/$(basename "$bin")
  for s in "${sites[@]}"; do
    for m in "${moments[@]}"; do
      i=$((i + 1))
      # shellcheck disable=SC2086
      "$bin" --config-dir "$dir/cfg" sky --at "$m" $s >"$dir/sky$i.txt" 2>&1
      # shellcheck disable=SC2086
      "$bin" --config-dir "$dir/cfg" sky --at "$m" $s --json >"$dir/sky$i.json" 2>&1
      # shellcheck disable=SC2086
      "$bin" --config-dir "$dir/cfg" next --at "$m" $s >"$dir/next$i.txt" 2>&1
    done
    # shellcheck disable=SC2086
    "$bin" --config-dir "$dir/cfg" predict --date 2026-12-19 --days 5 $s >"$dir/predict$i.txt" 2>&1
    # shellcheck disable=SC2086
    "$bin" --config-dir "$dir/cfg" predict --date 2026-12-19 --days 5 $s --json >"$dir/predict$i.json" 2>&1
    # shellcheck disable=SC2086
    (cd "$dir" && "$bin" --config-dir "$dir/cfg" predict --date 2026-12-19 --days 30 $s \
        --csv "predict$i.csv" --ics "predict$i.ics" >/dev/null 2>&1)
    sed -i '/^DTSTAMP:/d' "$dir/predict$i.ics" 2>/dev/null
    # shellcheck disable=SC2086
    "$bin" --config-dir "$dir/cfg" report --from 2026-01-01 --to 2026-03-31 $s \
        --out "$dir/reports" >"$dir/report$i.txt" 2>&1
    mv "$dir/reports/20260101JP.TXT" "$dir/report$i.TXT" 2>/dev/null
    # shellcheck disable=SC2086
    "$bin" --config-dir "$dir/cfg" report --from 2026-06-01 --to 2026-06-20 $s --io-only \
        --no-none --hour-angle --min-duration 20 --out "$dir/reports" >>"$dir/report$i.txt" 2>&1
    mv "$dir/reports/20260601JP.TXT" "$dir/report-options$i.TXT" 2>/dev/null
    sed -i "s|$dir|WORK|g" "$dir/report$i.txt"
  done
  # Refused command lines: the error line and the exit status.
  local e=0
  while IFS= read -r line; do
    e=$((e + 1))
    # shellcheck disable=SC2086
    (cd "$dir" && "$bin" --config-dir "$dir/cfg" $line >"$dir/refused$e.txt" 2>&1; echo "exit $?" >>"$dir/refused$e.txt")
  done <<'LINES'
sky foo
sky --at
sky --bogus 1
sky --at bad
sky --lat 95 --bogus
sky --json --modes
sky --lon 82.3E --json --at 2026-12-19T05:21:00
predict foo
predict --date
predict --bogus
predict --date 2026-13-01 --bogus 1
predict --days 0
predict --json --lat
predict --jup-min 91
predict --date 1899-12-31
next --count
next --at bad
next extra
next --bogus 3
next --count 0 --days x
report --from
report --io-only --bogus
report x
report --from 2026-01-01 --to 2025-01-01
report --min-duration -1
report --out
settings set Settings Latitude 1E300
settings bogus
LINES
  # The console on a terminal, at a clock standing at 04:00:00 GMT.
  printf '%s\n' FT '12/19/2026 05:21' M T LAT 40 LNG '82:18 W' J* S* JR JS SR SS NS \
      P I D 2 T 12/20/2026 SR R JM 10 SM -12 RHA 1 RMD 30 NXT HELP N \
      TZ -5 T RT T UG XYZ Q |
    (cd "$dir" && timeout 120 faketime '2026-12-19 04:00:00' "$bin" --config-dir "$dir/cfg" console \
        --transcript transcript.txt --quiet >console.txt 2>&1)
  for f in "$dir"/program/*JP.TXT; do [[ -e $f ]] && mv "$f" "$dir/console-$(basename "$f")"; done
  rmdir "$dir/reports" 2>/dev/null
  rm -rf "$dir/cfg" "$dir/program"
}

run old "$old"
run new "$new"
status=0
for f in "$work"/old/*; do
  b=$(basename "$f")
  if cmp -s "$f" "$work/new/$b"; then
    echo "same      $b ($(wc -c <"$f") bytes)"
  else
    echo "DIFFERENT $b"; status=1
  fi
done
for f in "$work"/new/*; do
  [[ -e "$work/old/$(basename "$f")" ]] || { echo "ONLY NEW  $(basename "$f")"; status=1; }
done
exit $status
