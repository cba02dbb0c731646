# SPDX-License-Identifier: GPL-3.0-or-later
"""`velmora console --quiet` on a running set clock (faketime) in a zone with daylight-saving
time: the moment is the clock's GMT reading across the change, and the zone only moves what
is shown as local time. Also a machine in GMT on which the user types another zone."""
import os
import re
import subprocess
import sys
import tempfile
import time

failures = []


def fail(what, expected=None, got=None):
    failures.append(what)
    print("FAIL: " + what)
    if expected is not None:
        print("  expected: %r" % (expected,))
        print("  got:      %r" % (got,))


def console(velmora, cfg, zone, start, lines_at):
    """Starts the console at local time `start` in `zone` on a running clock and writes each
    line of `lines_at` ([(seconds after the start, line)]) at its time; returns the lines
    printed."""
    env = dict(os.environ, LANG="C.UTF-8", TZ=zone, FAKETIME_DONT_FAKE_MONOTONIC="1")
    proc = subprocess.Popen(["faketime", start, velmora, "--config-dir", cfg, "console", "--quiet"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env)
    began = time.monotonic()
    for at, line in lines_at:
        time.sleep(max(0.0, at - (time.monotonic() - began)))
        proc.stdin.write((line + "\n").encode())
        proc.stdin.flush()
    out, err = proc.communicate(timeout=30)
    if proc.returncode != 0:
        fail("console in %s exits 0" % zone, 0, (proc.returncode, err.decode()))
    return out.decode().splitlines()


def current_time(lines):
    return [l for l in lines if "Current Time" in l]


def main():
    velmora = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="velmora-clock-zone-") as cfg:
        # 01:59:58 Eastern Standard Time = 06:59:58 GMT; two seconds later the zone is
        # daylight time (03:00 local) and GMT goes on: 07:00:02 after four seconds.
        lines = console(velmora, cfg, "America/New_York", "2026-03-08 01:59:58",
                        [(0.0, "T"), (4.5, "T"), (5.0, "Q")])
        times = current_time(lines)
        if len(times) != 2:
            fail("two time replies across the spring change", 2, lines)
        else:
            for reply, pattern in zip(times, [r"03/08/2026 06:59:5\d GMT$|03/08/2026 07:00:0[0-1] GMT$",
                                              r"03/08/2026 07:00:0[2-9] GMT$"]):
                if not re.search(pattern, reply):
                    fail("GMT across the spring change", pattern, reply)
        # The autumn change: 01:59:58 EDT = 05:59:58 GMT, then 01:00:02 EST = 06:00:02 GMT.
        lines = console(velmora, cfg, "America/New_York", "2026-11-01 01:59:58 EDT",
                        [(4.5, "T"), (5.0, "Q")])
        times = current_time(lines)
        if len(times) != 1 or not re.search(r"11/01/2026 06:00:0[2-9] GMT$", times[0]):
            fail("GMT across the autumn change", "11/01/2026 06:00:02..09", times)
        # A machine in GMT: a typed zone five hours west moves nothing but local times.
        lines = console(velmora, cfg, "UTC", "2026-12-18 21:28:21",
                        [(0.0, "TZ"), (0.1, "-5"), (1.6, "T"), (1.7, "Q")])
        times = current_time(lines)
        if len(times) != 1 or not re.search(r"12/18/2026 21:28:2\d GMT$", times[0]):
            fail("a typed zone does not move the clock", "12/18/2026 21:28:2x", times)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("clock and zone: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
