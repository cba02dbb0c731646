#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, ASan + UBSan, into build-fuzz/)
# and runs one target, or all of them side by side, for SECONDS each.
#   bash tests/fuzz/run.sh TARGET|all SECONDS
# Targets: mode_file parsers datetime_entry console settings_ini jis_input.
# FUZZ_CORES (default 8) is how many processes run at once with "all"; the slow targets
# (console, jis_input) get two of them when there are eight.
# Each target grows its working corpus in build-fuzz/tests/fuzz/work/TARGET, starting from the
# committed seeds in tests/fuzz/corpus/TARGET; an input that breaks an invariant, crashes,
# trips a sanitizer or runs longer than 10 s is kept in build-fuzz/tests/fuzz/findings/TARGET/
# and the script exits 1. Every run appends its figures to build-fuzz/tests/fuzz/ledger.tsv.
set -euo pipefail
export LANG=C.UTF-8
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build-fuzz"
all_targets=(mode_file parsers datetime_entry console settings_ini jis_input)

usage() { echo "usage: $0 TARGET|all SECONDS   (targets: ${all_targets[*]})" >&2; exit 2; }
[[ $# -eq 2 ]] || usage
what=$1
seconds=$2
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || usage
if [[ "$what" == all ]]; then
  targets=("${all_targets[@]}")
else
  [[ " ${all_targets[*]} " == *" $what "* ]] || usage
  targets=("$what")
fi
cores=${FUZZ_CORES:-8}

command -v clang++ >/dev/null || { echo "clang++ is missing (packages clang, libclang-rt-14-dev)" >&2; exit 2; }
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake --preset fuzz -S "$root" >/dev/null
fi
mkdir -p "$build/tests/fuzz"
cmake --build "$build" -j "$(nproc)" --target velmora_fuzz_targets >"$build/tests/fuzz/build.log" 2>&1 ||
  { tail -30 "$build/tests/fuzz/build.log"; echo "the fuzz targets do not build" >&2; exit 2; }

# Longest input per target (what each target reads of one input, and a little more).
declare -A max_len=([mode_file]=4096 [parsers]=96 [datetime_entry]=96 [console]=512
                    [settings_ini]=2048 [jis_input]=1024)
# The Qt targets keep caches between inputs (QSettings' parsed files, the event loop's
# objects): leak checks after each input would only find those, and slow the run tenfold.
declare -A leaks=([mode_file]=1 [parsers]=1 [datetime_entry]=1 [console]=1
                  [settings_ini]=0 [jis_input]=0)
declare -A workers
for t in "${targets[@]}"; do workers[$t]=1; done
if [[ ${#targets[@]} -gt 1 && $cores -ge 8 ]]; then
  workers[console]=2
  workers[jis_input]=2
elif [[ ${#targets[@]} -eq 1 ]]; then
  workers[$what]=$(( cores < 8 ? cores : 8 ))
fi

out="$build/tests/fuzz"
# Scratch files of the targets on a memory file system when there is one (QSettings syncs).
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

run_one() {
  local t=$1
  local work="$out/work/$t" findings="$out/findings/$t/" log="$out/logs/$t.log"
  mkdir -p "$work" "$findings" "$out/logs"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1
              -max_len="${max_len[$t]}" -detect_leaks="${leaks[$t]}" -print_funcs=0
              -artifact_prefix="$findings")
  if [[ ${workers[$t]} -gt 1 ]]; then args+=(-fork="${workers[$t]}" -ignore_crashes=0); fi
  local start=$SECONDS
  (cd "$out" && "$out/fuzz_$t" "${args[@]}" "$work" "$here/corpus/$t" >"$log" 2>&1) || true
  echo $((SECONDS - start)) >"$out/logs/$t.seconds"
}

pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

# One line per target: executions and the coverage reached (libFuzzer's cov and ft).
status=0
printf '%-15s %8s %10s %7s %7s %7s %8s  %s\n' target seconds execs cov ft corpus workers findings
# seconds: how long the target ran (less than asked when it stopped at a finding).
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1 || true)
  if [[ -z "$execs" ]]; then  # fork mode: the last status line "#N: cov: ..."
    execs=$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  fi
  line=$(grep -E 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  cov=$(sed -E 's/.*cov: ([0-9]+).*/\1/' <<<"$line")
  ft=$(sed -E 's/.*ft: ([0-9]+).*/\1/' <<<"$line")
  corpus=$(find "$out/work/$t" -type f | wc -l)
  found=$(find "$out/findings/$t" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  ran=$(cat "$out/logs/$t.seconds" 2>/dev/null || echo "?")
  printf '%-15s %8s %10s %7s %7s %7s %8s  %s\n' "$t" "$ran" "${execs:-?}" "${cov:-?}" \
    "${ft:-?}" "$corpus" "${workers[$t]}" "$found"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$t" "$ran" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "${workers[$t]}" "$found" >>"$out/ledger.tsv"
  if [[ "$found" -gt 0 ]]; then
    status=1
    grep -E 'invariant broken|ERROR: |runtime error|SUMMARY' "$log" | head -5 | sed "s/^/  $t: /"
  fi
done
exit $status
