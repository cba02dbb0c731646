#!/usr/bin/python3
"""Runs the installed Orca (/usr/bin/orca) with the given arguments, writing each line of its
debug output to the file at once (Orca buffers it, so a check reading the file while Orca runs
would see nothing)."""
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
sys.argv = ["/usr/bin/orca"] + sys.argv[1:]
with open("/usr/bin/orca", encoding="utf-8") as f:
    code = compile(f.read(), "/usr/bin/orca", "exec")
exec(code, {"__name__": "__main__", "__file__": "/usr/bin/orca"})
