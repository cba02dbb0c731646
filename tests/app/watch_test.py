#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`velmora watch` on a running set clock (faketime): the first storm of a day begins three
seconds after the start; the watch prints its line and runs the program of --exec (storm_probe)
with the storm in its environment and its arguments as given; SIGTERM ends it cleanly. Started
inside a storm, it prints the storm as running at start and reports a program that fails;
SIGINT ends it cleanly. Wrong command lines are refused before anything runs.

    watch_test.py PATH/TO/velmora PATH/TO/storm_probe
"""
import datetime
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

failures = []
SITE = ["--lat", "29.6", "--lon", "81.5", "--jup-min", "-90", "--sun-max", "90"]


def fail(what, expected=None, got=None):
    failures.append(what)
    print("FAIL: " + what)
    if expected is not None or got is not None:
        print("  expected: %r" % (expected,))
        print("  got:      %r" % (got,))


def env():
    return dict(os.environ, LANG="C.UTF-8", TZ="UTC")


def first_storm(velmora, cfg):
    out = subprocess.run([velmora, "--config-dir", cfg, "next", "--at", "2027-01-08T01:00:00Z",
                          "--count", "1", "--json"] + SITE, env=env(), capture_output=True,
                         timeout=60, check=True)
    return json.loads(out.stdout)[0]


def child_of(pid, program):
    """The program faketime started (faketime runs it as its child). faketime first reads its
    start time through a shell and date(1), which are its children for a moment too: the child
    is the one whose first argument is `program`."""
    for _ in range(200):
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                kids = [int(k) for k in f.read().split()]
        except OSError:
            kids = []
        for kid in kids:
            try:
                with open("/proc/%d/cmdline" % kid, "rb") as f:
                    argv0 = f.read().split(b"\0")[0].decode()
            except OSError:
                continue
            if argv0 == program:
                return kid
        time.sleep(0.05)
    return None


def watch(velmora, cfg, start, program, stop_signal, wait_for, seconds=20):
    """Starts the watch at `start` (UTC) on a running clock, waits until its standard output
    holds `wait_for` (or `seconds` pass), then sends `stop_signal`; returns (exit code, stdout
    lines, stderr lines)."""
    proc = subprocess.Popen(["faketime", start, velmora, "--config-dir", cfg, "watch"] + SITE +
                            ["--exec"] + program, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env())
    os.set_blocking(proc.stdout.fileno(), False)
    child = child_of(proc.pid, velmora)
    seen = b""
    began = time.monotonic()
    while time.monotonic() - began < seconds and wait_for.encode() not in seen:
        chunk = proc.stdout.read()
        if chunk:
            seen += chunk
        time.sleep(0.1)
    if child is not None:
        os.kill(child, stop_signal)
    os.set_blocking(proc.stdout.fileno(), True)
    rest, err = proc.communicate(timeout=20)
    # The watch itself has ended (not only faketime).
    if child is not None and os.path.exists("/proc/%d" % child):
        time.sleep(1)
        if os.path.exists("/proc/%d" % child):
            fail("the watch has ended after the signal")
            os.kill(child, signal.SIGKILL)
    return proc.returncode, (seen + rest).decode().splitlines(), err.decode().splitlines()


def main():
    velmora, probe = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="velmora-watch-") as work:
        cfg = os.path.join(work, "cfg")
        storm = first_storm(velmora, cfg)
        begin = datetime.datetime.fromisoformat(storm["begin"].replace("Z", "+00:00"))
        end = datetime.datetime.fromisoformat(storm["end"].replace("Z", "+00:00"))
        line = "%s UT  begin  %s to %s UT, %d min, CML III %d, Io phase %d" % (
            begin.strftime("%Y-%m-%d %H:%M"), storm["mode"], end.strftime("%H:%M"),
            storm["durationMinutes"], storm["cml3"], storm["ioPhase"])

        # Three seconds before the begin; SIGTERM once the begin is printed.
        log = os.path.join(work, "runs.log")
        start = (begin - datetime.timedelta(seconds=3)).strftime("%Y-%m-%d %H:%M:%S")
        code, out, err = watch(velmora, cfg, start, [probe, "record", log, "a b", "$HOME;x"],
                               signal.SIGTERM, "begin")
        if code != 0:
            fail("SIGTERM ends the watch with 0", 0, (code, err))
        if out != [line]:
            fail("the begin line", [line], out)
        if err[-1:] != ["velmora watch: stopped"]:
            fail("the watch says it stopped", "velmora watch: stopped", err)
        time.sleep(0.5)
        runs = open(log).read().splitlines() if os.path.exists(log) else []
        want = ("VELMORA_EVENT=begin VELMORA_MODE=%s VELMORA_BEGIN=%s VELMORA_END=%s "
                "VELMORA_DURATION_MINUTES=%d VELMORA_CML3=%d VELMORA_IO_PHASE=%d "
                "args=[a b][$HOME;x]" % (storm["mode"], storm["begin"], storm["end"],
                                         storm["durationMinutes"], storm["cml3"], storm["ioPhase"]))
        if runs != [want]:
            fail("the program ran once, with the storm and its arguments", [want], runs)

        # Inside the storm: running at start; the program fails; SIGINT ends the watch.
        start = (begin + datetime.timedelta(minutes=1)).strftime("%Y-%m-%d %H:%M:%S")
        code, out, err = watch(velmora, cfg, start, [probe, "fail", "3"], signal.SIGINT,
                               "running at start", seconds=10)
        time.sleep(0)
        if code != 0:
            fail("SIGINT ends the watch with 0", 0, (code, err))
        if out != [line + "  (running at start)"]:
            fail("a storm running at start", [line + "  (running at start)"], out)
        failed = "velmora watch: %s (begin %s): exit status 3" % (probe, storm["mode"])
        if failed not in err:
            fail("a failing program is reported", failed, err)

        # Refused command lines: nothing runs, exit 2.
        for args, what in ((["--exec"], "--exec without a program"),
                           (["--timeout", "0", "--exec", probe], "a time limit of 0"),
                           (["--timeout", "x"], "a time limit that is no number"),
                           (["--count", "3"], "an option watch does not take")):
            r = subprocess.run([velmora, "--config-dir", cfg, "watch"] + args, env=env(),
                               capture_output=True, timeout=20)
            if r.returncode != 2 or r.stdout != b"" or not r.stderr.startswith(b"velmora watch: "):
                fail(what + " is refused", 2, (r.returncode, r.stdout, r.stderr))
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("watch: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
