#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of the running program over a simulated day: the window program under Xvfb on a
# clock that runs 1440 times faster (libfaketime), so a day of ticks passes in a minute. It
# speaks the Sun's and Jupiter's reports every minute (into its transcript, --quiet), pushes a
# JIS record every minute to a connected client, and shows a prediction midway ("P", "R",
# "N"). Prints one line:
#   peak_kib=N start_kib=N end_kib=N simulated_hours=H utterances=N jis_records=N
#   bash bench/day_memory.sh [BUILD_DIR] [REAL_SECONDS]     (default: build, 60)
set -uo pipefail
export LANG=C.UTF-8 TZ=UTC
if [[ "${1:-}" != "--inside" ]]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  build="$(cd "${1:-$root/build}" && pwd)"
  seconds="${2:-60}"
  bin="$build/app/velmora"
  faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
  for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "day_memory: $tool is missing" >&2; exit 77; }
  done
  [[ -f "$faketime_lib" ]] || { echo "day_memory: libfaketime is missing (package faketime)" >&2; exit 77; }
  [[ -x "$bin" ]] || { echo "day_memory: no program at $bin" >&2; exit 2; }

  work=$(mktemp -d /tmp/velmora-day-memory.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" "$work/cfg" && chmod 700 "$work/run"
  # A free port that fits the 16-bit "JISPort" (the system's own choices lie above 32767).
  port=$(python3 -c '
import os, socket
for p in range(20000 + os.getpid() % 9000, 32768):
    try:
        with socket.socket() as s:
            s.bind(("127.0.0.1", p))
        print(p)
        break
    except OSError:
        pass
')
  printf '[Settings]\nLatitude= 29.6\nLongitude= 81.5\nRunJIS= 1\nPushJIS= 1\nJISMin= 1\nJISIP=127.0.0.1\nJISPort= %s\n[Startup]\nAnnounceDelay= 1\nUseGMT=True\n' \
    "$port" >"$work/cfg/Velmora Speaking Edition.ini"
  XDG_RUNTIME_DIR=$work/run timeout $((seconds + 60)) \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$bin" "$work" "$seconds" "$port" \
    "$faketime_lib"
  exit $?
fi

bin=$2 work=$3 seconds=$4 port=$5 lib=$6
cd "$work"
LD_PRELOAD=$lib FAKETIME="@2026-12-18 00:00:00 x1440" \
  "$bin" --config-dir cfg --quiet --transcript t.txt >out.txt 2>err.txt &
pid=$!
cleanup() { kill "$pid" 2>/dev/null; kill "${client:-}" 2>/dev/null; }
trap cleanup EXIT
kib() { awk -v k="$1" '$1 == k":" { print $2 }' "/proc/$pid/status" 2>/dev/null; }

window=""
for _ in $(seq 150); do
  window=$(xdotool search --name 'Velmora Speech Edition' 2>/dev/null | head -1)
  [[ -n "$window" ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "day_memory: the program ended: $(tail -3 err.txt)" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$window" ]] || { echo "day_memory: no window" >&2; exit 1; }
start_kib=$(kib VmRSS)
xdotool mousemove --window "$window" 200 20 click 1
sleep 0.3
say() { xdotool type --delay 15 -- "$1"; xdotool key Return; sleep 0.2; }
say as
say aj

# A JIS client that stays connected and counts the records pushed to it.
python3 - "$port" "$seconds" >jis.txt <<'EOF' &
import socket, sys, time
port, seconds = int(sys.argv[1]), float(sys.argv[2])
end = time.monotonic() + seconds
data = b""
while time.monotonic() < end:
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
            s.settimeout(0.5)
            while time.monotonic() < end:
                try:
                    chunk = s.recv(65536)
                except socket.timeout:
                    continue
                if not chunk:
                    break
                data += chunk
    except OSError:
        time.sleep(0.2)
print(data.count(b"ACTIVEMODE = "))
EOF
client=$!

start=$SECONDS
midway=0
while (( SECONDS - start < seconds )); do
  sleep 1
  kill -0 "$pid" 2>/dev/null || { echo "day_memory: the program ended: $(tail -3 err.txt)" >&2; exit 1; }
  if (( midway == 0 && SECONDS - start >= seconds / 2 )); then
    midway=1
    say p
    say r
    say n
  fi
done
peak_kib=$(kib VmHWM)
end_kib=$(kib VmRSS)
wait "$client" 2>/dev/null
records=$(cat jis.txt 2>/dev/null || echo 0)
utterances=$(grep -vc $'^silent\t' t.txt)
# The simulated time: real seconds times the clock's speed.
hours=$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s * 1440 / 3600 }')
say q
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
echo "peak_kib=$peak_kib start_kib=$start_kib end_kib=$end_kib simulated_hours=$hours" \
  "utterances=$utterances jis_records=$records"
