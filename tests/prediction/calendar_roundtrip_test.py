#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The calendar and CSV files of `velmora predict` read back by other programs' parsers.

A month of predictions is written as JSON tables, an iCalendar file and a CSV file in one
run. The iCalendar file is parsed with Debian's python3-icalendar, the CSV file with Python's
csv module; their events must be exactly the begin/end pairs of the tables (times, summaries),
the calendar's in table order and the CSV rows in time order, and the values "at the start" must satisfy the mode's window and the
altitude limits, as the first active minute of an event does.

    calendar_roundtrip_test.py PATH/TO/velmora PATH/TO/UFMODES.JMF
"""
import csv
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

import icalendar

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


def run(args, cwd):
    env = dict(os.environ, LANG="C.UTF-8", TZ="UTC")
    return subprocess.run(args, cwd=cwd, env=env, capture_output=True, timeout=120)


def read_modes(path):
    """name -> (CMLLow, CMLHigh, IoLow, IoHigh) of a simple mode file (no quoted names)."""
    modes = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            fields = line.strip().split(",")
            if len(fields) == 5:
                modes[fields[0]] = tuple(int(v) for v in fields[1:])
    return modes


def table_events(tables):
    """(date, mode, begin, end) of every begin/end pair of the JSON tables, in table order."""
    events = []
    for day in tables:
        date = datetime.date.fromisoformat(day["date"])
        for row in day["rows"][1:]:
            for c in (1, 3, 5):
                begin, end = row[c], row[c + 1]
                if re.fullmatch(r"\d\d:\d\d", begin) and re.fullmatch(r"\d\d:\d\d", end):
                    events.append((date, row[0], begin, end))
    return events


def at(date, hhmm):
    h, m = int(hhmm[:2]), int(hhmm[3:])
    return datetime.datetime(date.year, date.month, date.day, h, m, tzinfo=UTC)


def check_raw_ics(data, label):
    check(data.startswith(b"BEGIN:VCALENDAR\r\n"), label + ": starts with BEGIN:VCALENDAR")
    check(data.endswith(b"END:VCALENDAR\r\n"), label + ": ends with END:VCALENDAR and CR LF")
    check(b"\n" not in data.replace(b"\r\n", b""), label + ": a bare LF")
    check(b"\r" not in data.replace(b"\r\n", b""), label + ": a bare CR")
    for n, line in enumerate(data.split(b"\r\n")[:-1]):
        check(len(line) <= 75, "%s: line %d has %d octets" % (label, n + 1, len(line)))
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            check(False, "%s: line %d is not UTF-8 (folded inside a character?)" % (label, n + 1))


def parse_ics(data):
    cal = icalendar.Calendar.from_ical(data.decode("utf-8"))
    return cal, cal.walk("VEVENT")


DESCRIPTION = re.compile(
    r"At the start: CML III (\d+) degrees, Io phase (\d+) degrees, "
    r"Jupiter altitude (-?\d+) degrees, Sun altitude (-?\d+) degrees\.")


def in_window(cml, io, bounds):
    cml_low, cml_high, io_low, io_high = bounds
    io_ok = io_low <= io <= io_high
    if cml_high < cml_low:
        cml_ok = cml >= cml_low or cml <= cml_high
    else:
        cml_ok = cml_low <= cml <= cml_high
    return cml_ok and io_ok


def month_of_predictions(velmora, modes_file, work):
    """The shipped modes, March 2024, with altitude limits that exclude some minutes."""
    ics_path = os.path.join(work, "march.ics")
    csv_path = os.path.join(work, "march.csv")
    jup_min, sun_max = 5, -6
    result = run([velmora, "--config-dir", os.path.join(work, "cfg"), "predict",
                  "--date", "2024-03-01", "--days", "31", "--lat", "40.5", "--lon", "75",
                  "--jup-min", str(jup_min), "--sun-max", str(sun_max), "--json",
                  "--ics", ics_path, "--csv", csv_path], work)
    check(result.returncode == 0, "predict exits 0", 0, (result.returncode, result.stderr))
    if result.returncode != 0:
        return
    tables = json.loads(result.stdout)
    check(len(tables) == 31, "31 days of tables", 31, len(tables))
    expected = table_events(tables)
    check(len(expected) > 31, "the month has events to compare", "> 31", len(expected))

    data = open(ics_path, "rb").read()
    check_raw_ics(data, "march.ics")
    cal, vevents = parse_ics(data)
    check(str(cal.get("VERSION")) == "2.0", "VERSION", "2.0", str(cal.get("VERSION")))
    check(str(cal.get("PRODID", "")).startswith("-//Velmora//"), "PRODID", "-//Velmora//...",
          str(cal.get("PRODID")))
    got = []
    uids = set()
    values = []
    modes = read_modes(modes_file)
    for ev in vevents:
        start = ev.decoded("DTSTART")
        end = ev.decoded("DTEND")
        check(start.tzinfo is not None and start.utcoffset() == datetime.timedelta(0),
              "DTSTART in UTC", "UTC", start)
        check(end.tzinfo is not None and end.utcoffset() == datetime.timedelta(0),
              "DTEND in UTC", "UTC", end)
        check("DTSTAMP" in ev, "every event has DTSTAMP")
        uid = str(ev.get("UID"))
        check(uid not in uids, "UIDs are unique", "a new UID", uid)
        uids.add(uid)
        got.append((start, end, str(ev.get("SUMMARY"))))
        description = str(ev.get("DESCRIPTION"))
        match = DESCRIPTION.search(description)
        check(match is not None, "DESCRIPTION has the values at the start", DESCRIPTION.pattern,
              description)
        values.append(tuple(int(v) for v in match.groups()) if match else None)

    want = [(at(d, b), at(d, e), "Jupiter storm " + m) for d, m, b, e in expected]
    check(len(got) == len(want), "one VEVENT per table event", len(want), len(got))
    for k, (w, g) in enumerate(zip(want, got)):
        check(w == g, "event %d (start, end, summary)" % (k + 1), w, g)

    # The first minute of an event passed the activity test and the altitude limits.
    for (d, mode, b, e), v in zip(expected, values):
        if v is None:
            continue
        cml, io, jup_alt, sun_alt = v
        check(in_window(cml, io, modes[mode]),
              "%s %s %s: CML III %d and Io phase %d inside the mode's window %r" %
              (d, mode, b, cml, io, modes[mode]))
        check(jup_alt >= jup_min and sun_alt <= sun_max,
              "%s %s %s: Jupiter %d >= %d and Sun %d <= %d" %
              (d, mode, b, jup_alt, jup_min, sun_alt, sun_max))

    raw_csv = open(csv_path, "rb").read()
    check(raw_csv.count(b"\r\n") == raw_csv.count(b"\n"), "CSV lines end with CR LF")
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = ["Date", "Mode", "Begin (UT)", "End (UT)", "Duration (min)",
              "CML III at begin (deg)", "Io phase at begin (deg)"]
    check(rows[:1] == [header], "CSV header", header, rows[:1])
    check(len(rows) - 1 == len(expected), "one CSV row per event", len(expected), len(rows) - 1)
    # The CSV rows are in time order across the modes (day, then begin; a tie in table order).
    in_time_order = sorted(zip(expected, values), key=lambda ev: (ev[0][0], ev[0][2]))
    check(any(a != b for a, b in zip(expected, [ev for ev, _ in in_time_order])),
          "the month has events whose table order is not their time order")
    for k, (((d, mode, b, e), v), row) in enumerate(zip(in_time_order, rows[1:])):
        minutes = (at(d, e) - at(d, b)).seconds // 60
        want_row = [d.isoformat(), mode, b, e, str(minutes),
                    str(v[0]) if v else "?", str(v[1]) if v else "?"]
        check(row == want_row, "CSV row %d" % (k + 1), want_row, row)


def names_that_need_care(velmora, work):
    """Mode names with a comma, a backslash and a semicolon, a Latin-1 byte, and a long UTF-8
    name that must be folded; a window that is always met gives one event a day."""
    long_name = "Tr\u00e8s longue \u00e9mission de d\u00e9cam\u00e9trique " * 2
    names = [("Io-B, main", b'"Io-B, main"'), ("Non\\Io;A", b"Non\\Io;A"),
             ("\u00e9t\u00e9", b"\xe9t\xe9"), (long_name.strip(), long_name.strip().encode())]
    modes_path = os.path.join(work, "names.jmf")
    with open(modes_path, "wb") as f:
        for _, raw in names:
            f.write(raw + b",0,360,0,360\r\n")
    ics_path = os.path.join(work, "names.ics")
    csv_path = os.path.join(work, "names.csv")
    result = run([velmora, "--config-dir", os.path.join(work, "cfg"), "predict",
                  "--date", "2024-02-28", "--days", "3", "--modes", modes_path,
                  "--jup-min", "-90", "--sun-max", "90", "--ics", ics_path, "--csv", csv_path],
                 work)
    check(result.returncode == 0, "predict with special names exits 0", 0,
          (result.returncode, result.stderr))
    if result.returncode != 0:
        return
    data = open(ics_path, "rb").read()
    check_raw_ics(data, "names.ics")
    _, vevents = parse_ics(data)
    want = []
    for day in (datetime.date(2024, 2, 28), datetime.date(2024, 2, 29), datetime.date(2024, 3, 1)):
        for name, _ in names:
            want.append((at(day, "00:00"), at(day, "23:59"), "Jupiter storm " + name))
    got = [(ev.decoded("DTSTART"), ev.decoded("DTEND"), str(ev.get("SUMMARY"))) for ev in vevents]
    check(got == want, "special names survive the round trip", want, got)
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    check([r[1] for r in rows[1:]] == [n for n, _ in names] * 3, "CSV mode names",
          [n for n, _ in names] * 3, [r[1] for r in rows[1:]])


def outputs_and_failures(velmora, work):
    cfg = os.path.join(work, "cfg")
    base = [velmora, "--config-dir", cfg, "predict", "--date", "2024-03-15", "--lat", "40.5",
            "--lon", "75"]
    tables = run(base, work)
    check(tables.returncode == 0 and tables.stdout.startswith(b"2024-03-15\n"),
          "predict prints its table", "2024-03-15 ...", tables.stdout[:40])
    # "-": the calendar on the standard output, in place of the table.
    to_stdout = run(base + ["--ics", "-"], work)
    check(to_stdout.returncode == 0, "--ics - exits 0", 0, to_stdout.returncode)
    check(to_stdout.stdout.startswith(b"BEGIN:VCALENDAR\r\n"), "--ics - writes the calendar only",
          b"BEGIN:VCALENDAR", to_stdout.stdout[:40])
    check_raw_ics(to_stdout.stdout, "--ics -")
    csv_stdout = run(base + ["--csv", "-"], work)
    check(csv_stdout.stdout.startswith(b"Date,Mode,"), "--csv - writes the CSV only",
          b"Date,Mode,", csv_stdout.stdout[:20])
    both = run(base + ["--ics", "-", "--csv", "-"], work)
    check(both.returncode == 2 and both.stdout == b"", "--ics - --csv - is refused", 2,
          (both.returncode, both.stdout[:40], both.stderr))
    missing = os.path.join(work, "no-such-folder", "x.ics")
    bad = run(base + ["--ics", missing], work)
    check(bad.returncode == 1 and b"cannot write" in bad.stderr and not os.path.exists(missing),
          "an unwritable calendar file is an error", 1, (bad.returncode, bad.stderr))
    empty = run(base + ["--csv", ""], work)
    check(empty.returncode == 2, "--csv with an empty name is refused", 2, empty.returncode)
    # An older file is replaced whole, and nothing is left beside it.
    target = os.path.join(work, "again.ics")
    with open(target, "wb") as f:
        f.write(b"old")
    again = run(base + ["--ics", target], work)
    def without_stamps(data):
        return re.sub(rb"DTSTAMP:\d{8}T\d{6}Z\r\n", b"", data)
    check(again.returncode == 0 and
          without_stamps(open(target, "rb").read()) == without_stamps(to_stdout.stdout),
          "an older file is replaced by the whole calendar", again.returncode,
          open(target, "rb").read()[:40])
    check(sorted(os.listdir(work)).count("again.ics.partial") == 0, "no partial file is left")


def alarms(velmora, work):
    """--alarm MIN: every event carries one DISPLAY reminder MIN minutes before its start; without
    it none; a value out of range and --alarm without --ics are refused."""
    cfg = os.path.join(work, "cfg")
    base = [velmora, "--config-dir", cfg, "predict", "--date", "2024-03-15", "--days", "2",
            "--lat", "40.5", "--lon", "75"]
    for minutes in (10, 0, 90):
        result = run(base + ["--ics", "-", "--alarm", str(minutes)], work)
        check(result.returncode == 0, "--alarm %d exits 0" % minutes, 0,
              (result.returncode, result.stderr))
        if result.returncode != 0:
            continue
        check_raw_ics(result.stdout, "--alarm %d" % minutes)
        _, vevents = parse_ics(result.stdout)
        check(len(vevents) > 0, "--alarm %d: the days have events" % minutes, "> 0", len(vevents))
        for ev in vevents:
            alarms = ev.walk("VALARM")
            check(len(alarms) == 1, "one VALARM per event", 1, len(alarms))
            if len(alarms) != 1:
                continue
            alarm = alarms[0]
            check(str(alarm.get("ACTION")) == "DISPLAY", "ACTION:DISPLAY", "DISPLAY",
                  str(alarm.get("ACTION")))
            trigger = alarm.decoded("TRIGGER")
            check(trigger == -datetime.timedelta(minutes=minutes),
                  "TRIGGER %d minutes before the start" % minutes,
                  -datetime.timedelta(minutes=minutes), trigger)
            want = "%s in %d minutes" % (str(ev.get("SUMMARY")), minutes)
            check(str(alarm.get("DESCRIPTION")) == want, "the reminder's text", want,
                  str(alarm.get("DESCRIPTION")))
    plain = run(base + ["--ics", "-"], work)
    _, vevents = parse_ics(plain.stdout)
    check(all(len(ev.walk("VALARM")) == 0 for ev in vevents), "no VALARM without --alarm")
    for args, what in ((["--ics", "-", "--alarm", "-5"], "a negative lead"),
                       (["--ics", "-", "--alarm", "1441"], "a lead over a day"),
                       (["--ics", "-", "--alarm", "ten"], "a lead that is no number"),
                       (["--alarm", "10"], "--alarm without --ics")):
        refused = run(base + args, work)
        check(refused.returncode == 2 and refused.stdout == b"" and b"--alarm" in refused.stderr,
              what + " is refused", 2, (refused.returncode, refused.stdout[:40], refused.stderr))


def main():
    velmora, modes_file = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="velmora-calendar-") as work:
        month_of_predictions(velmora, modes_file, work)
        names_that_need_care(velmora, work)
        outputs_and_failures(velmora, work)
        alarms(velmora, work)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("calendar round trip: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
