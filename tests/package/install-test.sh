#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a scratch prefix gives a working program: the files are where the
# desktop, man and the program itself look for them, and the installed program, run by an
# ordinary user with an empty home folder, finds its data files, gives the same answers as
# the build tree's program, and writes its report into the user's home folder (its own folder
# is not writable for that user).
# usage: install-test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
export LANG=C.UTF-8
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
fails=0 passes=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

tmp=$(mktemp -d); trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"; echo "FAIL: cmake --install $build"; exit 1
fi
exe=$prefix/bin/velmora
share=$prefix/share/velmora

# --- the files ---------------------------------------------------------------------------
check "program installed to bin/" test -x "$exe"
for f in UFMODES.JMF SpkHlp.txt PredictHlp.txt; do
  check "data file $f shipped in data/" test -f "$src/data/$f"
done
for f in "$src"/data/*; do
  [ -f "$f" ] || continue
  check "data file $(basename "$f") installed to share/velmora/" cmp -s "$f" "$share/$(basename "$f")"
done
entry=$prefix/share/applications/velmora.desktop
check "desktop entry installed" test -f "$entry"
exec_word=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
check "desktop entry's Exec ($exec_word) is the installed program" test -x "$prefix/bin/$exec_word"
check "desktop entry's Icon ($icon) is installed in the hicolor theme" \
  test -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
check "icon is well-formed SVG" python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.exit(0 if root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") else 1)' \
  "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
for size in 48 64 128; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
  check "icon installed as a ${size}x$size PNG" python3 -c '
import struct, sys
head = open(sys.argv[1], "rb").read(24)
ok = head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR"
sys.exit(0 if ok and struct.unpack(">II", head[16:24]) == (int(sys.argv[2]),) * 2 else 1)' "$png" "$size"
done
metainfo=$prefix/share/metainfo/org.velmora.velmora.metainfo.xml
check "AppStream description installed" test -f "$metainfo"
check "AppStream description is valid (appstreamcli validate --pedantic)" \
  appstreamcli validate --pedantic --no-net --no-color "$metainfo"
check "its launchable is the installed desktop entry" \
  grep -qF "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo"
check "each screenshot it names is in packaging/screenshots/ with the size it gives" python3 -c '
import os, struct, sys, xml.etree.ElementTree as ET
images = ET.parse(sys.argv[1]).getroot().findall("screenshots/screenshot/image")
ok = bool(images)
for image in images:
    path = os.path.join(sys.argv[2], os.path.basename(image.text.strip()))
    head = open(path, "rb").read(24) if os.path.exists(path) else b""
    size = struct.unpack(">II", head[16:24]) if len(head) == 24 else None
    ok = ok and size == (int(image.get("width")), int(image.get("height")))
sys.exit(0 if ok else 1)' "$metainfo" "$src/packaging/screenshots"
check "bash completion installed" test -f "$prefix/share/bash-completion/completions/velmora"
check "LICENSE is the full text of the GPL version 3" cmp -s "$src/LICENSE" /usr/share/common-licenses/GPL-3
doc=$prefix/share/doc/velmora
check "copyright file installed (DEP-5)" grep -qx \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright"
check "release notes installed as changelog.gz, in Debian's form" bash -c \
  "zcat '$doc/changelog.gz' | dpkg-parsechangelog -l - -S Version | grep -qx \"\$('$exe' --version | awk 'NR == 1 { print \$NF }')\""
check "README installed with the screen-reader guide, the mode file and the accuracy table" bash -c \
  "zcat '$doc/README.md.gz' | grep -q '^## With a screen reader' &&
   zcat '$doc/README.md.gz' | grep -q '^## Mode file' &&
   zcat '$doc/README.md.gz' | grep -q '^| CML III |'"
man_gz=$prefix/share/man/man1/velmora.1.gz
check "manual page installed compressed" gzip -t "$man_gz"
check "installed manual page renders" bash -c \
  "MANWIDTH=80 man -l '$man_gz' 2>/dev/null | grep -q '^NAME'"

# --- the installed program, run as an ordinary user --------------------------------------
home=$tmp/home work=$tmp/work
mkdir -p "$home" "$work" "$home-build"
if [ "$(id -u)" -eq 0 ]; then
  # root may write anywhere: run as nobody, for whom bin/ is not writable.
  chown 65534:65534 "$home" "$work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
  chmod a-w "$prefix/bin" "$share"
  as_user=()
fi
installed() {
  (cd "$work" && "${as_user[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" "$exe" "$@")
}
built() {
  (cd "$tmp" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home-build" "$build/app/velmora" "$@")
}
before=$(cd "$prefix" && find . | sort)

installed settings >"$tmp/settings.txt" 2>&1
check "velmora settings runs" test $? -eq 0
check "the settings file is in the empty home's configuration folder" \
  grep -qF "Settings file: $home/.config/velmora/" "$tmp/settings.txt"
check "ModeFileName defaults to the installed UFMODES.JMF" \
  grep -qE "^Startup +ModeFileName +\"$share/UFMODES.JMF\"" "$tmp/settings.txt"

sky=(sky --json --at 2026-12-18T03:12:00Z --lat 40.5 --lon 75)
installed "${sky[@]}" >"$tmp/sky.json" 2>"$tmp/sky.err"
check "velmora sky --json runs" test $? -eq 0
check "sky --json prints a JSON object with CML3 and IoPhase" python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
sys.exit(0 if isinstance(d.get("CML3"), float) and isinstance(d.get("IoPhase"), float) else 1)' \
  "$tmp/sky.json"
built "${sky[@]}" >"$tmp/sky-built.json" 2>&1
check "installed sky --json equals the build tree's" cmp "$tmp/sky.json" "$tmp/sky-built.json"

# The mode names of the installed mode file (first field of each record).
modes=$(python3 -c '
import csv, sys
for row in csv.reader(open(sys.argv[1], newline="")):
    if row and row[0].strip():
        print(row[0].strip())' "$share/UFMODES.JMF" 2>/dev/null)
check "the installed mode file names modes" test -n "$modes"
installed predict --date 2026-12-18 >"$tmp/predict.txt" 2>"$tmp/predict.err"
rc=$?
check "velmora predict --date 2026-12-18 runs" test $rc -eq 0
[ $rc -eq 0 ] || cat "$tmp/predict.err"
while IFS= read -r m; do
  [ -n "$m" ] || continue
  check "predict lists mode $m of the installed mode file" grep -qF -- "$m" "$tmp/predict.txt"
done <<<"$modes"
built predict --date 2026-12-18 >"$tmp/predict-built.txt" 2>&1
check "installed predict equals the build tree's" cmp "$tmp/predict.txt" "$tmp/predict-built.txt"
installed predict --date 2026-12-18 --json >"$tmp/predict.json" 2>&1
check "predict --json has a title row and one row per mode" python3 -c '
import json, sys
days = json.load(open(sys.argv[1]))
modes = [m for m in sys.argv[2].splitlines() if m]
rows = days[0]["rows"]
sys.exit(0 if days[0]["date"] == "2026-12-18" and [r[0] for r in rows[1:]] == modes else 1)' \
  "$tmp/predict.json" "$modes"

installed report --from 2026-12-18 --to 2026-12-19 >"$tmp/report.out" 2>&1
rc=$?
check "velmora report runs" test $rc -eq 0
[ $rc -eq 0 ] || cat "$tmp/report.out"
# No documents folder in the empty home: the report goes to the home folder.
check "the report is written into the home folder" test -s "$home/20261218JP.TXT"
check "the printed report path names the home folder" grep -qF "$home/20261218JP.TXT" "$tmp/report.out"
after=$(cd "$prefix" && find . | sort)
check "nothing was written into the installed folders" test "$before" = "$after"

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
