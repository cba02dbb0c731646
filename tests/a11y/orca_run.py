#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the installed Orca (/usr/bin/orca) with the given arguments, writing each line of its
debug output to the file at once (Orca buffers it, so a check reading the file while Orca runs
would see nothing).

Orca looks for other Orca processes of the same user on the whole machine, by the process name
"orca": with --replace it kills them, without it refuses to start. A check's Orca lives in its
own private session and must neither end nor wait for another one (a user's, another check's
running beside it): here it sees no other Orca, and it keeps the interpreter's process name, so
that another Orca started with --replace does not take it for one of its own."""
import sys

import orca.debug as debug

_println = debug.println


def println_flushed(*args, **kwargs):
    _println(*args, **kwargs)
    if debug.debugFile is not None:
        try:
            debug.debugFile.flush()
        except (OSError, ValueError):
            pass


debug.println = println_flushed
sys.argv = ["/usr/bin/orca"] + [a for a in sys.argv[1:] if a not in ("-r", "--replace")]
with open("/usr/bin/orca", encoding="utf-8") as f:
    code = compile(f.read(), "/usr/bin/orca", "exec")
launcher = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
exec(code, launcher)
launcher["otherOrcas"] = lambda: []
launcher["setProcessName"] = lambda name: None
sys.exit(launcher["main"]())
