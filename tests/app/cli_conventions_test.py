#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line as a shell user meets it, through the real program: --version, every
command's --help, -h and `help COMMAND`, options as --name=value, options checked and the
window system looked for before the window starts (never an abort), and output that cannot
be written reported as an error by every command.

    cli_conventions_test.py PATH/TO/velmora
"""
import os
import re
import subprocess
import sys
import tempfile

velmora = sys.argv[1]
failures = []
work = tempfile.TemporaryDirectory(prefix="velmora-cli-")
config = os.path.join(work.name, "config")
NO_SPACE = b"velmora: write error: No space left on device\n"
NO_DISPLAY = b"velmora: no display: use `velmora console` on a terminal\n"


def check(ok, what, expected=None, got=None):
    if ok:
        return
    text = "FAIL: " + what
    if expected is not None or got is not None:
        text += "\n  expected: %r\n  got:      %r" % (expected, got)
    failures.append(text)
    print(text)


def run(args, stdin=b"", stdout=subprocess.PIPE, env=None):
    e = dict(os.environ, LANG="C.UTF-8", TZ="UTC")
    if env is not None:
        e = env
    return subprocess.run([velmora, "--config-dir", config] + args, input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=e, timeout=120)


# --- --version ---------------------------------------------------------------------------
r = run(["--version"])
check(r.returncode == 0, "--version exits 0", 0, r.returncode)
check(r.stdout.split(b"\n")[0] == b"velmora (Velmora Speaking Edition) 1.0.1",
      "--version names the program and its version", None, r.stdout)
check(b"GPL-3.0-or-later" in r.stdout, "--version names the licence", None, r.stdout)
check(r.stderr == b"", "--version writes nothing on standard error", b"", r.stderr)

# --- the overview and each command's help ---------------------------------------------------
overview = run(["help"])
check(overview.returncode == 0, "help exits 0", 0, overview.returncode)
for args in (["--help"], ["-h"]):
    r = run(args)
    check((r.returncode, r.stdout) == (0, overview.stdout), "%s is the overview" % " ".join(args),
          (0, overview.stdout), (r.returncode, r.stdout))
commands = re.findall(rb"^  ([a-z]+)  ", overview.stdout, re.M)
check(set(commands) >= {b"console", b"sky", b"predict", b"report", b"next", b"settings", b"help"},
      "the overview lists every command", None, commands)
for c in commands:
    name = c.decode()
    asked = run(["help", name])
    check(asked.returncode == 0 and asked.stderr == b"", "help %s exits 0" % name, None,
          (asked.returncode, asked.stderr))
    check(asked.stdout.startswith(b"usage: velmora [--config-dir DIR] " + c),
          "help %s starts with its synopsis" % name, None, asked.stdout[:80])
    check(b"\nExample:\n  " in asked.stdout and b"\n  -h, --help " in asked.stdout,
          "help %s has an example and names -h, --help" % name, None, asked.stdout)
    for flag in ("--help", "-h"):
        r = run([name, flag])
        check((r.returncode, r.stdout, r.stderr) == (0, asked.stdout, b""),
              "%s %s is the same help" % (name, flag), (0, asked.stdout, b""),
              (r.returncode, r.stdout, r.stderr))
for args, message in (
        (["help", "bogus"], b"velmora help: unknown command bogus\n"),
        (["bogus"], b"velmora: unknown command bogus\n"),
        (["sky", "--bogus"], b"velmora sky: unknown option --bogus\n"),
        (["sky", "--json=yes"], b"velmora sky: --json takes no value\n")):
    r = run(args)
    lines = r.stderr.split(b"\n")
    check(r.returncode == 2 and r.stdout == b"" and r.stderr.startswith(message)
          and lines[1].startswith(b"usage: velmora"),
          "%s: exit 2, the error and a usage line" % " ".join(args), (2, message),
          (r.returncode, r.stderr))

# --- --name=value is the same as --name value ------------------------------------------------
two = run(["sky", "--at", "2006-06-01T00:00:00Z", "--lat", "40", "--lon", "-75:30", "--json"])
one = run(["sky", "--at=2006-06-01T00:00:00Z", "--lat=40", "--lon=-75:30", "--json"])
check(two.returncode == 0 and one.stdout == two.stdout, "sky --at=TIME --lon=-75:30 reads as with spaces",
      two.stdout, one.stdout)
two = run(["--config-dir", config, "predict", "--date", "2006-06-01", "--days", "2"])
one = run(["--config-dir=" + config, "predict", "--date=2006-06-01", "--days=2"])
check(two.returncode == 0 and one.stdout == two.stdout, "predict --date=DATE --days=N", two.stdout,
      one.stdout)

# --- the window: options and the display checked first ---------------------------------------
bare = {k: v for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
bare.update(LANG="C.UTF-8", TZ="UTC")
# An X display number nothing listens on.
unused = next(n for n in range(7700, 7900) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
for env_name, env in (("no DISPLAY", bare), ("a DISPLAY nobody serves", dict(bare, DISPLAY=":%d" % unused)),
                      ("-platform xcb, nobody serving", dict(bare, QT_QPA_PLATFORM="xcb"))):
    for args in ([], ["--quiet"], ["--transcript=%s" % os.path.join(work.name, "t.txt")]):
        r = run(args, env=env)
        check((r.returncode, r.stdout, r.stderr) == (1, b"", NO_DISPLAY),
              "velmora %s with %s: exit 1, no display" % (" ".join(args), env_name),
              (1, b"", NO_DISPLAY), (r.returncode, r.stdout, r.stderr))
for args, message in ((["--bogus"], b"velmora: unknown option --bogus\n"),
                      (["--transcript"], b"velmora: --transcript needs a file name\n"),
                      (["-platform"], b"velmora: -platform needs a value\n"),
                      (["--quiet", "stray"], b"velmora: unknown option stray\n")):
    r = run(args, env=bare)
    check(r.returncode == 2 and r.stderr.startswith(message)
          and r.stderr[len(message):].startswith(b"usage: velmora [--config-dir DIR] [--transcript FILE]"),
          "velmora %s without a display: exit 2 with the usage line" % " ".join(args),
          (2, message), (r.returncode, r.stderr))
# A platform whose plug-in is not installed: said, not an abort of the toolkit.
NO_PLUGIN = (b"velmora: no window system bogus (no such Qt platform plug-in is installed): "
             b"use `velmora console` on a terminal\n")
for args, env, code in ((["-platform", "bogus", "--quiet"], bare, 2),
                        (["--quiet"], dict(bare, QT_QPA_PLATFORM="bogus"), 1)):
    r = run(args, env=env)
    check((r.returncode, r.stdout, r.stderr) == (code, b"", NO_PLUGIN),
          "velmora %s with QT_QPA_PLATFORM=%s: exit %d, no such platform" % (
              " ".join(args), env.get("QT_QPA_PLATFORM", ""), code),
          (code, b"", NO_PLUGIN), (r.returncode, r.stdout, r.stderr))
for args in (["--version"], ["--help"], ["help", "sky"]):
    r = run(args, env=bare)
    check(r.returncode == 0, "velmora %s runs without a display" % " ".join(args), 0, r.returncode)

# --- output that cannot be written: every command ---------------------------------------------
report_dir = os.path.join(work.name, "reports")
os.makedirs(report_dir)
ics = os.path.join(work.name, "x.ics")
for args, stdin in (
        (["--version"], b""),
        (["help"], b""),
        (["help", "next"], b""),
        (["sky", "--help"], b""),
        (["sky", "--at", "2006-06-01T00:00:00Z"], b""),
        (["sky", "--at", "2006-06-01T00:00:00Z", "--json"], b""),
        (["settings"], b""),
        (["settings", "set", "Settings", "Latitude", "40.5"], b""),
        (["predict", "--date", "2006-06-01"], b""),
        (["predict", "--date", "2006-06-01", "--json"], b""),
        (["predict", "--date", "2006-06-01", "--ics", "-"], b""),
        (["predict", "--date", "2006-06-01", "--ics", ics], b""),
        (["next", "--at", "2006-06-01T00:00:00Z"], b""),
        (["next", "--at", "2006-06-01T00:00:00Z", "--json"], b""),
        (["report", "--from", "2006-06-01", "--to", "2006-06-01", "--out", report_dir], b""),
        (["console", "--quiet"], b"JI\nQ\n")):
    with open("/dev/full", "wb") as full:
        r = run(args, stdin=stdin, stdout=full)
    check((r.returncode, r.stderr[-len(NO_SPACE):]) == (1, NO_SPACE),
          "velmora %s onto a full disk: exit 1, write error" % " ".join(args), (1, NO_SPACE),
          (r.returncode, r.stderr))
# A command whose output was written ends well: the same command onto a file.
with open(os.path.join(work.name, "out.txt"), "wb") as f:
    r = run(["sky", "--at", "2006-06-01T00:00:00Z"], stdout=f)
check(r.returncode == 0 and r.stderr == b"", "sky onto a file exits 0", 0, (r.returncode, r.stderr))

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
print("ok")
