#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the rows of the precise model's reference table (tests/ephemeris/precise_sky_test.cpp)
from the same independent reference as bench/accuracy.py (python3-erfa; Io from python3-ephem
asked on TT). Run once; the rows are pasted into the test with this script named beside them.

    bench/reference_table.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accuracy as ref  # noqa: E402
import numpy as np  # noqa: E402


# UTC instant, latitude north, longitude west
CASES = [
    ("1990-03-21T06:00:00", 29.65, 82.32),
    ("1996-11-02T23:15:30", -33.87, -151.21),
    ("2003-07-14T12:00:00", 69.65, -18.96),
    ("2010-01-01T00:00:00", -0.18, 78.47),
    ("2016-12-31T23:59:00", 51.48, 0.0),
    ("2017-01-01T00:01:00", 51.48, 0.0),
    ("2024-06-20T18:30:00", -33.45, 70.67),
    ("2027-01-08T19:05:00", -31.95, -115.86),
    ("2033-09-09T03:33:00", 29.65, 82.32),
    ("2039-12-01T10:00:00", 64.8, 147.7),
]


def jd(text):
    import datetime
    t = datetime.datetime.fromisoformat(text).replace(tzinfo=datetime.timezone.utc)
    return ref.jd_of(t)


for text, lat, lon in CASES:
    j = jd(text)
    p = {k: float(v[0]) for k, v in ref.reference_places(np.array([j])).items()}
    io = ref.reference_io_phase(j)
    day = ref.ReferenceDay(math.floor(j - 0.5) + 0.5, lat, lon)
    rs = [ref.ReferenceDay.first_crossing(a, r) for a in (day.sun_alt, day.jup_alt)
          for r in (True, False)]
    lst = ((p["GAST"] - lon) % 360.0) / 15.0
    # TT - UTC from ERFA's leap-second table for the calendar instant.
    y, mo, d, h, mi, sec = (int(text[0:4]), int(text[5:7]), int(text[8:10]), int(text[11:13]),
                            int(text[14:16]), float(text[17:19]))
    ttutc = float(ref.erfa.dat(y, mo, d, (h * 3600 + mi * 60 + sec) / 86400.0)) + 32.184
    f = lambda v: "-1" if v is None else "%.5f" % v
    print('    {"%s", %.2f, %.2f, %.3f, %.6f, %.6f, %.6f, %.6f, %.6f, %.4f, %s, %s, %s, %s, %s},'
          % (text, lat, lon, ttutc, p["SunRA"], p["SunDec"], p["JupRA"], p["JupDec"], lst,
             p["CML3"], "%.4f" % io if io is not None else "-1", *[f(v) for v in rs]))
