#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion: sourced into bash with Debian's bash-completion, each line below is
# completed as bash would (COMP_WORDS split at the word breaks, the function called, its
# COMPREPLY compared whole, sorted), with the real program answering.
# usage: completion-test.sh COMPLETION_FILE VELMORA_BINARY
set -uo pipefail
export LANG=C.UTF-8
completion=$(realpath "$1") velmora=$(realpath "$2")
main=/usr/share/bash-completion/bash_completion
if [ ! -f "$main" ]; then
  echo "FAIL: $main is missing (package bash-completion, deps/debian-packages.txt)"; exit 1
fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/sub folder" "$work/files/reports" "$work/config"
touch "$work/files/modes.jmf" "$work/files/march.ics"

bash --norc --noprofile <<SCRIPT
set +u
cd "$work/files"
. "$main"
. "$completion"
fails=0
# expect "LINE" "EXPECTED (sorted, one space between)"
expect() {
  local line=\$1 want=\$2 got
  # Split as readline does: at blanks, and "=" as a word of its own.
  read -r -a COMP_WORDS <<<"\${line//=/ = }"
  [[ \$line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]="$velmora"
  COMP_CWORD=\$(( \${#COMP_WORDS[@]} - 1 ))
  COMP_LINE="$velmora\${line#velmora}"
  COMP_POINT=\${#COMP_LINE}
  COMPREPLY=()
  _velmora
  [ -n "\${DEBUG_COMPLETION:-}" ] && declare -p COMP_WORDS words config 2>&1
  got=\$(printf '%s\n' "\${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ \$got == "\$want" ]]; then
    echo "ok: '\$line'"
  else
    echo "FAIL: '\$line'"; echo "  expected: \$want"; echo "  got:      \$got"; fails=\$((fails + 1))
  fi
}
complete -p velmora >/dev/null 2>&1 || { echo "FAIL: no completion registered for velmora"; fails=\$((fails + 1)); }

expect "velmora " "console help next predict report settings sky tonight watch"
expect "velmora sk" "sky"
expect "velmora --ver" "--version"
expect "velmora --" "--config-dir --help --quiet --site --transcript --version"
expect "velmora sky --" "--at --config-dir --help --json --lat --lon --model --modes --site --tz"
expect "velmora predict --d" "--date --days"
expect "velmora report --no" "--no-header --no-none"
expect "velmora next --at 2026-12-19T05:00:00Z --c" "--config-dir --count"
expect "velmora console --" "--config-dir --help --model --quiet --site --transcript"
expect "velmora help pr" "predict"
expect "velmora help sky " ""
# Values: files after FILE, folders after DIR, nothing for the others.
expect "velmora sky --modes " "march.ics modes.jmf reports sub folder"
expect "velmora sky --modes=m" "march.ics modes.jmf"
expect "velmora report --out " "reports sub folder"
expect "velmora --config-dir " "reports sub folder"
expect "velmora sky --at " ""
expect "velmora predict --days=" ""
# Settings: the word set, then the sections and keys the program lists.
expect "velmora settings " "--help set"
expect "velmora settings set " "Settings Startup"
expect "velmora settings set Startup Mode" "ModeFileName"
expect "velmora --config-dir $work/config settings set settings Latit" "Latitude"
expect "velmora settings set Settings Latitude " ""
exit \$fails
SCRIPT
rc=$?
[ $rc -eq 0 ] && echo "ok: every line completes as expected" || echo "$rc failed"
exit $rc
