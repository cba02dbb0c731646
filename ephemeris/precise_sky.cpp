// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/precise_sky.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace velmora {

const char* SkyModelName(SkyModel model) {
  return model == SkyModel::Classic ? "classic" : "precise";
}

bool ParseSkyModel(const char* text, SkyModel& out) {
  if (text == nullptr) return false;
  auto same = [text](const char* word) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return text[i] == '\0';
  };
  if (same("precise")) {
    out = SkyModel::Precise;
    return true;
  }
  if (same("classic")) {
    out = SkyModel::Classic;
    return true;
  }
  return false;
}

namespace precise {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kDeg / 3600.0;
constexpr double kLightDaysPerAU = 0.0057755183;  // 499.004784 s
constexpr double kB1950 = 2433282.4235;

// Angles into one turn, 0 <= x < turn (by floor, which is far cheaper than fmod per minute).
double Turn(double x, double turn) {
  const double r = x - turn * std::floor(x / turn);
  return r >= turn ? r - turn : (r < 0 ? r + turn : r);
}
double Rev(double x) { return Turn(x, kTwoPi); }  // radians
double RevDeg(double x) { return Turn(x, 360.0); }

// TAI - UTC after each leap second: from the IERS Bulletin C series (the UTC date the value
// takes effect). Last entry 2017-01-01 (Bulletin C 68, January 2025: no leap second before
// 2025-12-28 at least); later dates keep its value.
struct Leap {
  double jd;
  double taiMinusUtc;
};
constexpr Leap kLeaps[] = {
    {2441317.5, 10}, {2441499.5, 11}, {2441683.5, 12}, {2442048.5, 13}, {2442413.5, 14},
    {2442778.5, 15}, {2443144.5, 16}, {2443509.5, 17}, {2443874.5, 18}, {2444239.5, 19},
    {2444786.5, 20}, {2445151.5, 21}, {2445516.5, 22}, {2446247.5, 23}, {2447161.5, 24},
    {2447892.5, 25}, {2448257.5, 26}, {2448804.5, 27}, {2449169.5, 28}, {2449534.5, 29},
    {2450083.5, 30}, {2450630.5, 31}, {2451179.5, 32}, {2453736.5, 33}, {2454832.5, 34},
    {2456109.5, 35}, {2457204.5, 36}, {2457754.5, 37},
};

// TT - UT before 1972 (seconds, at 1 January of the year), from the historical record of
// Delta T; joined to the leap-second era at 1972.
struct DeltaT {
  double jd;
  double seconds;
};
constexpr DeltaT kDeltaT[] = {
    {2415020.5, -2.79}, {2418672.5, 10.38}, {2422324.5, 21.16}, {2425977.5, 24.02},
    {2429629.5, 24.33}, {2433282.5, 29.15}, {2436934.5, 33.15}, {2440587.5, 40.18},
    {2441317.5, 42.184},
};

struct Vec {
  double x = 0, y = 0, z = 0;
};

// Nutation (main terms) and obliquity, T in Julian centuries of TT from J2000.0.
struct Nutation {
  double dpsi = 0, deps = 0, eps0 = 0, eps = 0;
};
Nutation NutationAt(double T) {
  Nutation n;
  const double om = (125.04452 - 1934.136261 * T) * kDeg;
  const double L = (280.4665 + 36000.7698 * T) * kDeg;
  const double Lm = (218.3165 + 481267.8813 * T) * kDeg;
  n.dpsi = (-17.20 * std::sin(om) - 1.32 * std::sin(2 * L) - 0.23 * std::sin(2 * Lm) +
            0.21 * std::sin(2 * om)) * kArcsec;
  n.deps = (9.20 * std::cos(om) + 0.57 * std::cos(2 * L) + 0.10 * std::cos(2 * Lm) -
            0.09 * std::cos(2 * om)) * kArcsec;
  n.eps0 = (23.0 + 26.0 / 60 + 21.448 / 3600) * kDeg +
           (-46.8150 * T - 0.00059 * T * T + 0.001813 * T * T * T) * kArcsec;
  n.eps = n.eps0 + n.deps;
  return n;
}

// The Sun's geometric longitude (mean equinox of date), radius vector and the quantities the
// aberration needs.
struct SunGeo {
  double lon = 0;   // radians
  double R = 0;     // AU
  double e = 0;     // eccentricity of the Earth's orbit
  double peri = 0;  // longitude of the Earth's perihelion, radians
};
SunGeo SunAt(double T) {
  SunGeo s;
  const double L0 = 280.46646 + 36000.76983 * T + 0.0003032 * T * T;
  const double M = (357.52911 + 35999.05029 * T - 0.0001537 * T * T) * kDeg;
  s.e = 0.016708634 - 0.000042037 * T - 0.0000001267 * T * T;
  const double C = (1.914602 - 0.004817 * T - 0.000014 * T * T) * std::sin(M) +
                   (0.019993 - 0.000101 * T) * std::sin(2 * M) + 0.000289 * std::sin(3 * M);
  s.lon = Rev((L0 + C) * kDeg);
  const double nu = M + C * kDeg;
  s.R = 1.000001018 * (1 - s.e * s.e) / (1 + s.e * std::cos(nu));
  s.peri = (102.93735 + 1.71946 * T + 0.00046 * T * T) * kDeg;
  return s;
}

// Jupiter's heliocentric ecliptic position of date (AU), d = days of TT from 2000 January 0.0:
// osculating mean elements with the largest perturbations by Saturn (the great inequality and
// its neighbours).
Vec JupiterHelio(double d) {
  const double N = (100.4542 + 2.76854e-5 * d) * kDeg;
  const double inc = (1.3030 - 1.557e-7 * d) * kDeg;
  const double w = (273.8777 + 1.64505e-5 * d) * kDeg;
  const double a = 5.20256;
  const double e = 0.048498 + 4.469e-9 * d;
  const double M = Rev((19.8950 + 0.0830853001 * d) * kDeg);
  const double Ms = Rev((316.9670 + 0.0334442282 * d) * kDeg);
  double E = M + e * std::sin(M) * (1 + e * std::cos(M));
  for (int k = 0; k < 4; ++k) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
  const double xv = a * (std::cos(E) - e);
  const double yv = a * std::sqrt(1 - e * e) * std::sin(E);
  const double v = std::atan2(yv, xv);
  const double r = std::sqrt(xv * xv + yv * yv);
  const double u = v + w;
  const double xh = r * (std::cos(N) * std::cos(u) - std::sin(N) * std::sin(u) * std::cos(inc));
  const double yh = r * (std::sin(N) * std::cos(u) + std::cos(N) * std::sin(u) * std::cos(inc));
  const double zh = r * std::sin(u) * std::sin(inc);
  double lon = std::atan2(yh, xh);
  const double lat = std::atan2(zh, std::sqrt(xh * xh + yh * yh));
  const double dlon = -0.332 * std::sin(2 * M - 5 * Ms - 67.6 * kDeg) -
                      0.056 * std::sin(2 * M - 2 * Ms + 21 * kDeg) +
                      0.042 * std::sin(3 * M - 5 * Ms + 21 * kDeg) -
                      0.036 * std::sin(M - 2 * Ms) + 0.022 * std::cos(M - Ms) +
                      0.023 * std::sin(2 * M - 3 * Ms + 52 * kDeg) -
                      0.016 * std::sin(M - 5 * Ms - 69 * kDeg);
  lon += dlon * kDeg;
  return {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
}

// Ecliptic of date to equator of date, obliquity eps.
Vec EclipticToEquator(const Vec& v, double eps) {
  const double c = std::cos(eps), s = std::sin(eps);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

// Mean equator of date to mean equator J2000.0 (IAU 1976 precession, T from J2000.0).
Vec EquatorOfDateToJ2000(const Vec& v, double T) {
  const double zeta = (2306.2181 * T + 0.30188 * T * T + 0.017998 * T * T * T) * kArcsec;
  const double z = (2306.2181 * T + 1.09468 * T * T + 0.018203 * T * T * T) * kArcsec;
  const double th = (2004.3109 * T - 0.42665 * T * T - 0.041833 * T * T * T) * kArcsec;
  const double cz = std::cos(zeta), sz = std::sin(zeta), cZ = std::cos(z), sZ = std::sin(z);
  const double ct = std::cos(th), st = std::sin(th);
  // P maps J2000.0 to the date; its transpose maps back.
  const double P[3][3] = {{cz * cZ * ct - sz * sZ, -sz * cZ * ct - cz * sZ, -cZ * st},
                          {cz * sZ * ct + sz * cZ, -sz * sZ * ct + cz * cZ, -sZ * st},
                          {cz * st, -sz * st, ct}};
  return {P[0][0] * v.x + P[1][0] * v.y + P[2][0] * v.z,
          P[0][1] * v.x + P[1][1] * v.y + P[2][1] * v.z,
          P[0][2] * v.x + P[1][2] * v.y + P[2][2] * v.z};
}

Place ToPlace(const Vec& v) {
  Place p;
  p.dist = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  p.ra = Rev(std::atan2(v.y, v.x));
  p.dec = std::asin(v.z / p.dist);
  return p;
}

Vec FromSpherical(double lon, double lat, double r) {
  return {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
}

}  // namespace

double TTMinusUTC(double jdUtc) {
  if (!std::isfinite(jdUtc)) return 69.184;
  if (jdUtc >= kLeaps[0].jd) {
    double v = kLeaps[0].taiMinusUtc;
    for (const Leap& l : kLeaps) {
      if (jdUtc >= l.jd) v = l.taiMinusUtc;
    }
    return v + 32.184;
  }
  if (jdUtc <= kDeltaT[0].jd) return kDeltaT[0].seconds;
  for (size_t k = 1; k < sizeof kDeltaT / sizeof kDeltaT[0]; ++k) {
    if (jdUtc <= kDeltaT[k].jd) {
      const DeltaT& p = kDeltaT[k - 1];
      const DeltaT& q = kDeltaT[k];
      return p.seconds + (q.seconds - p.seconds) * (jdUtc - p.jd) / (q.jd - p.jd);
    }
  }
  return 42.184;
}

double GreenwichMeanSiderealTime(double jdUt) {
  const double d = jdUt - kJ2000;
  const double T = d / 36525.0;
  const double deg = 280.46061837 + 360.98564736629 * d + 0.000387933 * T * T -
                     T * T * T / 38710000.0;
  return RevDeg(deg) * kDeg;
}

Node ComputeNode(double jdTT) {
  Node n;
  const double T = (jdTT - kJ2000) / 36525.0;
  const Nutation nut = NutationAt(T);
  const SunGeo sun = SunAt(T);
  // The Sun: apparent longitude = geometric + nutation + aberration; latitude below 1".
  const double sunLon = sun.lon + nut.dpsi - 20.4898 * kArcsec / sun.R;
  n.sun = ToPlace(EclipticToEquator(FromSpherical(sunLon, 0, sun.R), nut.eps));
  // The Earth, heliocentric, ecliptic of date.
  const Vec earth = FromSpherical(sun.lon + kPi, 0, sun.R);
  // Jupiter, seen one light time ago.
  const double d0 = jdTT - 2451543.5;
  Vec g;
  double tau = 0;
  for (int k = 0; k < 3; ++k) {
    const Vec j = JupiterHelio(d0 - tau);
    g = {j.x - earth.x, j.y - earth.y, j.z - earth.z};
    tau = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z) * kLightDaysPerAU;
  }
  const double dist = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
  const double lam = std::atan2(g.y, g.x);
  const double bet = std::asin(g.z / dist);
  // Annual aberration in ecliptic coordinates, then the nutation in longitude.
  constexpr double kappa = 20.49552 * kArcsec;
  const double dl = (-kappa * std::cos(sun.lon - lam) + sun.e * kappa * std::cos(sun.peri - lam)) /
                    std::cos(bet);
  const double db = -kappa * std::sin(bet) *
                    (std::sin(sun.lon - lam) - sun.e * std::sin(sun.peri - lam));
  n.jup = ToPlace(EclipticToEquator(FromSpherical(lam + dl + nut.dpsi, bet + db, dist), nut.eps));
  // Astrometric J2000 direction (light time only) for the central meridian.
  const Vec j2000 = EquatorOfDateToJ2000(EclipticToEquator(g, nut.eps0), T);
  n.jupJ2000[0] = j2000.x / dist;
  n.jupJ2000[1] = j2000.y / dist;
  n.jupJ2000[2] = j2000.z / dist;
  // The ecliptic place referred to B1950.0 (general precession in longitude) for Io.
  const double tB = (jdTT - kB1950) / 36525.0;
  n.jupLonB1950 = Rev(lam - (5029.0966 * tB + 1.11113 * tB * tB) * kArcsec);
  n.jupLatB1950 = bet;
  n.eqEquinoxes = nut.dpsi * std::cos(nut.eps);
  return n;
}

double SubEarthAngle(double jdTT, const double jupJ2000[3]) {
  const double T = (jdTT - kJ2000) / 36525.0;
  const double a0 = (268.056595 - 0.006499 * T) * kDeg;
  const double d0 = (64.495303 + 0.002413 * T) * kDeg;
  // The pole, the node of Jupiter's equator on the J2000 equator, and the third axis.
  const double pole[3] = {std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
  const double q[3] = {-std::sin(a0), std::cos(a0), 0.0};
  const double y[3] = {pole[1] * q[2] - pole[2] * q[1], pole[2] * q[0] - pole[0] * q[2],
                       pole[0] * q[1] - pole[1] * q[0]};
  // The Earth as seen from Jupiter.
  const double e[3] = {-jupJ2000[0], -jupJ2000[1], -jupJ2000[2]};
  return std::atan2(e[0] * y[0] + e[1] * y[1] + e[2] * y[2],
                    e[0] * q[0] + e[1] * q[1] + e[2] * q[2]) / kDeg;
}

double CentralMeridianIII(double jdTT, const double jupJ2000[3], double distAU) {
  const double d = jdTT - kJ2000 - distAU * kLightDaysPerAU;
  return RevDeg(284.95 + 870.536 * d - SubEarthAngle(jdTT, jupJ2000));
}

double IoPeriodicTerms(double t) {
  const double l1 = (106.07719 + 203.488955790 * t) * kDeg;
  const double l2 = (175.73161 + 101.374724735 * t) * kDeg;
  const double l3 = (120.55883 + 50.317609207 * t) * kDeg;
  const double pi1 = (97.0881 + 0.16138586 * t) * kDeg;
  const double pi2 = (154.8663 + 0.04726307 * t) * kDeg;
  const double pi3 = (188.1840 + 0.00712734 * t) * kDeg;
  const double pi4 = (335.2868 + 0.00184000 * t) * kDeg;
  const double om2 = (100.4411 - 0.03263064 * t) * kDeg;
  const double om3 = (119.1942 - 0.00717703 * t) * kDeg;
  const double Gam = (0.33033 * std::sin((163.679 + 0.0010512 * t) * kDeg) +
                      0.03439 * std::sin((34.486 - 0.0161731 * t) * kDeg)) * kDeg;
  const double philam = (199.6766 + 0.17379190 * t) * kDeg;
  const double psi = (316.5182 - 0.00000208 * t) * kDeg;
  const double G = (30.23756 + 0.0830925701 * t) * kDeg + Gam;
  const double PI = 13.469942 * kDeg;
  return 0.47259 * std::sin(2 * (l1 - l2)) - 0.03478 * std::sin(pi3 - pi4) +
         0.01081 * std::sin(l2 - 2 * l3 + pi3) + 0.00738 * std::sin(philam) +
         0.00713 * std::sin(l2 - 2 * l3 + pi2) - 0.00674 * std::sin(pi1 + pi3 - 2 * PI - 2 * G) +
         0.00666 * std::sin(l2 - 2 * l3 + pi4) + 0.00445 * std::sin(l1 - pi3) -
         0.00354 * std::sin(l1 - l2) - 0.00317 * std::sin(2 * psi - 2 * PI) +
         0.00265 * std::sin(l1 - pi4) - 0.00186 * std::sin(G) + 0.00162 * std::sin(pi2 - pi3) +
         0.00158 * std::sin(4 * (l1 - l2)) - 0.00155 * std::sin(l1 - l3) -
         0.00138 * std::sin(psi + om3 - 2 * PI - 2 * G) -
         0.00115 * std::sin(2 * (l1 - 2 * l2 + om2)) + 0.00089 * std::sin(pi2 - pi4) +
         0.00085 * std::sin(l1 + pi3 - 2 * PI - 2 * G) + 0.00083 * std::sin(om2 - om3) +
         0.00053 * std::sin(psi - om2);
}

double IoReferenceLongitude(double jdTT, double jupLonB1950, double jupLatB1950) {
  const double psi = (316.5182 - 0.00000208 * (jdTT - 2443000.5)) * kDeg;
  const double T = (jdTT - 2415020.0) / 36525.0;
  const double I = (3.120262 + 0.0006 * T) * kDeg;  // Jupiter's equator on its orbit
  const double tB = (jdTT - kB1950) / 36525.0;
  const double Tj = (jdTT - kJ2000) / 36525.0;
  // The node and inclination of Jupiter's orbit on the ecliptic, the node counted from the
  // B1950 equinox.
  const double Om = (100.464407 + 1.0209774 * Tj) * kDeg - 5029.0966 * tB * kArcsec;
  const double inc = (1.303267 - 0.0019877 * Tj) * kDeg;
  auto rotX = [](Vec a, double ang) {
    const double c = std::cos(ang), s = std::sin(ang);
    return Vec{a.x, a.y * c + a.z * s, -a.y * s + a.z * c};
  };
  auto rotZ = [](Vec a, double ang) {
    const double c = std::cos(ang), s = std::sin(ang);
    return Vec{a.x * c + a.y * s, -a.x * s + a.y * c, a.z};
  };
  Vec v = FromSpherical(jupLonB1950 - Om, jupLatB1950, 1.0);
  v = rotX(v, inc);
  v = rotZ(v, psi - Om);
  v = rotX(v, I);
  return (std::atan2(v.y, v.x) + psi) / kDeg;
}

double IoPhase(double jdTT, double jupLonB1950, double jupLatB1950, double distAU) {
  // Days from 1976 August 10 0h TT, Io seen one light time ago.
  const double t = jdTT - 2443000.5 - distAU * kLightDaysPerAU;
  const double L1 = 106.07719 + 203.488955790 * t + IoPeriodicTerms(t);
  return RevDeg(L1 - IoReferenceLongitude(jdTT, jupLonB1950, jupLatB1950));
}

// ---------------------------------------------------------------- the day

void PreciseDay::Quad::Fit(double v0, double v1, double v2) {
  a = v1;
  b = (v2 - v0) / 2;
  c = (v2 + v0) / 2 - v1;
}

namespace {
// v brought within pi of ref.
double Near(double v, double ref) {
  while (v - ref > kPi) v -= kTwoPi;
  while (v - ref < -kPi) v += kTwoPi;
  return v;
}
}  // namespace

void PreciseDay::Compute(double dateDays, double latitude, double longitudeWest) {
  date_ = dateDays;
  lat_ = latitude;
  lon_ = longitudeWest;
  sinLat_ = std::sin(latitude * kDeg);
  cosLat_ = std::cos(latitude * kDeg);
  jdUtc0_ = dateDays + kJDOfDateOrigin;
  ttOffsetDays_ = TTMinusUTC(jdUtc0_) / 86400.0;
  gmst0_ = GreenwichMeanSiderealTime(jdUtc0_);
  const double jdTT0 = jdUtc0_ + ttOffsetDays_;
  Node n[3];
  double jdNode[3];
  for (int k = 0; k < 3; ++k) {
    jdNode[k] = jdTT0 + 0.5 * k;
    n[k] = ComputeNode(jdNode[k]);
  }
  auto fitBody = [&n](Body& b, Place Node::*body) {
    const Place& p0 = n[0].*body;
    const Place& p1 = n[1].*body;
    const Place& p2 = n[2].*body;
    b.ra.Fit(Near(p0.ra, p1.ra), p1.ra, Near(p2.ra, p1.ra));
    b.dec.Fit(p0.dec, p1.dec, p2.dec);
    b.sinDec.Fit(std::sin(p0.dec), std::sin(p1.dec), std::sin(p2.dec));
    b.cosDec.Fit(std::cos(p0.dec), std::cos(p1.dec), std::cos(p2.dec));
  };
  fitBody(sun_, &Node::sun);
  fitBody(jup_, &Node::jup);
  jupLightDays_.Fit(n[0].jup.dist * kLightDaysPerAU, n[1].jup.dist * kLightDaysPerAU,
                    n[2].jup.dist * kLightDaysPerAU);
  eqEq_.Fit(n[0].eqEquinoxes, n[1].eqEquinoxes, n[2].eqEquinoxes);
  // The slowly turning angles of CML III and Io, unwrapped about the noon value.
  double cml[3], io[3];
  for (int k = 0; k < 3; ++k) {
    cml[k] = SubEarthAngle(jdNode[k], n[k].jupJ2000);
    io[k] = IoReferenceLongitude(jdNode[k], n[k].jupLonB1950, n[k].jupLatB1950);
  }
  auto nearDeg = [](double v, double ref) { return Near(v * kDeg, ref * kDeg) / kDeg; };
  cmlTheta_.Fit(nearDeg(cml[0], cml[1]), cml[1], nearDeg(cml[2], cml[1]));
  ioTheta_.Fit(nearDeg(io[0], io[1]), io[1], nearDeg(io[2], io[1]));
  // The fast angles from 0h TT, reduced once.
  w0_ = RevDeg(284.95 + 870.536 * (jdTT0 - kJ2000));
  l10_ = RevDeg(106.07719 + 203.488955790 * (jdTT0 - 2443000.5));
  for (int k = 0; k < kTermNodes; ++k) {
    const double s = 1800.0 * k;
    const double tau = jupLightDays_.At(s / 43200.0 - 1);
    ioTerms_[k] = IoPeriodicTerms(jdTT0 + s / 86400.0 - tau - 2443000.5);
  }
  valid_ = true;
  SolveRiseSet(sun_, sunRise_, sunSet_);
  SolveRiseSet(jup_, jupRise_, jupSet_);
}

double PreciseDay::SiderealAt(double seconds) const {
  // Sidereal angle gained since 0h UT: 360.98564736629 degrees per day; then the equation of
  // the equinoxes and the longitude (west positive).
  const double x = seconds / 43200.0 - 1;
  const double gained = 360.98564736629 * (seconds / 86400.0) * kDeg;
  return Rev(gmst0_ + gained + eqEq_.At(x) - lon_ * kDeg);
}

double PreciseDay::LstAt0h() const { return SiderealAt(0) / kTwoPi * 24.0; }

double PreciseDay::Altitude(const Body& b, double seconds, double* az, double* ha) const {
  return AltitudeAt(b, seconds / 43200.0 - 1, SiderealAt(seconds), az, ha);
}

double PreciseDay::AltitudeAt(const Body& b, double x, double lst, double* az, double* ha) const {
  const double H = lst - b.ra.At(x);
  const double sd = b.sinDec.At(x), cd = b.cosDec.At(x), ch = std::cos(H);
  const double s = sinLat_ * sd + cosLat_ * cd * ch;
  const double alt = std::asin(s > 1 ? 1 : (s < -1 ? -1 : s));
  if (az != nullptr) *az = AzimuthOf(H, sd, cd, ch);
  if (ha != nullptr) {
    double h = Rev(H) / kTwoPi * 24.0;
    if (h > 12) h -= 24;
    *ha = h;
  }
  return alt / kDeg;
}

// Kept apart from the elevation, so that the minute table's elevations need no sine of H.
__attribute__((noinline)) double PreciseDay::AzimuthOf(double H, double sd, double cd, double ch) const {
  const double A = std::atan2(-cd * std::sin(H), cosLat_ * sd - sinLat_ * cd * ch);
  return RevDeg(A / kDeg);
}

void PreciseDay::SolveRiseSet(const Body& b, double& rise, double& set) const {
  rise = -1;
  set = -1;
  constexpr double kStep = 600.0;  // ten minutes: far shorter than any arc above the horizon
  double t0 = 0, h0 = Altitude(b, 0, nullptr, nullptr);
  for (double t1 = kStep; t1 <= 86400.0 && (rise < 0 || set < 0); t1 += kStep) {
    const double h1 = Altitude(b, t1, nullptr, nullptr);
    if ((h0 < 0) != (h1 < 0)) {
      // Bisection to a hundredth of a second.
      double lo = t0, hi = t1, hlo = h0;
      while (hi - lo > 0.01) {
        const double mid = 0.5 * (lo + hi);
        const double hm = Altitude(b, mid, nullptr, nullptr);
        if ((hm < 0) == (hlo < 0)) {
          lo = mid;
          hlo = hm;
        } else {
          hi = mid;
        }
      }
      const double hours = 0.5 * (lo + hi) / 3600.0;
      if (h0 < 0 && rise < 0) rise = hours;
      if (h0 >= 0 && set < 0) set = hours;
    }
    t0 = t1;
    h0 = h1;
  }
}

void PreciseDay::Angles(double seconds, double& cml, double& io) const {
  const double x = seconds / 43200.0 - 1;
  // Days since 0h TT at which the light now seen left Jupiter.
  const double since = seconds / 86400.0 - jupLightDays_.At(x);
  cml = RevDeg(w0_ + 870.536 * since - cmlTheta_.At(x));
  // Io's periodic terms: a quadratic through the half-hour values about the instant's hour.
  int j = static_cast<int>(seconds / 3600.0);
  if (j < 0) j = 0;
  if (j > 23) j = 23;
  const double u = (seconds - 3600.0 * j) / 1800.0 - 1;
  const double v0 = ioTerms_[2 * j], v1 = ioTerms_[2 * j + 1], v2 = ioTerms_[2 * j + 2];
  const double terms = v1 + u * ((v2 - v0) / 2 + u * ((v2 + v0) / 2 - v1));
  io = RevDeg(l10_ + 203.488955790 * since + terms - ioTheta_.At(x));
}

void PreciseDay::Altitudes(double seconds, double& sunAlt, double& jupAlt, double& jupHA) const {
  const double x = seconds / 43200.0 - 1, lst = SiderealAt(seconds);
  sunAlt = AltitudeAt(sun_, x, lst, nullptr, nullptr);
  jupAlt = AltitudeAt(jup_, x, lst, nullptr, &jupHA);
}

void PreciseDay::Minute(double seconds, double& sunAlt, double& jupAlt, double& jupHA,
                        double& cml, double& io) const {
  Altitudes(seconds, sunAlt, jupAlt, jupHA);
  Angles(seconds, cml, io);
}

Instant PreciseDay::At(double seconds) const {
  Instant o;
  const double x = seconds / 43200.0 - 1;
  o.sunRA = Rev(sun_.ra.At(x)) / kTwoPi * 24.0;
  o.sunDec = sun_.dec.At(x) / kDeg;
  o.jupRA = Rev(jup_.ra.At(x)) / kTwoPi * 24.0;
  o.jupDec = jup_.dec.At(x) / kDeg;
  const double lst = SiderealAt(seconds);
  o.lst = lst / kTwoPi * 24.0;
  o.sunAlt = AltitudeAt(sun_, x, lst, &o.sunAz, nullptr);
  o.jupAlt = AltitudeAt(jup_, x, lst, &o.jupAz, &o.jupHA);
  Angles(seconds, o.cml3, o.io);
  return o;
}

}  // namespace precise
}  // namespace velmora
