#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user whose locale is Turkish (tr_TR, built into a private folder), where the C library's
# capital of "i" is not "I": command words typed in small letters are still the commands.
#   turkish_locale_test.sh PATH/TO/velmora
# Exits 77 (skipped) when the locale cannot be built (package locales missing).
set -u
velmora=$(realpath "$1")
work=$(mktemp -d /tmp/velmora-turkish.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/locale" "$work/cwd"
localedef -i tr_TR -f UTF-8 "$work/locale/tr_TR.UTF-8" >/dev/null 2>&1 ||
  { echo "tr_TR.UTF-8 cannot be built here: skipped"; exit 77; }
cd "$work/cwd" || exit 1
out=$(printf 'ji\nj\ni\nfix\nrealtime\nP\ni\nni\nN\nq\n' |
  LOCPATH="$work/locale" LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8 timeout 60 "$velmora" \
    --config-dir "$work/cfg" console --quiet 2>"$work/err")
fails=0
check() {  # name expected got
  if [[ "$2" == "$3" ]]; then echo "ok: $1"; else
    echo "FAIL: $1"; echo "  expected: $2"; echo "  got:      $3"; fails=$((fails + 1)); fi
}
# The clock runs, so the values and times differ from run to run: the forms are compared. The
# activity alert ("Possible Activity: ..." when a mode begins or ends, at start-up too) comes
# whenever the real clock says so, between any two replies: it is left out.
mapfile -t lines < <(printf '%s\n' "$out" |
  grep -v '^ \|^Predicted events\|^Io-\|^Non-Io\|^Possible Activity')
check "welcome" "Welcome to Velmora Speech Edition. For Help type HELP." "${lines[0]:-}"
check "ji is the Io phase" "yes" "$([[ ${lines[1]:-} =~ ^Io\ Phase:\ [0-9]{1,3}\.[0-9]{2}$ ]] && echo yes)"
check "j is the Jupiter menu" "Jupiter Menu" "${lines[2]:-}"
check "i in the Jupiter menu is the Io phase" "$(sed 's/[0-9]/9/g' <<<"${lines[1]:-}")" \
  "$(sed 's/[0-9]/9/g' <<<"${lines[3]:-}")"
check "fix" "yes" "$([[ ${lines[4]:-} =~ ^Fixed\ Time\ Mode\.\ \ Current\ Time\ [0-9/]{10}\ [0-9:]{8}\ GMT$ ]] && echo yes)"
check "realtime" "yes" "$([[ ${lines[5]:-} =~ ^Real\ Time\ Mode\.\ \ Current\ Time\ [0-9/]{10}\ [0-9:]{8}\ GMT$ ]] && echo yes)"
check "P" "Prediction Moded Entered.  Type HELP for Prediction Mode Help." "${lines[6]:-}"
check "prediction i" "'I' 'O' related storms only will be predicted." "${lines[7]:-}"
check "prediction ni" "All storms will be predicted." "${lines[8]:-}"
check "N" "Normal Mode Resumed. " "${lines[9]:-}"
check "nothing unrecognised" "" "$(printf '%s\n' "$out" | grep 'not recognized')"
echo "$((11 - fails)) passed, $fails failed"
[[ $fails -eq 0 ]]
