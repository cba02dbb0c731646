#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Relative paths given by the user mean files of the folder the program was started in, for
every command alike: --config-dir, a relative ModeFileName setting, and the ReportFolder
setting. The program's own data files (the help files) are found wherever it was started."""
import os
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(ok, what, expected, got):
    if ok:
        print("ok: " + what)
    else:
        failures.append(what)
        print("FAIL: %s\n  expected: %r\n  got:      %r" % (what, expected, got))


def run(velmora, cwd, args, stdin=b""):
    env = dict(os.environ, LANG="C.UTF-8", TZ="UTC")
    env.pop("VELMORA_CONFIG_DIR", None)
    return subprocess.run([velmora] + args, input=stdin, cwd=cwd, env=env, capture_output=True,
                          timeout=60)


def main():
    velmora, data = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="velmora-relative-") as start:
        # The settings, in a folder named relative to the start folder.
        r = run(velmora, start, ["--config-dir", "cfg", "settings", "set", "Settings", "Latitude", "40.5"])
        check(r.returncode == 0, "settings set with a relative --config-dir", 0, r.stderr)
        check(os.path.isfile(os.path.join(start, "cfg", "Velmora Speaking Edition.ini")),
              "the settings file is in the start folder's cfg", "cfg/Velmora Speaking Edition.ini",
              sorted(os.listdir(start)))
        # A mode file named relative to the start folder, and a report folder likewise.
        shutil.copy(os.path.join(data, "UFMODES.JMF"), os.path.join(start, "my.jmf"))
        os.mkdir(os.path.join(start, "out"))
        for key, value in (("ModeFileName", "my.jmf"), ("ReportFolder", "out")):
            section = "Startup" if key == "ModeFileName" else "Settings"
            run(velmora, start, ["--config-dir", "cfg", "settings", "set", section, key, value])

        r = run(velmora, start, ["--config-dir", "cfg", "console", "--quiet"],
                b"LAT\nM\nF1\nHELP\nQ\n")
        lines = r.stdout.decode().splitlines()
        check(r.returncode == 0, "the console exits 0", 0, (r.returncode, r.stderr.decode()))
        check("Latitude 40 degrees 30 minutes North" in lines,
              "the console reads the settings of the relative --config-dir",
              "Latitude 40 degrees 30 minutes North", lines)
        check(not any(l.startswith("No modes loaded") or "Occurred Loading" in l for l in lines),
              "the console reads the relative ModeFileName", "no mode file message", lines)
        with open(os.path.join(data, "SpkHlp.txt"), encoding="latin-1") as f:
            first_help = next(l.rstrip("\r\n") for l in f if len(l.rstrip("\r\n")) > 2
                              and not l.startswith("\\\\"))
        check(first_help in lines, "the help file is found by its full path", first_help, lines)

        r = run(velmora, start, ["--config-dir", "cfg", "predict", "--date", "2024-03-15"])
        check(r.returncode == 0 and b"Io-A" in r.stdout, "predict reads the same relative ModeFileName",
              "a table with Io-A", (r.returncode, r.stdout[:200], r.stderr))

        r = run(velmora, start, ["--config-dir", "cfg", "report", "--from", "2024-03-15", "--to", "2024-03-15"])
        want = os.path.join(start, "out", "20240315JP.TXT")
        check(r.returncode == 0 and r.stdout.decode().strip() == want,
              "report writes into the relative ReportFolder", want, (r.returncode, r.stdout, r.stderr))
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("relative paths: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
