#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program's files when it is killed, run twice at once, or meets what another
process left behind:

  - a report killed (SIGKILL) at a random moment leaves an earlier complete report of the same
    name exactly as it was;
  - two `predict --csv --ics` runs onto the same files at once: each file is afterwards the
    whole output of one of the two runs, and both runs succeed;
  - `settings set` killed at random moments never leaves half a settings file, and the next
    `settings set` is not held up by a lock file left behind (nor by an empty one);
  - a value written by one process is kept when a console that is running writes another key,
    and the file then holds one section of each name;
  - a settings folder that cannot be made: `settings set` exits 1 with the reason;
  - a hand-edited number outside its range: a subcommand says so once on standard error and
    computes with the default;
  - a report ended by SIGTERM, SIGINT or SIGHUP leaves no temporary file, and one of a process
    that is gone is removed by the next report.

    files_under_kill_test.py PATH/TO/velmora
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

failures = []
INI = "Velmora Speaking Edition.ini"
# Bound for a command that must not wait on a lock (a stale lock used to cost 30 s and more).
QUICK = 10


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def ok(what):
    print("ok: " + what)


def env():
    return dict(os.environ, LANG="C.UTF-8", TZ="UTC")


def velmora(cfg, *args, timeout=120, cwd=None):
    return subprocess.run([BIN, "--config-dir", cfg] + list(args), capture_output=True,
                          timeout=timeout, env=env(), cwd=cwd)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def without_stamp(ics):
    """An iCalendar text without its DTSTAMP lines (the moment the file was made)."""
    return re.sub(rb"DTSTAMP:[^\r\n]*\r\n", b"", ics)


def report_killed(work):
    cfg = os.path.join(work, "report-cfg")
    out = os.path.join(work, "reports")
    os.makedirs(out)
    r = velmora(cfg, "report", "--from", "2026-01-01", "--to", "2026-01-03", "--lat", "29.6",
                "--lon", "82.3", "--out", out)
    if r.returncode != 0:
        fail("report: the first report: %r" % r.stderr)
        return
    name = os.path.join(out, "20260101JP.TXT")
    before = read(name)
    # The ten-year report once, undisturbed, to learn how long it takes here and what a
    # complete one holds: a kill that comes after the end legitimately leaves that file.
    full_out = os.path.join(work, "reports-full")
    os.makedirs(full_out)
    args = ["report", "--from", "2026-01-01", "--to", "2035-12-31", "--lat", "29.6", "--lon",
            "82.3"]
    start = time.monotonic()
    r = velmora(cfg, *args, "--out", full_out)
    took = time.monotonic() - start
    if r.returncode != 0:
        fail("report: the ten-year report: %r" % r.stderr)
        return
    full = read(os.path.join(full_out, "20260101JP.TXT"))
    rounds = 12
    kept = 0
    whole = 0
    for k in range(rounds):
        # The kill comes somewhere in the writing (up to 80 % of the undisturbed run's time).
        p = subprocess.Popen([BIN, "--config-dir", cfg] + args + ["--out", out],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env())
        time.sleep(random.uniform(0.02, max(0.05, 0.8 * took)))
        p.send_signal(signal.SIGKILL)
        p.wait()
        now = read(name)
        if now == before:
            kept += 1
            whole += 1
        elif now == full:
            # Finished before the kill: the new report, complete. It is the earlier one for the
            # next rounds.
            whole += 1
            before = now
    if whole == rounds and kept > 0:
        ok("report: after %d kills the report was whole (%d killed while writing kept the "
           "earlier one; the ten-year report takes %.2f s here)" % (rounds, kept, took))
    else:
        fail("report: after %d kills %d reports were whole, %d kept the earlier one "
             "(the ten-year report takes %.2f s here)" % (rounds, whole, kept, took))


def exports_at_once(work):
    cfg = os.path.join(work, "export-cfg")
    out = os.path.join(work, "exports")
    os.makedirs(out)
    sites = [("29.6", "82.3"), ("-33.9", "-151.2")]

    def args(site, csv, ics):
        return [BIN, "--config-dir", cfg, "predict", "--date", "2026-01-01", "--days", "3652",
                "--lat", site[0], "--lon", site[1], "--csv", csv, "--ics", ics]

    wanted = []
    for i, site in enumerate(sites):
        csv, ics = os.path.join(out, "alone%d.csv" % i), os.path.join(out, "alone%d.ics" % i)
        r = subprocess.run(args(site, csv, ics), capture_output=True, env=env(), timeout=120)
        if r.returncode != 0:
            fail("exports: run alone: %r" % r.stderr)
            return
        wanted.append((read(csv), without_stamp(read(ics))))
    if wanted[0][0] == wanted[1][0]:
        fail("exports: the two sites give the same file; the test shows nothing")
        return
    csv, ics = os.path.join(out, "both.csv"), os.path.join(out, "both.ics")
    rounds, whole = 6, 0
    for _ in range(rounds):
        runs = [subprocess.Popen(args(site, csv, ics), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env=env()) for site in sites]
        codes = [p.wait(timeout=120) for p in runs]
        got_csv, got_ics = read(csv), without_stamp(read(ics))
        if codes == [0, 0] and got_csv in (wanted[0][0], wanted[1][0]) and \
                got_ics in (wanted[0][1], wanted[1][1]):
            whole += 1
        else:
            print("   exits %s, csv %d bytes, ics %d bytes" % (codes, len(got_csv), len(got_ics)))
    leftovers = [f for f in os.listdir(out) if "partial" in f]
    if whole == rounds and not leftovers:
        ok("exports: %d of %d rounds of two runs at once gave whole files" % (whole, rounds))
    else:
        fail("exports: %d of %d rounds whole; left behind: %s" % (whole, rounds, leftovers))


def stored(cfg, key):
    r = velmora(cfg, "settings", timeout=QUICK)
    for line in r.stdout.decode().splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[1] == key:
            return fields[2].split('"')[1]
    return None


def settings_killed(work):
    cfg = os.path.join(work, "kill-cfg")
    if velmora(cfg, "settings", "set", "Settings", "Latitude", "10").returncode != 0:
        fail("settings: the first set failed")
        return
    ini = os.path.join(cfg, INI)
    # An empty lock file, as a process killed between making it and writing into it leaves.
    with open(ini + ".lock", "w"):
        pass
    try:
        r = velmora(cfg, "settings", "set", "Settings", "Longitude", "20", timeout=QUICK)
        if r.returncode == 0 and stored(cfg, "Longitude") == " 20":
            ok("settings: an empty lock file left behind does not hold the next write up")
        else:
            fail("settings: with an empty lock file: exit %d %r" % (r.returncode, r.stderr))
    except subprocess.TimeoutExpired:
        fail("settings: an empty lock file held `settings set` up for more than %d s" % QUICK)
    rounds, whole, quick = 30, 0, 0
    values = {" 10"}
    for k in range(rounds):
        value = str(11 + k)
        p = subprocess.Popen([BIN, "--config-dir", cfg, "settings", "set", "Settings", "Latitude",
                              value], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env())
        values.add(" " + value)
        time.sleep(random.uniform(0.0, 0.03))
        p.send_signal(signal.SIGKILL)
        p.wait()
        text = read(ini).decode("utf-8", "replace")
        if re.search(r"^Longitude=\" 20\"$", text, re.M) and stored(cfg, "Latitude") in values:
            whole += 1
        else:
            print("   after kill %d the file is %r" % (k + 1, text))
        try:
            if velmora(cfg, "settings", "set", "Startup", "AnnounceDelay", str(k),
                       timeout=QUICK).returncode == 0:
                quick += 1
        except subprocess.TimeoutExpired:
            pass
    if whole == rounds:
        ok("settings: after each of %d kills the file was whole" % rounds)
    else:
        fail("settings: the file was whole after only %d of %d kills" % (whole, rounds))
    if quick == rounds:
        ok("settings: each write after a kill was done at once")
    else:
        fail("settings: only %d of %d writes after a kill were done within %d s" % (quick, rounds, QUICK))


def console_and_shell(work):
    cfg = os.path.join(work, "console-cfg")
    os.makedirs(cfg)
    console = subprocess.Popen([BIN, "--config-dir", cfg, "console", "--quiet"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env(), cwd=work)

    def say(line):
        console.stdin.write((line + "\n").encode())
        console.stdin.flush()

    # The console reads the settings first (a reply to TZ shows it has started).
    say("TZ")
    time.sleep(1.0)
    r = velmora(cfg, "settings", "set", "Settings", "ReportSunAltMax", "-6", timeout=QUICK)
    if r.returncode != 0:
        fail("console and shell: settings set: %r" % r.stderr)
    say("LAT")
    say("40")
    say("Q")
    try:
        console.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        console.kill()
        fail("console and shell: the console did not end")
        return
    text = read(os.path.join(cfg, INI)).decode()
    sections = [s.lower() for s in re.findall(r"^\[([^\]]*)\]", text, re.M)]
    sun, lat = stored(cfg, "ReportSunAltMax"), stored(cfg, "Latitude")
    if sun == "-6" and lat == " 40" and sections.count("settings") == 1:
        ok("console and shell: both values kept in one section")
    else:
        fail("console and shell: ReportSunAltMax %r, Latitude %r, file %r" % (sun, lat, text))


def folder_is_a_file(work):
    base = os.path.join(work, "plain-file")
    with open(base, "w") as f:
        f.write("x")
    r = velmora(os.path.join(base, "velmora"), "settings", "set", "Settings", "Latitude", "20",
                timeout=QUICK)
    err = r.stderr.decode()
    if r.returncode == 1 and r.stdout == b"" and "was not saved" in err and "Not a directory" in err:
        ok("settings folder is a file: exit 1: " + err.strip())
    else:
        fail("settings folder is a file: exit %d, out %r, err %r" % (r.returncode, r.stdout, err))


def hand_edited(work):
    cfg = os.path.join(work, "edited-cfg")
    os.makedirs(cfg)
    with open(os.path.join(cfg, INI), "w") as f:
        f.write("[Settings]\nLatitude=1E300\nLongitude= 81.5\n")
    args = ["predict", "--date", "2026-01-01", "--days", "3", "--json"]
    r = velmora(cfg, *args, timeout=QUICK)
    told = "velmora: The stored Latitude \"1E300\" is outside -90 to 90; the default 0 is used.\n"
    plain = velmora(cfg, *(args + ["--lat", "0"]), timeout=QUICK)
    if r.returncode == 0 and r.stderr.decode() == told and r.stdout == plain.stdout:
        ok("hand-edited latitude 1E300: told once on standard error, latitude 0 used")
    else:
        fail("hand-edited latitude 1E300: exit %d, err %r" % (r.returncode, r.stderr))


def report_signalled(work):
    """SIGTERM, SIGINT and SIGHUP while a long report is written: the program ends by the
    signal, leaves no temporary file, and the earlier report of that name is as it was; a
    temporary file of a process that is gone is removed by the next report beside it."""
    cfg = os.path.join(work, "signal-cfg")
    out = os.path.join(work, "signal-reports")
    os.makedirs(out)
    base = ["report", "--lat", "29.6", "--lon", "82.3", "--out", out]
    r = velmora(cfg, *base, "--from", "2026-01-01", "--to", "2026-01-03")
    if r.returncode != 0:
        fail("signals: the first report: %r" % r.stderr)
        return
    name = os.path.join(out, "20260101JP.TXT")
    before = read(name)
    temporary = re.compile(r"^20260101JP\.partial\.\d+-[0-9a-f]+\.TXT$")
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        p = subprocess.Popen([BIN, "--config-dir", cfg] + base + ["--from", "2026-01-01", "--to", "2075-12-31"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env())
        seen = False
        for _ in range(2000):
            if any(temporary.match(f) for f in os.listdir(out)):
                seen = True
                break
            if p.poll() is not None:
                break
            time.sleep(0.005)
        p.send_signal(sig)
        code = p.wait()
        left = [f for f in os.listdir(out) if temporary.match(f)]
        if not seen:
            fail("signals: %s: the report's temporary file never appeared (exit %d)" % (sig.name, code))
        elif left or code != -sig or read(name) != before:
            fail("signals: %s: exit %d, left %r, earlier report %s" %
                 (sig.name, code, left, "kept" if read(name) == before else "changed"))
        else:
            ok("signals: %s during a report: no temporary file left, the earlier report kept" % sig.name)
    # What a process that no longer runs left: removed by the next report beside it.
    gone = subprocess.Popen(["true"])
    gone.wait()
    stale = os.path.join(out, "20260101JP.partial.%d-0badf00d.TXT" % gone.pid)
    with open(stale, "w") as f:
        f.write("half a report")
    r = velmora(cfg, *base, "--from", "2026-01-01", "--to", "2026-01-03")
    if r.returncode == 0 and not os.path.exists(stale):
        ok("signals: a stale temporary file of a process that is gone was removed")
    else:
        fail("signals: stale temporary file: exit %d, still there: %s" % (r.returncode, os.path.exists(stale)))


BIN = os.path.abspath(sys.argv[1])
with tempfile.TemporaryDirectory(prefix="velmora-kill-") as work:
    report_killed(work)
    report_signalled(work)
    exports_at_once(work)
    settings_killed(work)
    console_and_shell(work)
    folder_is_a_file(work)
    hand_edited(work)
if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
