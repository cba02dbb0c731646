#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`velmora console --quiet` driven through a pipe: commands in, replies out, whole lines.

The program runs on a set clock (faketime), so its replies can be compared exactly. Values
that come from the computations are taken from the program's other commands (`velmora
predict` for the event tables, `velmora sky` for the Io phase), so the console is checked
against an independent path through the same libraries; the fixed texts are the system's own.

    console_pipe_test.py PATH/TO/velmora VERSION DATA_FOLDER
"""
import datetime
import json
import os
import random
import re
import select
import socket
import subprocess
import sys
import tempfile
import time

failures = []
WELCOME = "Welcome to Velmora Speech Edition. For Help type HELP."
HELP_HINT = " Type HELP or press F1 for help."
CLOSING = "Velmora Speech Edition Closing."
ACTIVITY = "Possible Activity:  "


def fail(what, expected=None, got=None):
    text = "FAIL: " + what
    if expected is not None or got is not None:
        text += "\n  expected: %r\n  got:      %r" % (expected, got)
    failures.append(text)
    print(text)


def compare_lines(what, expected, got):
    """Whole lines; a mismatch prints the first differing line and its neighbours."""
    if expected == got:
        return
    k = next((i for i, (e, g) in enumerate(zip(expected, got)) if e != g), min(len(expected), len(got)))
    fail("%s: line %d differs (expected %d lines, got %d)" % (what, k + 1, len(expected), len(got)),
         expected[max(0, k - 2):k + 3], got[max(0, k - 2):k + 3])


def env_at(start):
    """The environment of a program whose clock starts at `start` (UTC) and runs on."""
    return dict(os.environ, LANG="C.UTF-8", TZ="UTC", FAKETIME_DONT_FAKE_MONOTONIC="1")


def faketime(start, frozen=False):
    """The clock starts at `start` and runs on, or stands still there (`frozen`)."""
    return ["faketime"] + (["-f"] if frozen else []) + [start.strftime("%Y-%m-%d %H:%M:%S")]


def run(args, stdin=b"", start=None, timeout=60):
    """With `start`, on a clock that stands still there: the replies that name the time are
    the same however long the program takes to start."""
    cmd = (faketime(start, frozen=True) if start else []) + args
    env = env_at(start) if start else dict(os.environ, LANG="C.UTF-8", TZ="UTC")
    return subprocess.run(cmd, input=stdin, env=env, capture_output=True, timeout=timeout)


def predict(velmora, cfg, date, extra=()):
    r = run([velmora, "--config-dir", cfg, "predict", "--date", date.isoformat(), "--json"] + list(extra))
    if r.returncode != 0:
        fail("predict " + date.isoformat(), 0, (r.returncode, r.stderr))
        return None
    return json.loads(r.stdout)[0]["rows"]


def whole_orbit_modes(data):
    """Names of the shipped modes whose Io window is the whole orbit (0 to 360): the modes that
    are not Io-related, whatever their names say."""
    names = set()
    with open(os.path.join(data, "UFMODES.JMF"), encoding="latin-1") as f:
        for line in f:
            fields = [x.strip() for x in line.strip().split(",")]
            if len(fields) == 5 and int(fields[3]) <= 0 and int(fields[4]) >= 360:
                names.add(fields[0])
    return names


def spoken_day(date, rows, io_only=False, not_io=frozenset()):
    """What "R" says for a day: the sentence, then each row's cells."""
    intro = " Predictions for %s ." % date.strftime("%m/%d/%Y")
    lines = ["'I' 'O' related " + intro if io_only else intro]
    for row in rows[1:]:
        if io_only and row[0] in not_io:
            continue
        for c, cell in enumerate(row):
            if not cell:
                continue
            if "NONE" in cell:
                lines.append(cell)
            else:
                lines.append(("Mode " if c == 0 else "Begins " if c % 2 == 1 else "Ends ") + cell)
    return lines


def help_lines(path):
    """The kept lines of a help file: longer than two characters, not a "\\\\" comment."""
    with open(path, encoding="latin-1", newline="") as f:
        text = f.read()
    return [l for l in re.split(r"\r?\n", text) if len(l) > 2 and not l.startswith("\\\\")]


def windows_of(rows):
    """Mode name -> [(first active minute, last active minute)] of a table without limits, as
    clock minutes of the day (minutes after 0h GMT): a begin time names the first active
    minute, an end time the minute at which the activity has ended."""
    out = {}
    for row in rows[1:]:
        spans = []
        for c in (1, 3, 5):
            if re.fullmatch(r"\d\d:\d\d", row[c]) and re.fullmatch(r"\d\d:\d\d", row[c + 1]):
                b = int(row[c][:2]) * 60 + int(row[c][3:])
                e = int(row[c + 1][:2]) * 60 + int(row[c + 1][3:])
                spans.append((b, e - 1))
        out[row[0]] = spans
    return out


def active_at(windows, minute):
    return [name for name, spans in windows.items() if any(a <= minute <= b for a, b in spans)]


def at_minute(day, minute, second=0):
    return datetime.datetime(day.year, day.month, day.day) + datetime.timedelta(minutes=minute, seconds=second)


def quiet_start(velmora):
    """A moment of 2024-03-15 at which no mode is active for a few minutes around it."""
    day = datetime.date(2024, 3, 15)
    windows = windows_of(predict(velmora, CFG, day, ["--jup-min", "-90", "--sun-max", "90"]))
    quiet = next(m for m in range(60, 1380) if not any(active_at(windows, m + d) for d in range(-2, 4)))
    return at_minute(day, quiet)


def commands_and_replies(velmora, version, data):
    """One session: normal mode, fixed time, prediction mode, quit."""
    day = datetime.date(2024, 3, 15)
    start = quiet_start(velmora)
    now_text = start.strftime("%m/%d/%Y %H:%M:%S")

    sky = run([velmora, "--config-dir", CFG, "sky", "--at", "2024-03-15T03:12:00Z",
               "--lat", "40.5", "--lon", "75"])
    io_phase = float(re.search(r"^IoPhase\s+(\S+)", sky.stdout.decode(), re.M).group(1))

    session = [
        # The first "not recognized" of a session says how to get help.
        ("", [" not recognized. You are in Normal Mode." + HELP_HINT]),
        ("xyz", ["xyz not recognized. You are in Normal Mode."]),
        ("as", ["Announce Sun ON."]),
        ("nas", ["Announce Sun OFF."]),
        ("LAT", ["Latitude 0 degrees 0 minutes"]),
        ("40:30", ["Latitude changed to 40 degrees 30 minutes North"]),
        ("lat", ["Latitude 40 degrees 30 minutes North"]),
        ("LNG", ["Longitude 0 degrees 0 minutes"]),
        ("75", ["Longitude changed to 75 degrees 0 minutes West"]),
        ("TZ", ["Time Zone  0"]),
        ("T", ["Real Time Mode.  Current Time " + now_text + " GMT"]),
        ("VER", ["Version ", version]),
        ("ab,c`", ["ab,c"]),
        ("HELP", help_lines(os.path.join(data, "SpkHlp.txt"))),
        ("FT", ["Fixed Time Mode.  Current Time " + now_text + " GMT"]),
        ("03/15/2024 03:12:00", ["New Fixed Time. 03/15/2024 03:12:00 GMT"]),
        # Spoken without the caption's padding ("079.30" is said "79.30").
        ("JI", ["Io Phase: %.2f" % io_phase]),
        ("P", None),  # filled in below, once the site is stored
    ]
    # The site the console stores is the one `predict` reads from the settings afterwards.
    return day, start, session


def session_test(velmora, version, data):
    day, start, session = commands_and_replies(velmora, version, data)
    # First the normal-mode part, to store the site.
    first = [c for c, _ in session if c != "P"]
    r = run([velmora, "--config-dir", CFG, "console", "--quiet"], ("\n".join(first) + "\nQ\n").encode(),
            start)
    expected = [WELCOME] + [l for _, lines in session if lines for l in lines] + [CLOSING]
    compare_lines("normal mode session", expected, r.stdout.decode().splitlines())
    if r.returncode != 0 or r.stderr:
        fail("normal mode session exits 0 without messages", 0, (r.returncode, r.stderr))

    # Prediction mode, against `velmora predict` with the stored site and limits.
    d15, d16, d17, d20 = (day + datetime.timedelta(days=k) for k in (0, 1, 2, 5))
    not_io = whole_orbit_modes(data)
    tables = {d: predict(velmora, CFG, d) for d in (d15, d16, d17, d20)}
    texts = {}
    for d in tables:
        p = run([velmora, "--config-dir", CFG, "predict", "--date", d.isoformat()])
        texts[d] = ["Predicted events for %s (GMT):" % d.strftime("%m/%d/%Y")] + \
            p.stdout.decode().splitlines()[1:]
    prediction = [
        ("FT", ["Fixed Time Mode.  Current Time " + start.strftime("%m/%d/%Y %H:%M:%S") + " GMT"]),
        ("03/15/2024 03:12", ["New Fixed Time. 03/15/2024 03:12:00 GMT"]),
        ("p", ["Prediction Moded Entered.  Type HELP for Prediction Mode Help."] + texts[d15]),
        ("?", help_lines(os.path.join(data, "PredictHlp.txt"))),
        ("NXT", ["Prediction Start Date is Now. 03/16/2024"] + texts[d16]),
        ("D", ["Prediction Duration in Days is  1 ."]),
        ("2", ["Prediction Duration changed to  2days."]),
        ("R", ["Predicted times GMT."] + spoken_day(d16, tables[d16]) + spoken_day(d17, tables[d17])),
        ("I", ["'I' 'O' related storms only will be predicted."]),
        ("r", ["Predicted times GMT."] + spoken_day(d16, tables[d16], True, not_io) +
         spoken_day(d17, tables[d17], True, not_io)),
        ("NI", ["All storms will be predicted."]),
        ("T", ["Prediction Start Date 03/16/2024"]),
        ("03/20/2024", ["Prediction Start Date. 03/20/2024"] + texts[d20]),
        ("F", ["No prediction report has been saved yet."]),
        ("zz", ["zz not recognized. You are in Predict Mode. Type N for normal mode." + HELP_HINT]),
        ("zz", ["zz not recognized. You are in Predict Mode. Type N for normal mode."]),
        ("N", ["Normal Mode Resumed. "]),
        ("Q", [CLOSING]),
        ("AS", []),  # after Q: not run
    ]
    r = run([velmora, "--config-dir", CFG, "console", "--quiet"],
            ("\n".join(c for c, _ in prediction) + "\n").encode(), start)
    expected = [WELCOME] + [l for _, lines in prediction for l in lines]
    compare_lines("prediction mode session", expected, r.stdout.decode().splitlines())
    if r.returncode != 0 or r.stderr:
        fail("prediction mode session exits 0 without messages", 0, (r.returncode, r.stderr))


def transcript_test(velmora, work):
    """--transcript: the file holds what was printed, utterance by utterance."""
    transcript = os.path.join(work, "t.txt")
    start = quiet_start(velmora)
    # The transcript name is a file of the folder the program was started in.
    r = subprocess.run(faketime(start, frozen=True) +
                       [velmora, "--config-dir", CFG, "console", "--quiet", "--transcript", "t.txt"],
                       input=b"AS\nS\nxyz\n", env=env_at(None), capture_output=True, cwd=work, timeout=60)
    printed = r.stdout.decode().splitlines()
    try:
        lines = open(transcript, encoding="utf-8").read().splitlines()
    except OSError as e:
        fail("the transcript is written", transcript, str(e))
        return
    spoken = [l.split("\t", 1)[1] for l in lines if not l.startswith("silent\t")]
    compare_lines("transcript and printed lines", printed, spoken)
    expected = [WELCOME, "Announce Sun ON.", "Sun Menu",
                "xyz not recognized. You are in Normal Mode." + HELP_HINT, CLOSING]
    compare_lines("transcript session", expected, printed)


def alert_test(velmora):
    """The clock runs while the console waits for a line: a mode's alert when it is active,
    and a sentence when it stops."""
    day = datetime.date(2024, 3, 15)
    windows = windows_of(predict(velmora, CFG, day, ["--jup-min", "-90", "--sun-max", "90"]))
    chosen = None
    for name, spans in windows.items():
        for a, b in spans:
            if b < 1439 and b - a >= 2 and active_at(windows, b) == [name] and not active_at(windows, b + 1) \
                    and not active_at(windows, b + 2):
                chosen = (name, b)
                break
        if chosen:
            break
    if not chosen:
        fail("the day has an event that ends with no other mode active")
        return
    name, last = chosen
    start = at_minute(day, last, 53)  # seconds before the last active minute ends
    proc = subprocess.Popen(faketime(start) + [velmora, "--config-dir", CFG, "console", "--quiet"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env_at(start))
    lines = []
    deadline = time.monotonic() + 20
    buffer = b""
    while time.monotonic() < deadline and "Possible Activity ended. No storm predicted now." not in lines:
        ready, _, _ = select.select([proc.stdout], [], [], 0.5)
        if ready:
            chunk = os.read(proc.stdout.fileno(), 4096)
            if not chunk:
                break
            buffer += chunk
            *done, buffer = buffer.split(b"\n")
            lines += [l.decode() for l in done]
    out, err = proc.communicate(input=b"M\n", timeout=20)
    lines += (buffer + out).decode().splitlines()
    label = ACTIVITY + "   " + name
    expected = [WELCOME, label, "Possible Activity ended. No storm predicted now.",
                "No storm predicted now.", CLOSING]
    compare_lines("activity alert (%s ends at minute %d)" % (name, last), expected, lines)
    if proc.returncode != 0:
        fail("alert session exits 0", 0, (proc.returncode, err))


def jis_test(velmora, work, quiet_start):
    """With RunJIS set, the console serves the JIS record while it waits for a line."""
    port = None
    # The port is a 16-bit setting; candidates in random order, so that parallel tests do not
    # all find the same first free port.
    for candidate in random.sample(range(20000, 32768), 12768):
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", candidate))
            except OSError:
                continue
            port = candidate
            break
    cfg = os.path.join(work, "jis-cfg")
    for key, value in (("RunJIS", "1"), ("JISPort", str(port)), ("JISIP", "127.0.0.1")):
        r = run([velmora, "--config-dir", cfg, "settings", "set", "Settings", key, value])
        if r.returncode != 0:
            fail("settings set " + key, 0, (r.returncode, r.stderr))
    start = quiet_start
    proc = subprocess.Popen(faketime(start) + [velmora, "--config-dir", cfg, "console", "--quiet"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env_at(start))
    record = b""
    try:
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=2) as c:
                    c.settimeout(3)
                    while record.count(b"\r\n") < 14:
                        chunk = c.recv(4096)
                        if not chunk:
                            break
                        record += chunk
                break
            except OSError:
                time.sleep(0.1)
    finally:
        out, err = proc.communicate(input=b"", timeout=20)
    names = [l.split(b" = ")[0].decode() for l in record.split(b"\r\n") if b" = " in l]
    want = ["Year", "Month", "Day", "Hour", "Minute", "Second", "JUPALT", "JUPAZ", "SUNALT", "SUNAZ",
            "CML3", "IOPHASE", "LMSTTIME", "ACTIVEMODE"]
    if [n.upper() for n in names] != [w.upper() for w in want]:
        fail("the JIS record's lines", want, record)
    if not re.search(rb"Year = 2024\r\n", record, re.I):
        fail("the JIS record is of the console's clock", "Year = 2024", record[:60])
    compare_lines("JIS session output", [WELCOME, CLOSING], out.decode().splitlines())


def closed_input_test(velmora):
    """A closed standard input is an input that has ended: greeting, closing, exit 0."""
    try:
        # On the real clock (faketime's own start-up would take the free descriptor 0).
        r = subprocess.run([velmora, "--config-dir", CFG, "console", "--quiet"],
                           preexec_fn=lambda: os.close(0), capture_output=True, timeout=20,
                           env=dict(os.environ, LANG="C.UTF-8", TZ="UTC"))
    except subprocess.TimeoutExpired:
        fail("with a closed standard input the console does not end")
        return
    # The first tick runs before input is read: a mode active at this real moment adds its
    # alert line, which is right and is not what this checks.
    lines = [l for l in r.stdout.decode().splitlines() if not l.startswith("Possible Activity:")]
    compare_lines("closed standard input", [WELCOME, CLOSING], lines)
    if r.returncode != 0:
        fail("closed standard input: exit 0", 0, (r.returncode, r.stderr))


def first_lines_test(velmora, start):
    """Commands piped in at once find the sky state of the moment: on a clock that stands
    still, the replies before and after the first second are the same, and not bare captions."""
    cmd = faketime(start, frozen=True) + [velmora, "--config-dir", CFG, "console", "--quiet"]
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env_at(start))
    asked = b"JE\nJI\nS3\nLS\n"
    try:
        proc.stdin.write(asked)
        proc.stdin.flush()
        time.sleep(1.6)
        out, err = proc.communicate(input=asked + b"Q\n", timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        fail("first lines: the console does not end")
        return
    lines = out.decode().splitlines()
    replies = [l for l in lines if l not in (WELCOME, CLOSING)]
    if len(replies) != 8:
        fail("first lines: eight replies", 8, lines)
        return
    compare_lines("first lines: replies at once and after a tick", replies[4:], replies[:4])
    for bare in ("Jupiter JUP ALT:", "Io Phase:", "CMIII:"):
        if any(r.strip() == bare for r in replies[:4]):
            fail("first lines: a bare caption was spoken", "a value", replies[:4])


def usage_test(velmora):
    r = run([velmora, "--config-dir", CFG, "console", "--bogus"])
    if r.returncode != 2 or b"unknown option --bogus" not in r.stderr or r.stdout:
        fail("an unknown option is refused", 2, (r.returncode, r.stdout, r.stderr))
    r = run([velmora, "--config-dir", CFG, "console", "--transcript"])
    if r.returncode != 2 or b"--transcript needs a file name" not in r.stderr:
        fail("--transcript without a name is refused", 2, (r.returncode, r.stderr))


def sigterm_during_report_test(velmora):
    """SIGTERM while a long report is written: the report stops as with Ctrl-C (never runs on
    to its end), the closing sentence comes, exit 0."""
    import signal
    started = time.time()
    p = subprocess.Popen([velmora, "--config-dir", CFG, "console", "--quiet"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=dict(os.environ, LANG="C.UTF-8", TZ="UTC"))
    p.stdin.write(b"P\nD\n36500\nSR\n")
    p.stdin.flush()
    out = b""
    deadline = time.monotonic() + 30
    while b"Please Wait While report is Generated." not in out and time.monotonic() < deadline:
        ready, _, _ = select.select([p.stdout], [], [], 0.5)
        if ready:
            chunk = os.read(p.stdout.fileno(), 65536)
            if not chunk:
                break
            out += chunk
    p.send_signal(signal.SIGTERM)
    try:
        rest, err = p.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()
        rest, err = p.communicate()
        fail("SIGTERM during a report: the console did not end")
    lines = (out + rest).decode("utf-8", "replace").splitlines()
    # The report's partial text goes where the console writes reports (the program's folder
    # in a build tree): removed again.
    for folder in {os.path.dirname(os.path.abspath(velmora)), os.getcwd()}:
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if re.match(r"^\d{8}JP(\.partial)?\.TXT$", name) and os.path.getmtime(path) >= started - 1:
                os.remove(path)
    if "Report Generation Canceled." in lines and not any(
            l.startswith("Report Generation Finished") for l in lines) and lines and lines[-1] == CLOSING:
        if p.returncode == 0:
            print("ok: SIGTERM during a report cancels it and the console closes")
        else:
            fail("SIGTERM during a report: exit 0", 0, (p.returncode, err))
    else:
        fail("SIGTERM during a report: cancelled, then the closing sentence", None, lines[-8:])


def main():
    global CFG
    velmora, version, data = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="velmora-console-pipe-") as work:
        CFG = os.path.join(work, "cfg")
        session_test(velmora, version, data)
        transcript_test(velmora, work)
        alert_test(velmora)
        jis_test(velmora, work, quiet_start(velmora))
        closed_input_test(velmora)
        sigterm_during_report_test(velmora)
        first_lines_test(velmora, quiet_start(velmora))
        usage_test(velmora)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("console through a pipe: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
