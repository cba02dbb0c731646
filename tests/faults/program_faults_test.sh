#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program, installed into a scratch prefix (cmake --install) and started under Xvfb
# with --config-dir, --transcript and (except where the speech engine is the point) --quiet,
# typed into with xdotool; its transcript says what the user heard. Faults:
#   - the report ("P", "SR") written to a full disk and to a read-only folder (tmpfs mounts,
#     root only): the failure is spoken, nothing is called finished or saved, it goes on;
#   - a settings file of garbage, and one the user may not read (root without the file
#     permission override, through setpriv): it starts on defaults; the unreadable file is
#     left as it was;
#   - a mode file that is a folder, and one of 10 MB of binary bytes: the "FILE ERROR!" box,
#     then the greeting, and it answers;
#   - no speech engine installed (a qt.conf that hides Qt's speech plug-ins): it runs silently
#     and says so in its transcript and on standard error;
#   - the JIS port already taken: it says so on standard error and through the voice, and goes on.
# Cases that need what the machine does not give are skipped and named; exit 77 when all are.
#   program_faults_test.sh BUILD_DIR
set -uo pipefail
# The program runs on the X server started here, whatever platform the caller's environment names.
export LANG=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=xcb
if [[ "${1:-}" != "--inside" ]]; then
  build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
  for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  work=$(mktemp -d /tmp/velmora-faults.XXXXXX)
  chmod 755 "$work"
  mkdir -p "$work/run" && chmod 700 "$work/run"
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; rm -rf "$work"; exit 1; }
  XDG_RUNTIME_DIR=$work/run timeout 600 xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$0" --inside "$work"
  status=$?
  for m in "$work"/mnt-*; do [[ -d "$m" ]] && umount -l "$m" 2>/dev/null; done
  rm -rf "$work"
  exit $status
fi

work=$2
bin=$work/prefix/bin/velmora
passes=0 fails=0 skips=0
pass() { echo "ok: $*"; passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
skip() { echo "SKIP: $*"; skips=$((skips + 1)); }

pid="" transcript="" errfile=""
# Ends the program of the case before (a case that failed half-way leaves it running).
end_program() {
  [[ -n "$pid" ]] || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
cleanup() { end_program; kill "${holder:-}" 2>/dev/null; }
trap cleanup EXIT

# start NAME DIR [PREFIX...] -- ARGS: the program in folder DIR with the config folder
# $work/NAME-cfg; PREFIX (setpriv ...) before it.
start() {
  local name=$1 dir=$2
  shift 2
  end_program
  local prefix=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do prefix+=("$1"); shift; done
  shift
  transcript=$work/$name.transcript
  errfile=$work/$name.err
  (cd "$dir" && exec "${prefix[@]}" "$bin" --config-dir "$work/$name-cfg" --transcript "$transcript" \
    "$@") >"$work/$name.out" 2>"$errfile" &
  pid=$!
}
spoken() { grep -v $'^silent\t' "$transcript" 2>/dev/null | cut -f2-; }
heard() { spoken | grep -qF -- "$1"; }
wait_heard() {  # text [seconds]
  local limit=$(( ${2:-10} * 10 ))
  for _ in $(seq "$limit"); do
    heard "$1" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
window_of() {  # title
  local w=""
  for _ in $(seq 150); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [[ -n "$w" ]] && { echo "$w"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
focus_main() {
  local w
  w=$(window_of 'Velmora Speech Edition') || return 1
  xdotool mousemove --window "$w" 200 20 click 1
  sleep 0.3
}
type_line() { xdotool type --delay 15 -- "$1"; xdotool key Return; }
# q; rc = the exit code (124 when it did not end).
quit() {
  type_line q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null; pid=""; rc=124; return; fi
  wait "$pid"
  rc=$?
  pid=""
}
write_ini() {  # name text
  mkdir -p "$work/$1-cfg"
  printf '%b' "$2" >"$work/$1-cfg/Velmora Speaking Edition.ini"
}
mount_tmpfs() {  # name options: prints the mount point
  local m=$work/mnt-$1
  mkdir -p "$m"
  mount -t tmpfs -o "$2" "velmora-$1" "$m" 2>/dev/null || { rmdir "$m"; return 1; }
  echo "$m"
}

# ---- the report on a full disk and in a read-only folder
report_case() {  # name folder reason
  local name=$1 dir=$2 reason=$3
  # Reports go to the ReportFolder setting's folder.
  write_ini "$name" "[Settings]\nLatitude= 29.6\nLongitude= 81.5\nReportFolder=$dir\n"
  start "$name" "$dir" -- --quiet
  focus_main || { fail "$name: no window: $(tail -3 "$errfile")"; return; }
  wait_heard "For Help Press F1." || { fail "$name: no greeting"; return; }
  type_line p
  wait_heard "Prediction Moded Entered." || { fail "$name: P not answered"; return; }
  focus_main
  type_line d; type_line 30
  wait_heard "Prediction Duration changed to  30days." || { fail "$name: D not answered"; return; }
  type_line sr
  if wait_heard "There was an error trying to save " 20; then
    local said
    said=$(spoken | grep -F "There was an error trying to save ")
    # The text written before the failure, if any, is kept under the partial name it says.
    [[ "$said" == *"JP.TXT  $reason" || "$said" == *"JP.TXT  $reason The part written is kept as $dir/"*"JP.partial.TXT." ]] &&
      pass "$name: the failure is spoken: $said" ||
      fail "$name: unexpected failure text: $said"
  else
    fail "$name: no failure spoken: $(spoken | tail -3)"
  fi
  type_line n
  wait_heard "Normal Mode Resumed." || fail "$name: the program does not go on after the failure"
  type_line tz
  wait_heard "Time Zone" && pass "$name: it goes on answering" || fail "$name: no answer after the failure"
  quit
  [[ "$rc" == 0 ]] && pass "$name: ends normally" || fail "$name: exit $rc"
  if spoken | grep -qE '^(Report Generation Finished|Saved Report)'; then
    fail "$name: a failed report was called finished or saved: $(spoken | grep -E '^(Report Generation|Saved)')"
  else
    pass "$name: nothing is called finished or saved"
  fi
  if ls "$dir"/*JP.TXT >/dev/null 2>&1 && grep -q "End of Report" "$dir"/*JP.TXT; then
    fail "$name: a report file looks finished"
  fi
}

if full=$(mount_tmpfs full size=8k); then
  report_case full-disk "$full" "Disk Full"
else
  skip "full disk: cannot mount a tmpfs (not root?)"
fi
if ro=$(mount_tmpfs ro size=64k,ro); then
  report_case read-only-folder "$ro" "Permission Denied"
else
  skip "read-only folder: cannot mount a read-only tmpfs (not root?)"
fi

# ---- settings files
mkdir -p "$work/home"
write_ini garbage '[Settings]\nDFormat=99999999\nLatitude=north\nLongitude=1e999\nRunJIS=yes\nJISPort=70000\n[Startup]\nUseGMT=maybe\nDisplayWest=\\x01\nAnnounceDelay=-1e400\n\xff\xfe\x00'
start garbage "$work/home" -- --quiet
if focus_main && wait_heard "For Help Press F1."; then
  type_line lat
  wait_heard "Latitude 0 degrees 0 minutes" &&
    pass "garbage settings: starts, latitude from garbage reads 0" ||
    fail "garbage settings: $(spoken | tail -2)"
  quit
  [[ "$rc" == 0 ]] && pass "garbage settings: ends normally" || fail "garbage settings: exit $rc"
else
  fail "garbage settings: did not start: $(tail -3 "$errfile")"
fi

nodac=(setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search)
probe=$work/probe
echo x >"$probe" && chmod 000 "$probe"
if [[ $(id -u) -ne 0 ]] && ! cat "$probe" >/dev/null 2>&1; then
  nodac=()  # an ordinary user is stopped by the permission bits anyway
fi
if "${nodac[@]}" cat "$probe" >/dev/null 2>&1 || ! "${nodac[@]}" true 2>/dev/null; then
  skip "unreadable settings file: no way to run without the file permission override"
else
  write_ini unreadable '[Settings]\nLatitude= 40.5\n[Startup]\nUseGMT=False\n'
  ini="$work/unreadable-cfg/Velmora Speaking Edition.ini"
  chmod 000 "$ini"
  start unreadable "$work/home" "${nodac[@]}" -- --quiet
  if focus_main && wait_heard "For Help Press F1."; then
    type_line lat
    wait_heard "Latitude 0 degrees 0 minutes" &&
      pass "unreadable settings: starts on the defaults" || fail "unreadable settings: $(spoken | tail -2)"
    type_line lat; type_line 12:30
    wait_heard "Latitude changed to 12 degrees 30 minutes" ||
      fail "unreadable settings: the latitude is not taken for the session"
    quit
    [[ "$rc" == 0 ]] && pass "unreadable settings: ends normally" || fail "unreadable settings: exit $rc"
    chmod 600 "$ini"
    [[ "$(cat "$ini")" == $'[Settings]\nLatitude= 40.5\n[Startup]\nUseGMT=False' ]] &&
      pass "unreadable settings: the file is left as it was" ||
      fail "unreadable settings: the file was changed: $(cat "$ini")"
  else
    fail "unreadable settings: did not start: $(tail -3 "$errfile")"
  fi
fi

# ---- mode files
mode_case() {  # name path
  local name=$1 path=$2
  write_ini "$name" "[Startup]\nModeFileName=$path\n"
  start "$name" "$work/home" -- --quiet
  local box=""
  for _ in $(seq 150); do
    box=$(xdotool search --onlyvisible --name 'FILE ERROR!' 2>/dev/null | head -1)
    [[ -n "$box" ]] && break
    sleep 0.1
  done
  if [[ -n "$box" ]]; then
    pass "$name: the FILE ERROR! box is shown"
    # Its text is spoken while it waits for its OK.
    wait_heard "Occurred Loading $path." && pass "$name: the box's text is spoken" ||
      fail "$name: the box's text is not spoken"
    # No window manager: the pointer over the box gives it the keyboard; Return is its OK.
    xdotool mousemove --window "$box" 20 20
    sleep 0.3
    xdotool key Return
  else
    fail "$name: no FILE ERROR! box"
  fi
  if focus_main && wait_heard "For Help Press F1."; then
    type_line m
    wait_heard "No modes loaded: the mode file " && pass "$name: greets and answers that no modes are loaded" ||
      fail "$name: no answer"
    quit
    [[ "$rc" == 0 ]] && pass "$name: ends normally" || fail "$name: exit $rc"
  else
    fail "$name: did not start after the box: $(tail -3 "$errfile")"
  fi
}
mkdir -p "$work/mode-folder"
mode_case mode-file-is-a-folder "$work/mode-folder"
head -c 10485760 /dev/urandom >"$work/big.jmf"
mode_case mode-file-10mb-binary "$work/big.jmf"

# ---- no speech engine: Qt's plug-in folder without its speech plug-ins
plugins=$(python3 -c 'import glob; print(sorted(glob.glob("/usr/lib/*/qt6/plugins"))[0])' 2>/dev/null)
if [[ -d "$plugins/platforms" ]]; then
  mkdir -p "$work/plugins"
  for d in "$plugins"/*; do
    [[ "$(basename "$d")" == texttospeech ]] || ln -s "$d" "$work/plugins/"
  done
  printf '[Paths]\nPlugins=%s\n' "$work/plugins" >"$work/prefix/bin/qt.conf"
  write_ini no-speech ''
  start no-speech "$work/home" --
  if focus_main && wait_heard "For Help Press F1." 30; then
    type_line vr
    wait_heard "Speech Rate" && pass "no speech engine: greets and answers" ||
      fail "no speech engine: no answer"
    quit
    [[ "$rc" == 0 ]] && pass "no speech engine: ends normally" || fail "no speech engine: exit $rc"
    silent=$(grep $'^silent\t' "$transcript" | cut -f2-)
    [[ "$silent" == *"no speech engine is installed"* ]] &&
      pass "no speech engine: the transcript says: $silent" ||
      fail "no speech engine: the transcript does not say so: $silent"
    echo "   (standard error: $(grep -c . "$errfile") lines)"
  else
    fail "no speech engine: did not start: $(tail -3 "$errfile")"
  fi
  rm -f "$work/prefix/bin/qt.conf"
else
  skip "no speech engine: Qt's plug-in folder not found"
fi

# ---- the JIS port already taken
# One process takes a free port and holds it: choosing a port first and binding it later
# would race with the other tests listening in parallel.
portfile="$work/jis-port"
python3 -c '
import random, socket, sys, time
# The setting is a 16-bit signed number, so the port is taken below 32768 (a port chosen
# by the kernel would be above it).
s = socket.socket()
for p in random.sample(range(20000, 32768), 12768):
    try:
        s.bind(("127.0.0.1", p))
        break
    except OSError:
        pass
s.listen(1)
with open(sys.argv[1] + ".tmp", "w") as f: f.write(str(s.getsockname()[1]))
import os; os.rename(sys.argv[1] + ".tmp", sys.argv[1])
time.sleep(120)' "$portfile" &
holder=$!
for _ in $(seq 1 100); do [[ -s "$portfile" ]] && break; sleep 0.05; done
port=$(cat "$portfile" 2>/dev/null || echo 0)
write_ini jis-taken "[Settings]\nRunJIS= 1\nJISIP=127.0.0.1\nJISPort= $port\n"
start jis-taken "$work/home" -- --quiet
if focus_main && wait_heard "For Help Press F1."; then
  type_line lat
  wait_heard "Latitude" && pass "JIS port taken: greets and answers" || fail "JIS port taken: no answer"
  wait_heard "Data server: port $port is in use; retrying every 30 seconds." &&
    pass "JIS port taken: the user hears it" || fail "JIS port taken: not spoken"
  quit
  [[ "$rc" == 0 ]] && pass "JIS port taken: ends normally" || fail "JIS port taken: exit $rc"
  grep -q "JIS server: cannot listen on 127.0.0.1:$port" "$errfile" &&
    pass "JIS port taken: standard error says: $(grep -m1 'JIS server' "$errfile")" ||
    fail "JIS port taken: nothing said: $(cat "$errfile")"
else
  fail "JIS port taken: did not start: $(tail -3 "$errfile")"
fi
kill "$holder" 2>/dev/null

echo "$passes passed, $fails failed, $skips skipped"
[[ $fails -gt 0 ]] && exit 1
[[ $passes -eq 0 ]] && exit 77
exit 0
