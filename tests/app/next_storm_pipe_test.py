#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The next storm three ways on one set clock (faketime): `NS` piped into `velmora console
--quiet`, `velmora next --count 1` and the first not-ended event of `velmora predict --json`
for that day and the days after. All three must name the same storm, in the zone the console
shows (GMT, or local time when the clock shows local time) and with the stored limits.

    next_storm_pipe_test.py PATH/TO/velmora
"""
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

UTC = datetime.timezone.utc
failures = []


def check(ok, what, expected=None, got=None):
    if ok:
        return
    text = "FAIL: " + what
    if expected is not None or got is not None:
        text += "\n  expected: %r\n  got:      %r" % (expected, got)
    failures.append(text)
    print(text)


def run(args, at, tz, offset_hours, stdin=b""):
    """On a clock that stands still at `at` (UTC), in the time zone `tz` (`offset_hours` east
    of GMT, no summer time)."""
    env = dict(os.environ, LANG="C.UTF-8", TZ=tz, FAKETIME_DONT_FAKE_MONOTONIC="1")
    # faketime reads the time in the zone of TZ.
    local = at + datetime.timedelta(hours=offset_hours)
    cmd = ["faketime", "-f", local.strftime("%Y-%m-%d %H:%M:%S")] + args
    return subprocess.run(cmd, input=stdin, env=env, capture_output=True, timeout=60)


FIRST_STORM = re.compile(
    r"^Next storms?, (GMT|local time, GMT[-+][0-9.]+|local time, GMT)\. (.+?) (today|tomorrow|\d\d/\d\d/\d{4}) from (\d\d:\d\d) to ")


def first_spoken(velmora, cfg, at, tz, offset):
    r = run([velmora, "--config-dir", cfg, "console", "--quiet"], at, tz, offset, b"NS\nQ\n")
    check(r.returncode == 0, "console exits 0", 0, (r.returncode, r.stderr))
    lines = r.stdout.decode().splitlines()
    replies = [l for l in lines if l.startswith("Next storm") or l.startswith("No storm")]
    check(len(replies) == 1, "one NS reply", 1, lines)
    if not replies:
        return None
    m = FIRST_STORM.match(replies[0])
    check(m is not None, "the NS reply names a storm", FIRST_STORM.pattern, replies[0])
    return m.groups() if m else None


def first_next(velmora, cfg, at, tz, offset):
    r = run([velmora, "--config-dir", cfg, "next", "--count", "1", "--json"], at, tz, offset)
    check(r.returncode == 0, "next exits 0", 0, (r.returncode, r.stderr))
    storms = json.loads(r.stdout)
    check(len(storms) == 1, "next --count 1 gives one storm", 1, storms)
    # The same with --at, and no clock.
    r2 = subprocess.run([velmora, "--config-dir", cfg, "next", "--count", "1", "--json", "--at",
                         at.strftime("%Y-%m-%dT%H:%M:%SZ")], capture_output=True, timeout=60,
                        env=dict(os.environ, LANG="C.UTF-8", TZ=tz))
    check(r2.stdout == r.stdout, "--at names the clock's moment", r.stdout, r2.stdout)
    return storms[0] if storms else None


def first_predicted(velmora, cfg, at, tz, offset):
    r = run([velmora, "--config-dir", cfg, "predict", "--date", at.strftime("%Y-%m-%d"),
             "--days", "30", "--json"], at, tz, offset)
    check(r.returncode == 0, "predict exits 0", 0, (r.returncode, r.stderr))
    for day in json.loads(r.stdout):
        for e in day["events"]:
            if e["end"] > at.strftime("%Y-%m-%dT%H:%M:%SZ"):
                return e
    return None


def iso(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=UTC)


def case(velmora, work, name, at, tz, offset_hours, settings):
    cfg = os.path.join(work, name)
    for section, key, value in settings:
        subprocess.run([velmora, "--config-dir", cfg, "settings", "set", section, key, value],
                       check=True, capture_output=True)
    spoken = first_spoken(velmora, cfg, at, tz, offset_hours)
    nxt = first_next(velmora, cfg, at, tz, offset_hours)
    predicted = first_predicted(velmora, cfg, at, tz, offset_hours)
    if not (spoken and nxt and predicted):
        check(False, name + ": all three name a storm", "three storms", (spoken, nxt, predicted))
        return
    check(nxt["mode"] == predicted["mode"] and nxt["begin"] == predicted["begin"],
          name + ": next and predict name the same first storm", predicted, nxt)
    zone, mode, day, begin = spoken
    shown = iso(nxt["begin"]) + datetime.timedelta(hours=offset_hours)
    now_shown = at + datetime.timedelta(hours=offset_hours)
    days = (shown.date() - now_shown.date()).days
    want_day = "today" if days == 0 else "tomorrow" if days == 1 else shown.strftime("%m/%d/%Y")
    want_zone = "GMT" if offset_hours == 0 else "local time, GMT%+d" % offset_hours
    check(zone == want_zone, name + ": the zone", want_zone, zone)
    check((mode, day, begin) == (nxt["mode"], want_day, shown.strftime("%H:%M")),
          name + ": NS names the first storm", (nxt["mode"], want_day, shown.strftime("%H:%M")),
          (mode, day, begin))


def main():
    velmora = sys.argv[1]
    site = [("Settings", "Latitude", "40.5"), ("Settings", "Longitude", "75")]
    with tempfile.TemporaryDirectory(prefix="velmora-next-") as work:
        case(velmora, work, "gmt", datetime.datetime(2024, 3, 15, 3, 12, tzinfo=UTC), "UTC", 0, site)
        case(velmora, work, "limits", datetime.datetime(2012, 12, 21, 23, 0, tzinfo=UTC), "UTC", 0,
             site + [("Settings", "ReportJupAltMin", "10"), ("Settings", "ReportSunAltMax", "-6")])
        case(velmora, work, "local", datetime.datetime(2031, 7, 4, 18, 45, tzinfo=UTC), "EST5", -5,
             site + [("Startup", "UseGMT", "False")])
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
