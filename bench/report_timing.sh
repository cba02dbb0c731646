#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Timed runs of the prediction: the 366-day report written by the command line, on the classic
# and on the precise sky (target: under 0.5 s wall time each), the precise day against the
# classic day (target: within 2x, no allocation), the day benchmark against its tight floor
# (target: within 1.3x), and the
# ten-year report through the prediction window's model against the command line's (target:
# within 2x).
#   bash bench/report_timing.sh [BUILD_DIR]     (default: build)
set -euo pipefail
export LANG=C.UTF-8
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
velmora="$build/app/velmora"
bench="$build/bench/prediction_bench"
report_bench="$build/bench/report_bench"
for f in "$velmora" "$bench" "$report_bench" "$build/bench/precise_bench"; do
  [[ -x "$f" ]] || { echo "missing $f: build the targets velmora, prediction_bench and report_bench first" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Arithmetic with awk (always there), no bc or python needed.
calc() { awk "BEGIN { print $1 }"; }

# 1. The 366-day report (2024 is a leap year), five runs; the best and the median are reported.
times=()
for run in 1 2 3 4 5; do
  start=$(date +%s.%N)
  "$velmora" --config-dir "$work/config" report --from 2024-01-01 --to 2024-12-31 \
    --lat 29.6 --lon 81.5 --jup-min 10 --sun-max -5 --hour-angle --model classic \
    --out "$work" >/dev/null
  end=$(date +%s.%N)
  times+=("$(calc "$end - $start")")
done
file="$work/20240101JP.TXT"
[[ -s "$file" ]] || { echo "no report file written" >&2; exit 1; }
tail -c 17 "$file" | grep -q "End of Report" || { echo "report not finished" >&2; exit 1; }
sorted=($(printf '%s\n' "${times[@]}" | sort -g))
best=${sorted[0]}
median=${sorted[2]}
days=$(grep -c '^< Year' "$file" || true)
printf '366-day report: best %.3f s, median %.3f s wall (%s day blocks, %s bytes)\n' \
  "$best" "$median" "$days" "$(stat -c %s "$file")"
report_ok=$(calc "($median < 0.5) ? 1 : 0")

# 1b. The same report on the precise sky (target: well under a second; 0.5 s is held here).
ptimes=()
mkdir -p "$work/precise"
for run in 1 2 3 4 5; do
  start=$(date +%s.%N)
  "$velmora" --config-dir "$work/config" report --from 2024-01-01 --to 2024-12-31 \
    --lat 29.6 --lon 81.5 --jup-min 10 --sun-max -5 --hour-angle --model precise \
    --out "$work/precise" >/dev/null
  end=$(date +%s.%N)
  ptimes+=("$(calc "$end - $start")")
done
tail -c 17 "$work/precise/20240101JP.TXT" | grep -q "End of Report" || { echo "precise report not finished" >&2; exit 1; }
psorted=($(printf '%s\n' "${ptimes[@]}" | sort -g))
printf '366-day precise report: best %.3f s, median %.3f s wall\n' "${psorted[0]}" "${psorted[2]}"
precise_report_ok=$(calc "(${psorted[2]} < 0.5) ? 1 : 0")

# 1c. A precise day against a classic day in the same run (target: within 2x), interleaved.
"$build/bench/precise_bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/precise.csv" 2>/dev/null
pmedian() { awk -F, -v n="\"$1_median\"" '$1 == n { print $3 }' "$work/precise.csv"; }
pallocs() {
  awk -F, -v n="\"$1_median\"" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "\"allocs_per_iteration\"") c = i; next }
    $1 == n { print $c }' "$work/precise.csv"
}
classic_day=$(pmedian BM_ClassicDay)
precise_day=$(pmedian BM_PreciseDay)
precise_ratio=$(calc "$precise_day / $classic_day")
printf 'precise day %.0f ns, classic day %.0f ns = %.2fx (allocations per precise day: %s)\n' \
  "$precise_day" "$classic_day" "$precise_ratio" "$(pallocs BM_PreciseDay)"
precise_ok=$(calc "($precise_ratio <= 2 && $(pallocs BM_PreciseDay) == 0) ? 1 : 0")

# 2. One day against the tight floor that computes exactly its outputs (written in the
# benchmark, and checked there to give the day's outputs bit for bit), in the same run, the
# benchmarks interleaved so that a busy machine slows both alike.
"$bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/bench.csv" 2>/dev/null
median_of() { awk -F, -v n="\"$1_median\"" '$1 == n { print $3 }' "$work/bench.csv"; }
ref=$(median_of BM_DayFloor)
day=$(median_of BM_DayPrediction)
# A benchmark that stopped with an error (the floor's outputs not the day's) has no median.
[[ -n "$ref" && -n "$day" ]] || { grep -i 'true' "$work/bench.csv" >&2; echo "the day or its floor failed" >&2; exit 1; }
full=$(median_of BM_DoPredictions)
table=$(median_of BM_MinuteTable)
ratio=$(calc "$day / $ref")
printf 'floor (the day'"'"'s outputs, tightly): %.0f ns\n' "$ref"
printf 'day (minute table + flags + report events + extraction): %.0f ns = %.3fx the floor\n' \
  "$day" "$ratio"
printf '  of which the minute table: %.0f ns\n' "$table"
printf 'DoPredictions (the whole day, no drawing): %.0f ns\n' "$full"
ratio_ok=$(calc "($ratio <= 1.3) ? 1 : 0")

# 3. The ten-year report through the window's model and by the command line, interleaved.
"$report_bench" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/report.csv" 2>/dev/null
report_median() { awk -F, -v n="\"$1/real_time_median\"" '$1 == n { print $3 }' "$work/report.csv"; }
window=$(report_median BM_TenYearReportThroughTheWindow)
cli=$(report_median BM_TenYearReportCommandLine)
window_ratio=$(calc "$window / $cli")
printf 'ten-year report: window model (no window, no drawing) %.0f ms, command line %.0f ms = %.2fx\n' "$window" "$cli" \
  "$window_ratio"
window_ok=$(calc "($window_ratio <= 2) ? 1 : 0")

if [[ "$report_ok" == 1 && "$ratio_ok" == 1 && "$window_ok" == 1 && "$precise_ok" == 1 &&
      "$precise_report_ok" == 1 ]]; then
  echo "targets met"
else
  echo "TARGET MISSED (report median under 0.5 s: $report_ok, ratio at most 1.3: $ratio_ok," \
    "window report within 2x: $window_ok, precise day within 2x without allocation:" \
    "$precise_ok, precise report under 0.5 s: $precise_report_ok)"
  exit 1
fi
