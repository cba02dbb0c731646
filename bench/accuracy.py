#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How far the program's sky values and predicted storm edges are from the real sky.

The first measurement runs `velmora sky --json` for a few hundred instants between 1990 and 2040 at seven
sites, under each sky model, and compares every value with an independent reference; it
prints the median, the 95th percentile and the largest error of each quantity.

The second (--edges) compares storm edges end to end: `velmora predict --json` over one year at
three sites against the program's own rules (the mode file's boxes with inclusive bounds,
Jupiter's altitude >= 0 and the Sun's <= 0, at most three intervals a day cut as the program
cuts them) applied minute by minute to the reference sky.

    bench/accuracy.py [PATH/TO/velmora] [--instants N] [--seed S] [--models M,..]
                      [--edges] [--year Y] [--edge-sites N] [--edge-days N]

The reference (Debian's python3-erfa, the IAU 2006/2000A models of ERFA), quantity by quantity:

- Time: UTC to TAI with the leap seconds of `dat`, TT = TAI + 32.184 s; UT1 is taken as UTC
  (|UT1 - UTC| < 0.9 s, 0.004 degree of sidereal time at most).
- The Sun: the Earth's heliocentric place from `epv00`, reversed; the annual aberration (`ab`,
  the Earth's barycentric velocity), then precession-nutation of date (`pnm06a`).
- Jupiter: `plan94` (heliocentric) at t - tau, tau the light time, iterated, less the Earth's
  heliocentric place at t; aberration and `pnm06a` as for the Sun. RA errors are angles on the
  sky, 15 * dRA(hours) * cos(dec).
- Sidereal time: `gst06a`. Altitude and azimuth from it (geocentric, no refraction, as the
  program computes them); azimuth errors are angles on the sky, dAz * cos(alt).
- Rise and set: the first crossing of altitude 0 by the body's centre on the instant's UTC date
  (the program's definition), from the reference sky minute by minute, interpolated to the
  second; in minutes.
- CML III, System III (1965) as the IAU defines it: W = 284.95 + 870.536 * d degrees from the
  node of Jupiter's equator on the ICRF equator, d the TT days from J2000.0 at the time the
  light left Jupiter (t - tau); the pole RA 268.056595 - 0.006499 T, Dec 64.495303 + 0.002413 T;
  the Earth's direction as seen from Jupiter is minus Jupiter's astrometric direction (light
  time, no aberration); the sub-Earth point lies theta east of the node, CML III = W - theta.
- Io phase: the angle of Io from superior conjunction (Io behind Jupiter) in the direction of
  its orbit. ERFA has no satellite theory: the place of Io relative to Jupiter is python3-
  ephem's (Lieske's E5 theory), which takes its time argument as universal time. The theory
  is written for dynamical time, so ephem is asked for the instant t + (TT - UTC): the Io it
  returns is then the Io of TT = t + (TT - UTC), that is of the UTC instant t. The orbit's pole
  n = r(t) x r(t + 0.05 day); superior conjunction is the direction away from the Earth laid
  into the orbit's plane (s), the motion n x s (t); phase = atan2(r.t, r.s). ephem's tables
  end in January 2040: later instants are left out of the Io row. Before 1999 the reference
  itself runs up to 0.34 degree ahead of its later years and steps back by 0.3 degree within
  half a year around the start of 1999 (seen against any smooth theory of Io); the row
  "Io phase, 1999-2040" gives the figures without those years.

CML III turns 0.6045 degree a minute (1 degree = 1.7 minutes of storm time); Io's phase
0.1413 degree a minute (1 degree = 7 minutes where Io sets the edge).

This is a measurement, not a test: it exits 0 whatever the errors (2 when it cannot run).
"""
import argparse
import datetime
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import warnings

try:
    import erfa
    import numpy as np
    warnings.filterwarnings("ignore", module="erfa")
except ImportError:
    sys.exit("bench/accuracy.py: needs Debian's python3-erfa (apt-get install python3-erfa)")
try:
    import ephem
except ImportError:
    sys.exit("bench/accuracy.py: needs Debian's python3-ephem (apt-get install python3-ephem)")

# name, degrees north, degrees WEST (the program's convention)
SITES = [
    ("Gainesville", 29.65, 82.32),
    ("Sydney", -33.87, -151.21),
    ("Tromso", 69.65, -18.96),
    ("Quito", -0.18, 78.47),
    ("London", 51.48, 0.0),
    ("Santiago", -33.45, 70.67),
    ("Perth", -31.95, -115.86),
]
EDGE_SITES = [("Gainesville", 29.6, 82.3), ("Perth", -31.95, -115.86), ("Tromso", 69.65, -18.96)]

FIRST = datetime.datetime(1990, 1, 1, tzinfo=datetime.timezone.utc)
LAST = datetime.datetime(2040, 12, 31, 23, 59, tzinfo=datetime.timezone.utc)

C_AU_PER_DAY = 173.1446326846693
LIGHT_DAYS_PER_AU = 1.0 / C_AU_PER_DAY
J2000 = 2451545.0
CML3_DEG_PER_MINUTE = 0.6045389117618717
IO_DEG_PER_MINUTE = 0.14132278123233466


def angle_diff(a, b):
    """a - b in degrees, brought into -180..180."""
    return (np.asarray(a) - np.asarray(b) + 180.0) % 360.0 - 180.0


# ---------------------------------------------------------------- the reference sky (vectorised)

def time_scales(jd_utc):
    """(utc1, utc2), (tt1, tt2) for UTC Julian days (arrays)."""
    jd_utc = np.asarray(jd_utc, dtype=float)
    u1 = np.floor(jd_utc - 0.5) + 0.5
    u2 = jd_utc - u1
    tai1, tai2 = erfa.utctai(u1, u2)
    tt1, tt2 = erfa.taitt(tai1, tai2)
    return (u1, u2), (tt1, tt2)


def tt_minus_utc_days(jd_utc):
    (u1, u2), (t1, t2) = time_scales(jd_utc)
    return (t1 - u1) + (t2 - u2)


def c2s_hours_deg(p):
    ra, dec = erfa.c2s(p)
    return np.degrees(erfa.anp(ra)) / 15.0, np.degrees(dec)


def reference_places(jd_utc):
    """Apparent places of date, sidereal time and CML III at UTC Julian days (arrays)."""
    (u1, u2), (t1, t2) = time_scales(jd_utc)
    pvh, pvb = erfa.epv00(t1, t2)
    earth_h = pvh["p"]
    v = pvb["v"] / C_AU_PER_DAY
    bm1 = np.sqrt(1.0 - np.sum(v * v, axis=-1))
    s = np.sqrt(np.sum(earth_h * earth_h, axis=-1))
    rbpn = erfa.pnm06a(t1, t2)
    # The Sun.
    sun = -earth_h
    sun_n = sun / s[..., None]
    sun_app = erfa.rxp(rbpn, erfa.ab(sun_n, v, s, bm1))
    # Jupiter, one light time ago.
    tau = np.zeros_like(u1)
    for _ in range(3):
        pj = erfa.plan94(t1, t2 - tau, 5)["p"]
        g = pj - earth_h
        dist = np.sqrt(np.sum(g * g, axis=-1))
        tau = dist * LIGHT_DAYS_PER_AU
    astrometric = g / dist[..., None]
    jup_app = erfa.rxp(rbpn, erfa.ab(astrometric, v, s, bm1))
    gast = erfa.gst06a(u1, u2, t1, t2)
    out = {}
    out["SunRA"], out["SunDec"] = c2s_hours_deg(sun_app)
    out["JupRA"], out["JupDec"] = c2s_hours_deg(jup_app)
    out["GAST"] = np.degrees(gast)
    # CML III.
    d = (t1 - J2000) + t2 - tau
    T = d / 36525.0
    a0 = np.radians(268.056595 - 0.006499 * T)
    d0 = np.radians(64.495303 + 0.002413 * T)
    pole = np.stack([np.cos(d0) * np.cos(a0), np.cos(d0) * np.sin(a0), np.sin(d0)], axis=-1)
    node = np.stack([-np.sin(a0), np.cos(a0), np.zeros_like(a0)], axis=-1)
    y = np.cross(pole, node)
    e = -astrometric
    theta = np.degrees(np.arctan2(np.sum(e * y, axis=-1), np.sum(e * node, axis=-1)))
    out["CML3"] = (284.95 + 870.536 * d - theta) % 360.0
    return out


def horizon(gast_deg, ra_hours, dec_deg, lat, lon_west):
    """Altitude and azimuth (degrees) from the apparent sidereal time and place."""
    ha = np.radians(gast_deg - lon_west - 15.0 * np.asarray(ra_hours))
    az, el = erfa.hd2ae(ha, np.radians(dec_deg), math.radians(lat))
    return np.degrees(el), np.degrees(az)


def io_position(date):
    io = ephem.Io(date)
    return (io.x, io.y, io.z)


IO_DISTANCE_RANGE = (5.5, 6.4)


def reference_io_phase(jd_utc):
    """Io phase (degrees) at a UTC Julian day, or None where ephem has no valid place."""
    shift = float(tt_minus_utc_days(jd_utc))
    date = ephem.Date(jd_utc - 2415020.0 + shift)  # ephem counts days from 1899-12-31 12h
    r = io_position(date)
    if not IO_DISTANCE_RANGE[0] <= math.sqrt(sum(c * c for c in r)) <= IO_DISTANCE_RANGE[1]:
        return None
    r2 = io_position(ephem.Date(date + 0.05))
    n = np.cross(r, r2)
    n = n / np.linalg.norm(n)
    away = np.array([0.0, 0.0, -1.0])
    s = away - np.dot(away, n) * n
    s = s / np.linalg.norm(s)
    t = np.cross(n, s)
    return math.degrees(math.atan2(np.dot(r, t), np.dot(r, s))) % 360.0


class ReferenceDay:
    """The reference sky of one UTC day at one site: exact every `step` minutes, interpolated
    (angles unwrapped) minute by minute in between."""

    def __init__(self, jd0, lat, lon_west, step=60, with_io=False):
        self.jd0, self.lat, self.lon = jd0, lat, lon_west
        nodes = np.arange(0, 1440 + step, step)
        p = reference_places(jd0 + nodes / 1440.0)
        minutes = np.arange(0, 1441)

        def interp(values, turn):
            vals = np.asarray(values, dtype=float)
            if turn:
                vals = np.unwrap(np.radians(vals * (360.0 / turn))) * turn / (2 * math.pi)
            out = np.interp(minutes, nodes, vals)
            return out % turn if turn else out

        # Sidereal time and CML III run fast: interpolate what is left after their mean rates.
        gast_rate = 360.98564736629 / 1440.0
        cml_rate = 870.536 / 1440.0
        self.gast = (interp(p["GAST"] - gast_rate * nodes, 360.0) + gast_rate * minutes) % 360.0
        self.cml = (interp((p["CML3"] - cml_rate * nodes) % 360.0, 360.0) + cml_rate * minutes) % 360.0
        self.sun_ra = interp(p["SunRA"], 24.0)
        self.sun_dec = interp(p["SunDec"], 0)
        self.jup_ra = interp(p["JupRA"], 24.0)
        self.jup_dec = interp(p["JupDec"], 0)
        self.sun_alt, _ = horizon(self.gast, self.sun_ra, self.sun_dec, lat, lon_west)
        self.jup_alt, _ = horizon(self.gast, self.jup_ra, self.jup_dec, lat, lon_west)
        if with_io:
            io_rate = 203.4889558 / 1440.0
            io_nodes = [reference_io_phase(jd0 + m / 1440.0) for m in nodes]
            if any(v is None for v in io_nodes):
                self.io = None
            else:
                self.io = (interp((np.array(io_nodes) - io_rate * nodes) % 360.0, 360.0)
                           + io_rate * minutes) % 360.0

    @staticmethod
    def first_crossing(alt, rising):
        """Hours after 0h of the first upward (or downward) crossing of altitude 0, or None."""
        for m in range(1440):
            a, b = alt[m], alt[m + 1]
            if (rising and a < 0 <= b) or (not rising and a >= 0 > b):
                return (m + a / (a - b)) / 60.0
        return None


# ---------------------------------------------------------------- the program

def velmora_json(binary, config, args):
    result = subprocess.run([binary, "--config-dir", config] + args, capture_output=True,
                            timeout=600, env=dict(os.environ, TZ="UTC", LANG="C.UTF-8"))
    if result.returncode != 0:
        sys.exit("bench/accuracy.py: velmora failed: " + result.stderr.decode(errors="replace"))
    return json.loads(result.stdout)


def percentile(values, q):
    v = sorted(values)
    if len(v) == 1:
        return v[0]
    pos = (len(v) - 1) * q / 100.0
    lo = int(math.floor(pos))
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (pos - lo)


def jd_of(moment):
    return 2440587.5 + moment.timestamp() / 86400.0


def instants_part(args, config):
    rng = random.Random(args.seed)
    span = (LAST - FIRST).total_seconds()
    moments = [FIRST + datetime.timedelta(seconds=round(rng.random() * span))
               for _ in range(args.instants)]
    refs = []
    for k, moment in enumerate(moments):
        _, lat, lon = SITES[k % len(SITES)]
        jd = jd_of(moment)
        p = {key: float(v) for key, v in reference_places(np.array([jd])).items()
             for v in [v[0]]}
        for body in ("Sun", "Jup"):
            alt, az = horizon(p["GAST"], p[body + "RA"], p[body + "Dec"], lat, lon)
            p[body + "Alt"], p[body + "Az"] = float(alt), float(az)
        p["IoPhase"] = reference_io_phase(jd)
        day = ReferenceDay(math.floor(jd - 0.5) + 0.5, lat, lon)
        for body, alt in (("Sun", day.sun_alt), ("Jup", day.jup_alt)):
            p[body + "Rise"] = ReferenceDay.first_crossing(alt, True)
            p[body + "Set"] = ReferenceDay.first_crossing(alt, False)
        refs.append(p)
    for model in args.models:
        table = {}
        for k, moment in enumerate(moments):
            _, lat, lon = SITES[k % len(SITES)]
            sky = velmora_json(args.velmora, config, [
                "sky", "--json", "--model", model, "--at", moment.strftime("%Y-%m-%dT%H:%M:%SZ"),
                "--lat", repr(lat), "--lon", repr(lon)])
            ref = refs[k]
            rows = {}
            for body in ("Sun", "Jup"):
                dec = math.radians(ref[body + "Dec"])
                rows[body + " RA (on the sky)"] = abs(angle_diff(sky[body + "RA"] * 15, ref[body + "RA"] * 15)) * math.cos(dec)
                rows[body + " Dec"] = abs(sky[body + "Dec"] - ref[body + "Dec"])
                rows[body + " altitude"] = abs(sky[body + "Alt"] - ref[body + "Alt"])
                rows[body + " azimuth (on the sky)"] = abs(angle_diff(sky[body + "Az"], ref[body + "Az"])) * math.cos(math.radians(ref[body + "Alt"]))
            rows["sidereal time"] = abs(angle_diff(sky["LMST"] * 15, ref["GAST"] - lon))
            rows["CML III"] = abs(angle_diff(sky["CML3"], ref["CML3"]))
            if ref["IoPhase"] is not None:
                rows["Io phase"] = abs(angle_diff(sky["IoPhase"], ref["IoPhase"]))
                if moment.year >= 1999:
                    rows["Io phase, 1999-2040"] = rows["Io phase"]
            for body in ("Sun", "Jup"):
                for ev in ("Rise", "Set"):
                    mine, theirs = sky[body + ev], ref[body + ev]
                    if theirs is not None and mine not in (-1, None):
                        d = abs(mine - theirs) * 60.0
                        rows[body + " " + ev.lower() + " (min)"] = min(d, 1440 - d)
            for name, err in rows.items():
                table.setdefault(name, []).append(float(err))
        print("Model %s: velmora sky against python3-erfa %s (Io: python3-ephem %s on TT), "
              "%d instants 1990-2040, %d sites (Io at %d of them)"
              % (model, erfa.__version__, ephem.__version__, args.instants, len(SITES),
                 len(table.get("Io phase", []))))
        print()
        print("| quantity | median | 95th percentile | maximum |")
        print("| --- | --- | --- | --- |")
        for name, values in table.items():
            unit = "" if name.endswith("(min)") else " deg"
            med, p95, top = percentile(values, 50), percentile(values, 95), max(values)
            print("| %s | %.4f%s | %.4f%s | %.4f%s |" % (name, med, unit, p95, unit, top, unit))
        print()
        for name, rate in (("CML III", CML3_DEG_PER_MINUTE), ("Io phase", IO_DEG_PER_MINUTE)):
            if name in table:
                v = table[name]
                print("%s as time: median %.2f min, 95th percentile %.2f min, maximum %.2f min"
                      % (name, percentile(v, 50) / rate, percentile(v, 95) / rate, max(v) / rate))
        print()


# ---------------------------------------------------------------- storm edges

def read_modes(path):
    modes = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            parts = [p.strip() for p in line.strip().split(",")]
            if len(parts) == 5 and parts[0]:
                modes.append((parts[0], int(parts[1]), int(parts[2]), int(parts[3]), int(parts[4])))
    return modes[:6]


def mode_active(mode, cml, io):
    _, cl, ch, il, ih = mode
    io_ok = (io >= il) & (io <= ih)
    cml_ok = ((cml >= cl) & (cml <= ch)) if ch >= cl else (((cml >= cl) & (cml <= 360)) | (cml <= ch))
    return io_ok & cml_ok


def extract_events(active):
    """The program's cut of one day's flags (index 1..1440) into at most three (begin, end)
    minute pairs: begin = the first active minute, end = the minute after the run (a run that
    reaches the day's last minute ends at 1439)."""
    flag = lambda i: 1 <= i <= 1440 and bool(active[i])
    out = []
    i = 0
    while i < 1440 and not flag(i):
        i += 1
    if i >= 1440:
        return out
    for column in range(3):
        if column > 0:
            while i < 1440 and not flag(i):
                i += 1
            if i >= 1440:
                return out
        begin = i - 1
        while i < 1440 and flag(i):
            i += 1
        out.append((begin, i - 1))
    return out


def hm(text):
    return int(text[:2]) * 60 + int(text[3:5])


def edges_part(args, config):
    modes = read_modes(args.modes)
    start = datetime.date(args.year, 1, 1)
    days = args.edge_days
    print("Storm edges, %d days from %s, %d sites, modes of %s (Jupiter >= 0, Sun <= 0)"
          % (days, start.isoformat(), args.edge_sites, os.path.basename(args.modes)))
    print()
    reference = {}
    for name, lat, lon in EDGE_SITES[:args.edge_sites]:
        for k in range(days):
            day = start + datetime.timedelta(days=k)
            jd0 = 2440587.5 + (day - datetime.date(1970, 1, 1)).days
            ref = ReferenceDay(jd0, lat, lon, with_io=True)
            if ref.io is None:
                continue
            # flag i describes minute i - 1
            cml = np.concatenate([[0.0], ref.cml[:1440]])
            io = np.concatenate([[0.0], ref.io[:1440]])
            ok = np.concatenate([[False], (ref.jup_alt[:1440] >= 0) & (ref.sun_alt[:1440] <= 0)])
            for mode in modes:
                reference[(name, day.isoformat(), mode[0])] = extract_events(mode_active(mode, cml, io) & ok)
    print("| model | edges | on the minute | within 1 min | p95 (min) | worst (min) | intervals missed | extra |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- |")
    for model in args.models:
        diffs, missed, extra = [], 0, 0
        for name, lat, lon in EDGE_SITES[:args.edge_sites]:
            out = velmora_json(args.velmora, config, [
                "predict", "--json", "--model", model, "--date", start.isoformat(), "--days",
                str(days), "--lat", repr(lat), "--lon", repr(lon), "--modes", args.modes,
                "--jup-min", "0", "--sun-max", "0"])
            for entry in out:
                for row in entry["rows"][1:]:
                    key = (name, entry["date"], row[0])
                    if key not in reference:
                        continue
                    mine = [(hm(row[c]), hm(row[c + 1])) for c in (1, 3, 5)
                            if row[c] and row[c] != "NONE"]
                    theirs = list(reference[key])
                    for b, e in mine:
                        # The reference interval that overlaps this one most, else none.
                        best, overlap = None, 0
                        for r in theirs:
                            o = min(e, r[1]) - max(b, r[0])
                            if o > overlap or (best is None and o >= 0):
                                best, overlap = r, o
                        if best is None:
                            extra += 1
                            continue
                        theirs.remove(best)
                        diffs += [abs(b - best[0]), abs(e - best[1])]
                    missed += len(theirs)
        n = len(diffs)
        if n == 0:
            print("| %s | 0 | | | | | %d | %d |" % (model, missed, extra))
            continue
        on = sum(1 for d in diffs if d == 0) / n * 100
        within = sum(1 for d in diffs if d <= 1) / n * 100
        print("| %s | %d | %.1f %% | %.1f %% | %.0f | %d | %d | %d |"
              % (model, n, on, within, percentile(diffs, 95), max(diffs), missed, extra))
    print()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("velmora", nargs="?", default=os.path.join(here, "..", "build", "app", "velmora"))
    parser.add_argument("--instants", type=int, default=480)
    parser.add_argument("--seed", type=int, default=1990)
    parser.add_argument("--models", default="precise,classic")
    parser.add_argument("--edges", action="store_true", help="also compare storm edges")
    parser.add_argument("--year", type=int, default=2026)
    parser.add_argument("--edge-sites", type=int, default=3)
    parser.add_argument("--edge-days", type=int, default=365)
    parser.add_argument("--modes", default=None, help="mode file (default: the program's UFMODES.JMF)")
    args = parser.parse_args()
    if not os.access(args.velmora, os.X_OK):
        sys.exit("bench/accuracy.py: no program at " + args.velmora + " (build first)")
    if args.instants < 0 or not 1 <= args.edge_sites <= len(EDGE_SITES) or args.edge_days < 1:
        sys.exit("bench/accuracy.py: bad --instants, --edge-sites or --edge-days")
    args.models = [m.strip() for m in args.models.split(",") if m.strip()]
    if args.modes is None:
        args.modes = os.path.join(os.path.dirname(os.path.abspath(args.velmora)), "UFMODES.JMF")
    with tempfile.TemporaryDirectory(prefix="velmora-accuracy-") as config:
        if args.instants > 0:
            instants_part(args, config)
        if args.edges:
            edges_part(args, config)
    return 0


if __name__ == "__main__":
    sys.exit(main())
