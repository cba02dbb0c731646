#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`velmora --site NAME` through the program's own command line: a site added with `velmora
settings site add` gives `tonight`, `next` and `sky` the same answers as its latitude and
longitude given as options, its zone for local times, and an unknown name is refused.

    site_option_test.py PATH/TO/velmora
"""
import os
import subprocess
import sys
import tempfile

failures = []


def fail(what, expected=None, got=None):
    failures.append(what)
    print("FAIL: " + what)
    if expected is not None or got is not None:
        print("  expected: %r" % (expected,))
        print("  got:      %r" % (got,))


def main():
    velmora = sys.argv[1]
    env = dict(os.environ, LANG="C.UTF-8", TZ="UTC")
    with tempfile.TemporaryDirectory(prefix="velmora-site-") as work:
        cfg = os.path.join(work, "cfg")

        def run(*args):
            return subprocess.run([velmora, "--config-dir", cfg] + list(args), env=env,
                                  capture_output=True, timeout=60)

        added = run("settings", "site", "add", "Perth", "31:57S", "115:51E", "Australia/Perth")
        if added.returncode != 0:
            fail("site add exits 0", 0, (added.returncode, added.stderr))
        at = ["--at", "2027-01-08T10:00:00Z"]
        for command in (["tonight", "--json"], ["next", "--json", "--count", "3"], ["sky", "--json"]):
            by_site = run("--site", "perth", *command, *at)
            by_options = run(*command, *at, "--lat", "-31.95", "--lon", "-115.85",
                             "--tz", "Australia/Perth")
            if by_site.returncode != 0 or by_site.stdout != by_options.stdout:
                fail("--site perth %s is the site's place and zone" % command[0],
                     by_options.stdout[:300], (by_site.returncode, by_site.stdout[:300], by_site.stderr))
        text = run("--site", "Perth", "tonight", *at)
        if b"Io-B from 03:05 to 05:09, Jupiter 44 degrees up." not in text.stdout:
            fail("tonight at Perth in Perth's local time", "Io-B from 03:05 to 05:09", text.stdout)
        sky = run("--site", "perth", "sky", *at)
        if b"MomentLocal       2027-01-08T18:00:00+08:00\n" not in sky.stdout:
            fail("sky at the site shows the moment in its zone", "MomentLocal ...+08:00", sky.stdout[-200:])
        unknown = run("--site", "Mars", "next")
        if unknown.returncode != 2 or unknown.stdout != b"" or b"--site Mars" not in unknown.stderr:
            fail("an unknown site is refused", 2, (unknown.returncode, unknown.stdout, unknown.stderr))
        removed = run("settings", "site", "remove", "PERTH")
        if removed.stdout != b"Site Perth removed.\n" or run("--site", "Perth", "next").returncode != 2:
            fail("a removed site is gone", b"Site Perth removed.\n", removed.stdout)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("site option: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
