#!/usr/bin/python3
"""How far the program's sky values are from the real sky.

Runs `velmora sky --json` for a few hundred instants between 1990 and 2040 at several sites and
compares each value with an independent reference computed here from Debian's python3-ephem
(the XEphem astronomy library: VSOP87 planets, the Sun, the Galilean satellites after Lieske),
then prints the median, the 95th percentile and the largest error of each quantity.

    bench/accuracy.py [PATH/TO/velmora] [--instants N] [--seed S]

The reference, quantity by quantity:

- Sun and Jupiter, right ascension and declination: ephem's apparent geocentric place of date
  (`g_ra`, `g_dec`: light time, aberration, nutation, the equinox of date). The RA error is
  given as an angle on the sky, 15 * dRA(hours) * cos(dec), in degrees.
- Altitude and azimuth: ephem's topocentric place for the site with the air pressure set to 0
  (no refraction, as the program computes none). The azimuth error is also given as an angle
  on the sky, dAz * cos(alt), so that it does not blow up near the zenith.
- CML III, the System III (1965) longitude of Jupiter's central meridian, west longitude, as
  the IAU defines it: the prime meridian stands W = 284.95 + 870.536 * d degrees from the node
  of Jupiter's equator on the ICRF equator, d in TDB days from J2000.0 (TDB = UT + Delta T,
  ephem's Delta T). Jupiter is seen as it was one light time ago, so W is taken at d - tau,
  tau = Earth distance (AU) * 499.004784 s. The pole is RA 268.056595 - 0.006499 T, Dec
  64.495303 + 0.002413 T (T in Julian centuries). With e the unit vector from Jupiter to the
  Earth (minus ephem's astrometric J2000 direction of Jupiter), Q the node (RA of the pole +
  90 degrees on the equator) and Y = pole x Q, the sub-Earth point lies theta =
  atan2(e.Y, e.Q) east of the node; its west longitude is CML III = W - theta.
- Io phase, the angle of Io from superior conjunction (Io behind Jupiter) in the direction of
  its orbit, in the plane of the orbit: ephem gives Io's place r relative to Jupiter (x east
  and y south on the sky, z towards the Earth). The orbit's pole n is r(t) x r(t + 0.05 day)
  normalised; superior conjunction is the direction away from the Earth, (0, 0, -1), laid
  into the orbit's plane (s), and the motion there is n x s (t); phase = atan2(r.t, r.s):
  0 behind the planet, 90 at eastern elongation, 180 in front, 270 at western elongation.
  ephem's satellite tables end in January 2040 (it then returns places thousands of radii
  from Jupiter): instants without a valid place for Io are left out of the Io row.

What the CML III and Io phase errors mean for the predicted times: CML III turns about
0.6045 degree a minute, so 1 degree of CML III error moves a storm's begin or end by about
1.7 minutes; Io phase moves 0.1413 degree a minute, so 1 degree of Io phase is about 7
minutes, but only where a storm's edge is set by Io's window.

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
]

FIRST = datetime.datetime(1990, 1, 1, tzinfo=datetime.timezone.utc)
LAST = datetime.datetime(2040, 12, 31, 23, 59, tzinfo=datetime.timezone.utc)

LIGHT_SECONDS_PER_AU = 499.004784
J2000 = 2451545.0
CML3_DEG_PER_MINUTE = 0.6045389117618717
IO_DEG_PER_MINUTE = 0.14132278123233466


def angle_diff(a, b):
    """a - b in degrees, brought into -180..180."""
    return (a - b + 180.0) % 360.0 - 180.0


def unit(ra, dec):
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def reference_cml3(date):
    """System III central meridian longitude (degrees, west) seen from the Earth's centre."""
    jup = ephem.Jupiter(date)  # geocentric; a_ra/a_dec astrometric J2000 (light time applied)
    e = tuple(-c for c in unit(float(jup.a_ra), float(jup.a_dec)))
    tau_days = jup.earth_distance * LIGHT_SECONDS_PER_AU / 86400.0
    d = ephem.julian_date(date) - J2000 + ephem.delta_t(date) / 86400.0 - tau_days
    T = d / 36525.0
    a0 = math.radians(268.056595 - 0.006499 * T)
    d0 = math.radians(64.495303 + 0.002413 * T)
    pole = unit(a0, d0)
    node = (-math.sin(a0), math.cos(a0), 0.0)
    y = cross(pole, node)
    theta = math.degrees(math.atan2(dot(e, y), dot(e, node)))
    W = 284.95 + 870.5360000 * d
    return (W - theta) % 360.0


def io_position(date):
    """Io relative to Jupiter, planet radii: x east and y south on the sky, z towards the Earth."""
    io = ephem.Io(date)
    return (io.x, io.y, io.z)


# Io's distance from Jupiter, planet radii (5.9): ephem's satellite tables end in January 2040,
# after which it returns places thousands of radii away; such instants have no Io reference.
IO_DISTANCE_RANGE = (5.5, 6.4)


def reference_io_phase(date):
    """Io phase in degrees, or None where ephem has no valid place for Io."""
    r = io_position(date)
    if not IO_DISTANCE_RANGE[0] <= math.sqrt(dot(r, r)) <= IO_DISTANCE_RANGE[1]:
        return None
    # The orbit's pole, from two places a little over an hour apart (the angular momentum).
    n = cross(r, io_position(ephem.Date(date + 0.05)))
    size = math.sqrt(dot(n, n))
    n = tuple(c / size for c in n)
    # Superior conjunction: the direction away from the Earth, laid into the orbit's plane;
    # the motion there is n x s.
    away = (0.0, 0.0, -1.0)
    s = tuple(a - dot(away, n) * c for a, c in zip(away, n))
    size = math.sqrt(dot(s, s))
    s = tuple(c / size for c in s)
    t = cross(n, s)
    return math.degrees(math.atan2(dot(r, t), dot(r, s))) % 360.0


def reference(moment, lat, lon_west):
    obs = ephem.Observer()
    obs.lat = str(lat)
    obs.lon = str(-lon_west)  # ephem: degrees east
    obs.elevation = 0
    obs.pressure = 0  # no refraction
    obs.date = ephem.Date(moment.replace(tzinfo=None))
    sun, jup = ephem.Sun(obs), ephem.Jupiter(obs)
    return {
        "SunRA": math.degrees(float(sun.g_ra)) / 15.0,
        "SunDec": math.degrees(float(sun.g_dec)),
        "JupRA": math.degrees(float(jup.g_ra)) / 15.0,
        "JupDec": math.degrees(float(jup.g_dec)),
        "SunAlt": math.degrees(float(sun.alt)),
        "SunAz": math.degrees(float(sun.az)),
        "JupAlt": math.degrees(float(jup.alt)),
        "JupAz": math.degrees(float(jup.az)),
        "CML3": reference_cml3(obs.date),
        "IoPhase": reference_io_phase(obs.date),
    }


def velmora_sky(binary, config, moment, lat, lon_west):
    at = moment.strftime("%Y-%m-%dT%H:%M:%SZ")
    result = subprocess.run(
        [binary, "--config-dir", config, "sky", "--json", "--at", at, "--lat", repr(lat),
         "--lon", repr(lon_west)],
        capture_output=True, timeout=60, env=dict(os.environ, TZ="UTC", LANG="C.UTF-8"))
    if result.returncode != 0:
        sys.exit("bench/accuracy.py: velmora sky failed: " + result.stderr.decode(errors="replace"))
    return json.loads(result.stdout)


def errors_of(sky, ref):
    """Absolute errors in degrees, each quantity as the table names it."""
    out = {}
    for body in ("Sun", "Jup"):
        dec = math.radians(ref[body + "Dec"])
        out[body + " RA (on the sky)"] = abs(angle_diff(sky[body + "RA"] * 15, ref[body + "RA"] * 15)) * math.cos(dec)
        out[body + " Dec"] = abs(sky[body + "Dec"] - ref[body + "Dec"])
        out[body + " altitude"] = abs(sky[body + "Alt"] - ref[body + "Alt"])
        alt = math.radians(ref[body + "Alt"])
        out[body + " azimuth (on the sky)"] = abs(angle_diff(sky[body + "Az"], ref[body + "Az"])) * math.cos(alt)
    out["CML III"] = abs(angle_diff(sky["CML3"], ref["CML3"]))
    if ref["IoPhase"] is not None:
        out["Io phase"] = abs(angle_diff(sky["IoPhase"], ref["IoPhase"]))
    return out


def percentile(values, q):
    """The q-th percentile (0..100), linear between the nearest ranks."""
    v = sorted(values)
    if len(v) == 1:
        return v[0]
    pos = (len(v) - 1) * q / 100.0
    lo = int(math.floor(pos))
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (pos - lo)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("velmora", nargs="?", default=os.path.join(here, "..", "build", "app", "velmora"))
    parser.add_argument("--instants", type=int, default=360)
    parser.add_argument("--seed", type=int, default=1990)
    args = parser.parse_args()
    if not os.access(args.velmora, os.X_OK):
        sys.exit("bench/accuracy.py: no program at " + args.velmora + " (build first)")
    if args.instants < 1:
        sys.exit("bench/accuracy.py: --instants must be at least 1")

    rng = random.Random(args.seed)
    span = (LAST - FIRST).total_seconds()
    table = {}
    with tempfile.TemporaryDirectory(prefix="velmora-accuracy-") as config:
        for k in range(args.instants):
            moment = FIRST + datetime.timedelta(seconds=round(rng.random() * span))
            _, lat, lon = SITES[k % len(SITES)]
            sky = velmora_sky(args.velmora, config, moment, lat, lon)
            for name, err in errors_of(sky, reference(moment, lat, lon)).items():
                table.setdefault(name, []).append(err)

    print("velmora sky against python3-ephem %s: %d instants 1990-2040, %d sites"
          % (ephem.__version__, args.instants, len(SITES)))
    print("(Io phase at %d of them: ephem has no place for Io after January 2040)"
          % len(table.get("Io phase", [])))
    print()
    if "Io phase" not in table:
        sys.exit("bench/accuracy.py: no instant with a place for Io; give more --instants")
    print("| quantity | median | 95th percentile | maximum |")
    print("| --- | --- | --- | --- |")
    for name, values in table.items():
        med, p95, top = percentile(values, 50), percentile(values, 95), max(values)
        print("| %s | %.4f deg | %.4f deg | %.4f deg |" % (name, med, p95, top))
    print()
    for name, rate in (("CML III", CML3_DEG_PER_MINUTE), ("Io phase", IO_DEG_PER_MINUTE)):
        values = table[name]
        print("%s as time: median %.2f min, 95th percentile %.2f min, maximum %.2f min"
              % (name, percentile(values, 50) / rate, percentile(values, 95) / rate, max(values) / rate))
    return 0


if __name__ == "__main__":
    sys.exit(main())
