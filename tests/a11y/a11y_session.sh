#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A program's accessibility tree as a screen reader sees it, in a private session (session.sh):
# starts BIN with its arguments, waits for its window, gives it the keyboard, prints the tree
# (a11y_tree.py) and then, with A11Y_TABS=N, the focus after each of N Tab presses as
# "TAB n: FOCUS: role | "name" | "description"".
#   a11y_session.sh BIN [ARGS...]
# Settings: A11Y_APP_NAME (part of the application's accessible name; default BIN's name),
# A11Y_TREE_ARGS (e.g. --fail-on-unnamed), A11Y_TABS, A11Y_WINDOW (title, a regular expression,
# of the window to give the keyboard; default: any of the program's), A11Y_SETTLE (seconds after the window
# appears, default 2). Exit status that of the tree (1: unnamed controls with
# --fail-on-unnamed), 2 when no window appeared, 77 when a tool is missing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=${1:?usage: $0 BIN [ARGS...]}
shift
# shellcheck source=session.sh
. "$here/session.sh"
session_need Xvfb dbus-daemon xdotool
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed"; SESSION_STATUS=77; exit 77; }
name=${A11Y_APP_NAME:-$(basename "$bin")}
session_start 1
session_program "$bin" "$@"
tree "$name" --wait 30 --focus >/dev/null || { SESSION_STATUS=2; exit 2; }
session_window "${A11Y_WINDOW:-}"
sleep "${A11Y_SETTLE:-2}"
# shellcheck disable=SC2086
tree "$name" ${A11Y_TREE_ARGS:-}
status=$?
previous=$(tree "$name" --focus)
for (( t=1; t<=${A11Y_TABS:-0}; t++ )); do
    # Another window of the program may have taken the keyboard meanwhile (it opened late).
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ] || xdotool windowfocus --sync "$WINDOW" 2>/dev/null
    xdotool key Tab
    # The focus moves through the event loops of the program and the bus: on a loaded
    # machine that takes a while, so a focus that has not moved yet is asked again.
    for _ in $(seq 20); do
        sleep 0.2
        now=$(tree "$name" --focus)
        [ "$now" != "$previous" ] && break
    done
    echo "TAB $t: $now"
    previous=$now
done
SESSION_STATUS=0
exit $status
