#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user whose locale writes decimals with a comma (de_DE here, built into a private folder):
# typed values keep their fractions, replies and the settings file use ".", as everywhere.
#   comma_locale_test.sh PATH/TO/velmora
# Exits 77 (skipped) when the locale cannot be built (package locales missing).
set -u
velmora=$1
work=$(mktemp -d /tmp/velmora-comma.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >/dev/null 2>&1 ||
  { echo "de_DE.UTF-8 cannot be built here: skipped"; exit 77; }
fails=0
check() {  # name expected got
  if [[ "$2" == "$3" ]]; then echo "ok: $1"; else
    echo "FAIL: $1"; echo "  expected: $2"; echo "  got:      $3"; fails=$((fails + 1)); fi
}
cfg=$work/cfg
"$velmora" --config-dir "$cfg" settings set Settings Latitude " 40.5" >/dev/null
"$velmora" --config-dir "$cfg" settings set Settings Longitude " 81.5" >/dev/null
out=$(printf 'LAT\nLNG\nLAT\n12.75\nLAT\nTZ\n5.5\nTZ\nQ\n' |
  LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 timeout 60 "$velmora" \
    --config-dir "$cfg" console --quiet 2>"$work/err")
# The welcome and closing lines are the console's own; the replies in between are compared.
replies=$(printf '%s\n' "$out" | sed -n '/^Latitude\|^Longitude\|^Time Zone/p')
check "replies keep their fractions" \
  "Latitude 40 degrees 30 minutes North
Longitude 81 degrees 30 minutes West
Latitude 40 degrees 30 minutes North
Latitude changed to 12 degrees 45 minutes North
Latitude 12 degrees 45 minutes North
Time Zone  0
Time Zone changed to 5.5
Time Zone  5.5" "$replies"
ini=$(find "$cfg" -name '*.ini' | head -1)
check "stored with a point" 'Latitude=" 12.75"' "$(grep -m1 '^Latitude=' "$ini")"
echo "$((2 - fails)) passed, $fails failed"
[[ $fails -eq 0 ]]
