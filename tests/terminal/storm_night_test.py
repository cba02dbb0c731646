#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A night on a fast set clock (faketime, 60 clock seconds to the real one, the console's tick
still once a real second): `velmora console --quiet --transcript` with a stored StormCommand.
Ten minutes before the day's first storm the warning is printed and written to the transcript,
at its begin the recorder (storm_probe) starts with the storm in its environment, at its end it
runs again; its start and end are said. The times come from `velmora next` for the same site.

    storm_night_test.py PATH/TO/velmora PATH/TO/storm_probe
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import time

failures = []
LAT, LON = "29.6", "81.5"


def fail(what, expected=None, got=None):
    failures.append(what)
    print("FAIL: " + what)
    if expected is not None or got is not None:
        print("  expected: %r" % (expected,))
        print("  got:      %r" % (got,))


def main():
    velmora, probe = sys.argv[1], sys.argv[2]
    env = dict(os.environ, LANG="C.UTF-8", TZ="UTC", FAKETIME_DONT_FAKE_MONOTONIC="1")
    with tempfile.TemporaryDirectory(prefix="velmora-night-") as work:
        cfg = os.path.join(work, "cfg")
        runs = os.path.join(work, "runs.log")
        transcript = os.path.join(work, "transcript.txt")

        def settings(section, key, value):
            subprocess.run([velmora, "--config-dir", cfg, "settings", "set", section, key, value],
                           env=env, check=True, capture_output=True, timeout=30)

        settings("Settings", "Latitude", LAT)
        settings("Settings", "Longitude", LON)
        settings("Settings", "ReportJupAltMin", "-90")
        settings("settings", "ReportSunAltMax", "90")
        settings("Startup", "UseGMT", "True")
        settings("Settings", "StormCommand", "'%s' record '%s' \"two words\"" % (probe, runs))
        nxt = subprocess.run([velmora, "--config-dir", cfg, "next", "--at", "2027-01-08T00:00:00Z",
                              "--count", "8", "--json"], env=env, check=True,
                             capture_output=True, timeout=60)
        # The shortest of the next storms keeps the night short; one that begins at least 20
        # minutes after the one before it, so that no other storm falls into its night.
        storms = json.loads(nxt.stdout)
        def at(text):
            return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
        quiet = [s for k, s in enumerate(storms) if k > 0 and
                 at(s["begin"]) - at(storms[k - 1]["end"]) > datetime.timedelta(minutes=20) and
                 (k + 1 == len(storms) or
                  at(storms[k + 1]["begin"]) - at(s["end"]) > datetime.timedelta(minutes=5))]
        storm = min(quiet, key=lambda s: s["durationMinutes"])
        begin = datetime.datetime.fromisoformat(storm["begin"].replace("Z", "+00:00"))
        end = datetime.datetime.fromisoformat(storm["end"].replace("Z", "+00:00"))
        minutes = storm["durationMinutes"]
        # 15 clock minutes before the begin; the night runs to 3 minutes after the end.
        start = begin - datetime.timedelta(minutes=15)
        real_seconds = (end - start).total_seconds() / 60 + 3
        proc = subprocess.Popen(
            ["faketime", "-f", "@" + start.strftime("%Y-%m-%d %H:%M:%S") + " x60", velmora,
             "--config-dir", cfg, "console", "--quiet", "--transcript", transcript],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        time.sleep(real_seconds)
        out, err = proc.communicate(b"Q\n", timeout=30)
        if proc.returncode != 0:
            fail("the console exits 0", 0, (proc.returncode, err.decode()))
        mode = storm["mode"]
        warning = "%s in 10 minutes, at %s GMT, for %d minutes." % (mode, begin.strftime("%H:%M"),
                                                                   minutes)
        want = ["Welcome to Velmora Speech Edition. For Help type HELP.",
                warning,
                "Recorder started for %s." % mode,
                "Possible Activity:     %s" % mode,
                "Recorder done for %s." % mode,
                "Recorder started for the end of %s." % mode,
                "Possible Activity ended. No storm predicted now.",
                "Recorder done for %s." % mode,
                "Velmora Speech Edition Closing."]
        lines = out.decode().splitlines()
        # The activity line and the recorder's run come in the same tick at the begin, and again
        # at the end, each pair in either order of their ends; compare the lines as a whole but
        # allow those two swaps.
        def swapped(lines_, k):
            out = list(lines_)
            out[k], out[k + 1] = out[k + 1], out[k]
            return out
        orders = [want, swapped(want, 3), swapped(want, 6), swapped(swapped(want, 3), 6)]
        if lines not in orders:
            fail("the night as printed", want, lines)
        said = [l.split("\t", 1)[1] for l in open(transcript).read().splitlines()
                if l.startswith("background\t")]
        if warning not in said or said.count(warning) != 1:
            fail("the warning is in the transcript once", warning, said)
        if "Recorder started for %s." % mode not in said:
            fail("the recorder's start is in the transcript", mode, said)
        env_of = ("VELMORA_BEGIN=%s VELMORA_END=%s VELMORA_DURATION_MINUTES=%d VELMORA_CML3=%d "
                  "VELMORA_IO_PHASE=%d args=[two words]" % (storm["begin"], storm["end"], minutes,
                                                            storm["cml3"], storm["ioPhase"]))
        want_runs = ["VELMORA_EVENT=begin VELMORA_MODE=%s %s" % (mode, env_of),
                     "VELMORA_EVENT=end VELMORA_MODE=%s %s" % (mode, env_of)]
        got_runs = open(runs).read().splitlines() if os.path.exists(runs) else []
        if got_runs != want_runs:
            fail("the recorder ran at the begin and the end", want_runs, got_runs)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("storm night: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
