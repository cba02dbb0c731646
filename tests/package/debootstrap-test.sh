#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package into a fresh Debian 12 (bookworm) root and checks it there, as a
# user who installs it with apt receives it:
#   1. debootstrap a minimal bookworm root in a scratch folder (from the Debian mirror that
#      this machine's apt already uses, read from /etc/apt/sources.list*);
#   2. apt-get install ./velmora_*.deb inside it (chroot): dependencies and recommendations
#      come from the archive;
#   3. as an ordinary user with an empty home folder, from the installed location:
#      velmora settings (the data folder is /usr/share/velmora), velmora sky --json,
#      velmora predict --date 2026-12-18 (the installed mode file's modes are listed) and
#      velmora report (written into the working folder, nothing into /usr);
#   4. the window: velmora --transcript FILE on an X server (Xvfb on this machine; the chroot
#      shares its abstract X socket), which must greet; then Q and Enter close it;
#   5. the command line's conventions there: velmora --version, velmora sky --help, the bash
#      completion found by bash-completion's loader and man velmora (bash-completion and
#      man-db installed for them, after the check that the program wrote nothing into /usr);
#   6. apt-get purge velmora removes every file the package brought.
#
# usage: tests/package/debootstrap-test.sh [--build DIR | --deb FILE] [--keep]
#   --build DIR  build and run cpack in the build folder DIR first, and test its package
#   --deb FILE   test FILE (default: the velmora_*.deb in ${BUILD_DIR:-build}/)
#   --keep       keep the root file system (printed at the end) instead of removing it
# environment:
#   VELMORA_DEBOOTSTRAP_CACHE=DIR  keep the downloaded .deb files in DIR between runs
#   VELMORA_GREETING_TIMEOUT=S     seconds to wait for the greeting (default 120)
# Needs root, debootstrap, Xvfb, xdotool, python3 and the Debian archive. Takes minutes.
# Everything mounted is unmounted on exit; everything started is ended by its PID.
# shellcheck disable=SC2317  # functions run from the EXIT trap
set -uo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
t_start=$(date +%s)

deb="" build="" keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --deb) deb=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--build DIR | --deb FILE] [--keep]" >&2; exit 64 ;;
  esac
done

log() { echo "[$(( $(date +%s) - t_start ))s] $*"; }
die() { echo "debootstrap-test: $*" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap and chroot)"
for tool in debootstrap chroot Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || die "$tool is not installed (deps/debian-packages.txt)"
done

if [ -n "$build" ]; then
  # Build in parallel first: CPack's own build step runs one job at a time.
  cmake --build "$build" -j "$(nproc)" >"$build/cpack.log" 2>&1 ||
    die "the build failed in $build (see $build/cpack.log)"
  (cd "$build" && rm -f velmora_*.deb && cpack -G DEB >>cpack.log 2>&1) ||
    die "cpack failed in $build (see $build/cpack.log)"
  deb=$(ls -1 "$build"/velmora_*.deb)
elif [ -z "$deb" ]; then
  deb=$(ls -1t "${BUILD_DIR:-$here/build}"/velmora_*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || die "no velmora_*.deb in ${BUILD_DIR:-$here/build}: run bash scripts/package.sh"
fi
[ -f "$deb" ] || die "no package $deb"
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
log "package $deb ($(stat -c %s "$deb") bytes)"

# --- the Debian mirror apt uses here ------------------------------------------------------
# Prints "URI SUITE" for every deb entry of a bookworm suite, in one-line and deb822 form.
debian_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $2, $3 }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
                           for (u in uris) for (s in suites) print uris[u], suites[s]
                         types = ""; enabled = ""; delete uris; delete suites }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/:$/, "", key); $1 = "" ; sub(/^ +/, "") }
      key == "types" { types = $0 }
      key == "enabled" { enabled = tolower($0) }
      key == "uris" { n = split($0, a, " "); for (i = 1; i <= n; i++) uris[i] = a[i] }
      key == "suites" { n = split($0, a, " "); for (i = 1; i <= n; i++) suites[i] = a[i] }
      END { flush() }' "$f"
  done
}
entries=$(debian_entries | awk '$2 ~ /^bookworm(-updates|-security|\/updates)?$/' | sort -u)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || die "no bookworm entry in /etc/apt/sources.list*"
log "Debian mirror from this machine's apt sources: $mirror"

# --- scratch root, mounts, processes, and their clean-up ----------------------------------
root=$(mktemp -d /var/tmp/velmora-root.XXXXXX)
chmod 755 "$root"
work=$(mktemp -d /tmp/velmora-debootstrap.XXXXXX)
mounted=()   # mount points under $root, in mount order
pids=()      # processes started here outside the root (Xvfb)

inside_root_pids() { # processes whose root directory is the scratch root
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
  done
}
cleanup() {
  local i p
  for p in $(inside_root_pids); do kill -TERM "$p" 2>/dev/null; done
  sleep 1
  for p in $(inside_root_pids); do kill -KILL "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  for (( i=${#mounted[@]}-1; i>=0; i-- )); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" 2>/dev/null
  done
  # Remove the root only when nothing is mounted below it any more.
  if grep -qF " $root/" /proc/self/mountinfo; then
    echo "debootstrap-test: still mounted below $root; not removed" >&2
  elif [ $keep -eq 1 ]; then
    echo "root file system kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  if [ "${fails:-0}" -ne 0 ] || [ "${status_ok:-0}" -ne 1 ]; then
    echo "logs kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mount_in_root() { # mount_in_root TARGET mount-arguments...
  local target=$root/$1; shift
  mkdir -p "$target"
  mount "$@" "$target" || die "mount $* $target failed"
  mounted+=("$target")
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

# --- 1. a fresh bookworm root --------------------------------------------------------------
cache_args=()
if [ -n "${VELMORA_DEBOOTSTRAP_CACHE:-}" ]; then
  mkdir -p "$VELMORA_DEBOOTSTRAP_CACHE/debootstrap" "$VELMORA_DEBOOTSTRAP_CACHE/apt"
  cache_args=(--cache-dir="$(cd "$VELMORA_DEBOOTSTRAP_CACHE/debootstrap" && pwd)")
fi
log "debootstrap --variant=minbase bookworm $root"
t0=$(date +%s)
if ! debootstrap --variant=minbase "${cache_args[@]}" bookworm "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1; then
  tail -20 "$work/debootstrap.log"; die "debootstrap failed"
fi
t_debootstrap=$(( $(date +%s) - t0 ))
log "base system ready in ${t_debootstrap}s ($(in_root dpkg-query -W -f='.\n' | wc -l) packages)"

# apt sources of the new root: the Debian entries of this machine, main only.
awk '{ print "deb", $1, $2, "main" }' <<<"$entries" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Services are not started inside a chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"; chmod 755 "$root/usr/sbin/policy-rc.d"
# The program finds itself through /proc/self/exe; dpkg's scripts use /proc too.
mount_in_root proc -t proc proc
if [ -n "${VELMORA_DEBOOTSTRAP_CACHE:-}" ]; then
  mount_in_root var/cache/apt/archives --bind "$VELMORA_DEBOOTSTRAP_CACHE/apt"
fi

# --- 2. apt-get install ./velmora_*.deb -----------------------------------------------------
t0=$(date +%s)
in_root apt-get update >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log"; die "apt-get update failed"; }
before_pkgs=$(in_root dpkg-query -W -f='${Package}\n' | sort)
cp "$deb" "$root/tmp/" && chmod 644 "$root/tmp/$(basename "$deb")"
log "apt-get install ./$(basename "$deb")"
in_root sh -c "cd /tmp && apt-get install -y -o Dpkg::Use-Pty=0 ./$(basename "$deb")" >"$work/apt-install.log" 2>&1
install_rc=$?
t_install=$(( $(date +%s) - t0 ))
after_pkgs=$(in_root dpkg-query -W -f='${Package}\n' | sort)
added=$(comm -13 <(echo "$before_pkgs") <(echo "$after_pkgs") | wc -l)
log "installed in ${t_install}s: $added packages added (velmora, its dependencies and recommendations)"

# --- checks ----------------------------------------------------------------------------------
fails=0 passes=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

check "apt-get install ./$(basename "$deb") succeeds" test $install_rc -eq 0
[ $install_rc -eq 0 ] || tail -30 "$work/apt-install.log"
grep -E '^(E:|W:|dpkg: error)' "$work/apt-install.log"
check "apt reported no error" bash -c "! grep -qE '^(E:|dpkg: error)' '$work/apt-install.log'"
check "velmora is installed" bash -c \
  "[ \"\$(chroot '$root' dpkg-query -W -f='\${Status}' velmora 2>/dev/null)\" = 'install ok installed' ]"
for p in qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng; do
  check "$p came with it" grep -qx "$p" <<<"$after_pkgs"
done
check "nothing is left broken (apt-get check)" in_root apt-get check -qq
check "velmora is found on PATH at /usr/bin/velmora" \
  test "$(in_root sh -c 'command -v velmora')" = /usr/bin/velmora

# An ordinary user with an empty home folder (no skeleton files).
in_root useradd --uid 4242 --user-group --no-create-home --home-dir /home/observer \
  --shell /bin/sh observer
mkdir -p "$root/home/observer" && chown 4242:4242 "$root/home/observer" && chmod 700 "$root/home/observer"
check "the home folder starts empty" test -z "$(ls -A "$root/home/observer")"
as_user() { # as_user COMMAND...: run in the root as observer, in the home folder
  chroot --userspec=observer:observer "$root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
    HOME=/home/observer ${DISPLAY_FOR_USER:+DISPLAY=$DISPLAY_FOR_USER} \
    sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}
usr_before=$(cd "$root/usr" && find . -newer "$root/tmp/$(basename "$deb")" | sort)

as_user velmora settings >"$work/settings.txt" 2>&1
check "velmora settings runs" test $? -eq 0
check "the data folder is /usr/share/velmora (ModeFileName default)" \
  grep -qE '^Startup +ModeFileName +"/usr/share/velmora/UFMODES.JMF"' "$work/settings.txt"
check "the settings file is in the user's configuration folder" \
  grep -qF 'Settings file: /home/observer/.config/velmora/' "$work/settings.txt"

as_user velmora sky --json >"$work/sky.json" 2>"$work/sky.err"
check "velmora sky --json runs" test $? -eq 0
check "sky --json prints a JSON object with CML3 and IoPhase" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
sys.exit(0 if isinstance(d.get("CML3"), float) and isinstance(d.get("IoPhase"), float) else 1)' \
  "$work/sky.json"

modes=$(python3 -c '
import csv, sys
for row in csv.reader(open(sys.argv[1], newline="")):
    if row and row[0].strip():
        print(row[0].strip())' "$root/usr/share/velmora/UFMODES.JMF" 2>/dev/null)
check "the installed mode file names modes" test -n "$modes"
as_user velmora predict --date 2026-12-18 >"$work/predict.txt" 2>"$work/predict.err"
rc=$?
check "velmora predict --date 2026-12-18 runs" test $rc -eq 0
[ $rc -eq 0 ] || cat "$work/predict.err"
while IFS= read -r m; do
  [ -n "$m" ] || continue
  check "predict lists mode $m of the installed mode file" grep -qF -- "$m" "$work/predict.txt"
done <<<"$modes"
sed 's/^/    /' "$work/predict.txt"

as_user velmora report --from 2026-12-18 --to 2026-12-19 >"$work/report.out" 2>&1
rc=$?
check "velmora report runs" test $rc -eq 0
[ $rc -eq 0 ] || cat "$work/report.out"
check "the report is written into the working folder" test -s "$root/home/observer/20261218JP.TXT"
check "the printed path names it" grep -qF /home/observer/20261218JP.TXT "$work/report.out"

# The help file is found where it was installed: HELP reads its lines in order.
printf 'HELP\nQ\n' | as_user velmora console --quiet >"$work/help.out" 2>"$work/help.err"
check "velmora console --quiet reads HELP and ends" test $? -eq 0
check "HELP reads the installed help file's lines" python3 -c '
import re, sys
text = open(sys.argv[1], encoding="latin-1", newline="").read()
want = [l for l in re.split(r"\r?\n", text) if len(l) > 2 and not l.startswith("\\\\")]
# Welcome and closing lines aside, and an alert line a mode active now may bring.
got = [l for l in open(sys.argv[2], encoding="utf-8").read().splitlines()[1:-1]
       if not l.startswith("Possible Activity")]
sys.exit(0 if want and got == want else 1)' "$root/usr/share/velmora/SpkHlp.txt" "$work/help.out"

# --- the window, on an X server of this machine ---------------------------------------------
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ -s "$work/display" ]; then
  DISPLAY_FOR_USER=":$(head -1 "$work/display")"
  transcript=/home/observer/transcript.txt
  t0=$(date +%s)
  as_user velmora --transcript "$transcript" >"$work/window.log" 2>&1 &
  app=$!
  greeting="Welcome to Velmora Speech Edition. For Help Press F1."
  greeted=0
  for _ in $(seq $(( ${VELMORA_GREETING_TIMEOUT:-120} * 4 ))); do
    grep -qF "$greeting" "$root$transcript" 2>/dev/null && { greeted=1; break; }
    kill -0 $app 2>/dev/null || break
    sleep 0.25
  done
  t_greet=$(( $(date +%s) - t0 ))
  check "the window starts and greets (transcript, ${t_greet}s)" test $greeted -eq 1
  if [ $greeted -eq 0 ]; then
    echo "--- window output"; cat "$work/window.log"
    echo "--- transcript"; cat "$root$transcript" 2>/dev/null
  fi
  # Q and Enter in the command box close the window.
  export DISPLAY=$DISPLAY_FOR_USER
  win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Velmora' 2>/dev/null | head -1)
  if [ -n "$win" ] && [ $greeted -eq 1 ]; then
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.5
    xdotool type --delay 50 q && xdotool key Return
  fi
  closed=0
  for _ in $(seq 120); do kill -0 $app 2>/dev/null || { closed=1; break; }; sleep 0.25; done
  check "Q and Enter close the window" test $closed -eq 1
  check "the closing sentence is in the transcript" \
    grep -qF "Velmora Speech Edition Closing." "$root$transcript"
  unset DISPLAY
  sed 's/^/    transcript: /' "$root$transcript" 2>/dev/null | head -20
else
  fail "Xvfb did not start"
fi

usr_after=$(cd "$root/usr" && find . -newer "$root/tmp/$(basename "$deb")" | sort)
check "nothing was written into /usr while the program ran" test "$usr_before" = "$usr_after"

# --- the command line's conventions, as installed ----------------------------------------
as_user velmora --version >"$work/version.txt" 2>&1
check "velmora --version runs" test $? -eq 0
check "--version names the packaged version" \
  grep -qx "velmora (Velmora Speaking Edition) $(dpkg-deb -f "$deb" Version)" "$work/version.txt"
as_user velmora sky --help >"$work/sky-help.txt" 2>&1
check "velmora sky --help runs" test $? -eq 0
check "sky --help gives the synopsis, the options and an example" bash -c \
  "grep -q '^usage: velmora \[--config-dir DIR\] sky ' '$work/sky-help.txt' &&
   grep -q '^  --at TIME ' '$work/sky-help.txt' && grep -q '^Example:' '$work/sky-help.txt'"
# What the user would add for man and completion (the package only suggests bash-completion).
in_root apt-get install -y -o Dpkg::Use-Pty=0 man-db bash-completion >"$work/apt-extra.log" 2>&1
check "man-db and bash-completion install" test $? -eq 0
as_user bash --norc --noprofile -c '
  . /usr/share/bash-completion/bash_completion
  _completion_loader velmora
  complete -p velmora >/dev/null || exit 1
  COMP_WORDS=(velmora sk); COMP_CWORD=1; COMP_LINE="velmora sk"; COMP_POINT=10
  _velmora; echo "${COMPREPLY[*]}"
  COMP_WORDS=(velmora settings set Startup Mode); COMP_CWORD=4
  COMP_LINE="velmora settings set Startup Mode"; COMP_POINT=${#COMP_LINE}
  _velmora; echo "${COMPREPLY[*]}"' >"$work/completion.txt" 2>&1
check "bash-completion's loader finds the completion; it completes sk and a settings key" \
  test "$(cat "$work/completion.txt")" = "$(printf 'sky\nModeFileName')"
as_user env MANWIDTH=80 man velmora >"$work/man.txt" 2>"$work/man.err"
check "man velmora shows the page" bash -c "grep -q '^NAME' '$work/man.txt' && grep -q '^OPTIONS' '$work/man.txt'"
[ -s "$work/man.err" ] && sed 's/^/    man: /' "$work/man.err"

# --- removal ----------------------------------------------------------------------------------
in_root dpkg-query -L velmora >"$work/files.txt" 2>/dev/null
in_root apt-get purge -y -o Dpkg::Use-Pty=0 velmora >"$work/apt-purge.log" 2>&1
check "apt-get purge velmora succeeds" test $? -eq 0
check "velmora is no longer installed" bash -c \
  "! chroot '$root' dpkg-query -W -f='\${Status}' velmora 2>/dev/null | grep -q 'installed'"
left=$(while IFS= read -r f; do
  [ -e "$root$f" ] && [ ! -d "$root$f" ] && echo "$f"
done <"$work/files.txt")
check "no file of the package is left ($(wc -l <"$work/files.txt") listed)" test -z "$left"
[ -z "$left" ] || echo "$left" | sed 's/^/    left: /'
check "its folders are gone (/usr/share/velmora, /usr/share/doc/velmora)" bash -c \
  "[ ! -e '$root/usr/share/velmora' ] && [ ! -e '$root/usr/share/doc/velmora' ]"

t_total=$(( $(date +%s) - t_start ))
echo "timings: debootstrap ${t_debootstrap}s, package install ${t_install}s, total ${t_total}s"
echo "$passes passed, $fails failed"
[ $fails -eq 0 ] && status_ok=1
[ $fails -eq 0 ]
