# SPDX-License-Identifier: GPL-3.0-or-later
# Ending a process together with everything it started, for the checks that start real
# programs (X servers, the speech daemon, the program, a screen reader). Sourced.
#   process_tree_end PID: TERM to PID and its descendants, KILL to those left after 3 s, then
#   reaped when PID is a child of this shell.

process_tree_below() { # PIDs below $1, deepest first
    local c
    for c in $(ps -o pid= --ppid "$1" 2>/dev/null); do process_tree_below "$c"; echo "$c"; done
}

process_tree_end() {
    local p all alive
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
    all="$(process_tree_below "$1") $1"
    for p in $all; do kill -TERM "$p" 2>/dev/null; done
    for _ in $(seq 30); do
        alive=0
        for p in $all; do
            # A zombie has ended; only its parent's wait is missing.
            if kill -0 "$p" 2>/dev/null && [ "$(ps -o stat= -p "$p" 2>/dev/null | cut -c1)" != Z ]; then
                alive=1
            fi
        done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    for p in $all; do kill -0 "$p" 2>/dev/null && kill -KILL "$p" 2>/dev/null; done
    wait "$1" 2>/dev/null
    return 0
}
