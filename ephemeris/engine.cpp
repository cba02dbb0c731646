// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/engine.h"

#include <cmath>

#include "ephemeris/steps.h"
#include "ephemeris/textformat.h"

namespace velmora {

using steps::Div;
using steps::Set;

namespace {

// Time scales.
inline constexpr double kJD0Offset = 2415018.5;      // JD of 1899-12-30 0h
inline constexpr double kDaysSince1900Offset = 2.5;  // Moment - 2.5 = JD - 2415021.0
inline constexpr double kJ2000 = 2451545.0;
inline constexpr double kDaysPerCentury = 36525.0;
// Greenwich mean sidereal time at 0h UT, IAU 1982, seconds of time.
inline constexpr double kGmstA = 24110.54841;
inline constexpr double kGmstB = 8640184.812866;
inline constexpr double kGmstC = 0.093104;
inline constexpr double kGmstD = 6.2e-6;
inline constexpr double kSiderealPerSolar = 1.002737908;  // sidereal seconds per mean solar second

// Orbit model.
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kObliquity = 0.40928;  // radians

// The rows below are filled by position, so reordering these fields would change the orbits
// without a compile error.
struct OrbitRow {
  double P;      // period, days
  double e;      // eccentricity
  double a;      // semi-major axis, AU
  double peri;   // longitude of perihelion, rad
  double node;   // longitude of the ascending node, rad
  double incl;   // inclination, rad
  double E;      // epoch offset, days
};
inline constexpr OrbitRow kEarth{365.2564, 0.016719, 1.0, 1.789792, 0.0, 0.0, 101.9};
inline constexpr OrbitRow kJupiter{4332.0446, 0.0479528, 5.202168, 0.244685, 1.748931, 0.022786,
                                   2875.5};

// Horizon.
inline constexpr double kHalfPiArcSin = 1.570796326794895;
// This differs from kHalfPiArcSin in the tenth decimal, so ArcCos(1) is about 2e-10 instead of 0.
// kTwoPiAz is exactly four times this value.
inline constexpr double kHalfPiShort = 1.570796327;  // the ten-digit right angle of ArcCos
inline constexpr double kTwoPiAz = 6.283185308;
inline constexpr double kCosFloor = 1e-20;

// Central meridian.
inline constexpr double kLightTimeDaysPerAU = 0.0057755;
inline constexpr double kTwoPiMod = 6.283185307179586;
inline constexpr double kLightSpeedAUPerDay = 173.1446;

// NaN fails both comparisons and gives 0.
double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Reduces degrees to 0..360, negative input included: -30 gives 330.
double Norm360(double x) { return (x / 360.0 - std::floor(x / 360.0)) * 360.0; }

// Heliocentric ecliptic position of one body of the orbit table.
struct Helio {
  double x = 0, y = 0, z = 0;
};

void HeliocentricPosition(const OrbitRow& o, double D, Helio& h) {
  double L = 0, q = 0, M = 0, nu = 0, r = 0, l = 0, b = 0;
  Set(L, ((D + o.E) / o.P) * kTwoPi);                  // mean longitude, not reduced
  // The ratio multiplies the half-angle tangent of the mean anomaly directly, so Kepler's equation
  // is not iterated. To first order in e this yields the usual equation of the centre, nu - M = 2e
  // sin M.
  Set(q, (1 + o.e) / (1 - o.e));                        // no square root is taken
  Set(M, L - o.peri);
  Set(nu, 2 * std::atan(std::tan(M / 2) * q));          // true anomaly
  // Twice the arctangent lies between -pi and pi; this moves the negative half up to 0..2 pi. The
  // unreduced M does no harm, since tan(M / 2) repeats every 2 pi.
  if (nu < 0) Set(nu, nu + kTwoPi);
  Set(r, ((1 - o.e * o.e) / (1 + o.e * std::cos(nu))) * o.a);  // radius vector
  Set(l, nu + o.peri);
  // A small-angle form for a slightly tilted orbit: b peaks at incl, 90 degrees from the node.
  // Earth has zero inclination, so its b and z are zero.
  Set(b, std::sin(l - o.node) * o.incl);                // ecliptic latitude
  Set(h.x, r * std::cos(l) * std::cos(b));
  Set(h.y, r * std::sin(l) * std::cos(b));
  Set(h.z, r * std::sin(b));
}

}  // namespace

// Both arguments are in hours within 0..24, so one correction is enough. lst 1 and ra 23 give -22,
// then 2; positive means west of the meridian.
double HourAngle(double lst, double ra) {
  double ha = lst - ra;
  if (ha > 12) ha -= 24;
  else if (ha < -12) ha += 24;
  return ha;
}

// ---------------------------------------------------------------- time scales

void Engine::SetDayNumbers() {
  Set(sky.JD0, sky.Moment.WholeDays() + kJD0Offset);
  Set(sky.DaysSince1900, sky.Moment.Days() - kDaysSince1900Offset);
}

// Run this before ComputeSkyState for the same Moment. It stores LMST, SiderealTimeAt0h and the
// day numbers, which the position, Io, horizon and rise/set steps read but do not compute.
void Engine::ComputeSiderealTime() {
  if (site_.Model == SkyModel::Precise) {
    ComputePreciseSiderealTime();
    return;
  }
  // Seconds of the GMT day.
  double UTSeconds = 0;
  if (const auto p = sky.Moment.Parts()) {
    UTSeconds = 3600.0 * p->hour + 60.0 * p->minute + p->second;
  }
  // Day numbers.
  SetDayNumbers();
  // Julian centuries of 0h GMT from J2000.0.
  double T = 0;
  Set(T, (sky.JD0 - kJ2000) / kDaysPerCentury);
  // Sidereal seconds gained since J2000.0; brought up to non-negative, never down.
  double G = 0;
  Set(G, kGmstB * T + kGmstC * T * T - kGmstD * T * T * T);
  steps::AddWhileBelow(G, 0.0, 86400.0);
  // Greenwich mean sidereal time at 0h UT, seconds (not reduced).
  double G0 = 0;
  Set(G0, G + kGmstA);
  // Local sidereal time at 0h GMT, single precision.
  float st = sky.SiderealTimeAt0h;
  // st is a float, so each store rounds to single precision. Merging these steps or widening the
  // type would change the last digits.
  Set(st, G0 / 3600.0);
  steps::SubtractWhileAbove(st, 24.0f, 24.0f);
  // Longitude counts positive to the west: 75 degrees takes 5 hours off. The result can fall below
  // zero, hence the reductions that follow.
  Set(st, static_cast<double>(st) - static_cast<double>(site_.Longitude) / 15.0);
  steps::AddWhileBelow(st, 0.0f, 24.0f);
  steps::SubtractWhileAbove(st, 24.0f, 24.0f);
  sky.SiderealTimeAt0h = st;
  // Greenwich mean sidereal time at Moment, hours.
  double X = 0;
  // Solar seconds are stretched to sidereal ones: 12 hours, 43200 s, count as about 43318 s.
  Set(X, (G0 + kSiderealPerSolar * UTSeconds) / 3600.0);
  steps::SubtractWhileAbove(X, 24.0, 24.0);
  steps::AddWhileBelow(X, 0.0, 24.0);
  // Local mean sidereal time, single precision.
  float lmst = sky.LMST;
  Set(lmst, X - static_cast<double>(site_.Longitude) / 15.0);
  steps::AddWhileBelow(lmst, 0.0f, 24.0f);
  steps::SubtractWhileAbove(lmst, 24.0f, 24.0f);
  sky.LMST = lmst;
}

// ---------------------------------------------------------------- positions

void Engine::ComputeSunJupiterPositions() {
  const double D = sky.DaysSince1900;
  Helio earth, jup;
  HeliocentricPosition(kEarth, D, earth);
  // The rotation and spherical steps share their variables between the two bodies.
  double x = 0, y = 0, z = 0, rho = 0, theta = 0, delta = 0, alpha = 0, s = 0, dec = 0;
  // The Sun comes first: its direction is the Earth's heliocentric vector reversed. Jupiter's is
  // the difference of the two heliocentric vectors.
  for (int body = 0; body < 2; ++body) {
    if (body == 0) {
      // The Sun seen from the Earth.
      Set(x, -earth.x);
      Set(y, -earth.y);
      z = 0;
    } else {
      HeliocentricPosition(kJupiter, D, jup);
      Set(x, jup.x - earth.x);
      Set(y, jup.y - earth.y);
      Set(z, jup.z);
    }
    // Rotate about the x axis from the ecliptic into the equator.
    Set(rho, std::sqrt(y * y + z * z));
    // The Sun has z = 0. With y negative the quotient would then be -0, which fails the test theta
    // < 0, and the angle would stay 0 instead of pi. The tiny positive value gives the right
    // half-turn; rho is already computed.
    if (z == 0) z = 1e-30;
    Set(theta, std::atan(Div(z, y)));
    if (theta < 0) Set(theta, theta + kPi);
    // Together the two tests restore the quadrant that atan loses. For y = 1, z = -1 the angle
    // goes from -pi/4 to 3 pi/4 and then to 7 pi/4. The right ascension below is treated the same
    // way.
    if (z < 0) Set(theta, theta + kPi);
    Set(theta, theta + kObliquity);
    Set(z, rho * std::sin(theta));
    Set(y, rho * std::cos(theta));
    // Spherical coordinates.
    Set(delta, std::sqrt(x * x + y * y + z * z));
    Set(alpha, std::atan(Div(y, x)));
    if (alpha < 0) Set(alpha, alpha + kPi);
    if (y < 0) Set(alpha, alpha + kPi);
    Set(s, Div(z, delta));
    Set(dec, std::atan(Div(s, std::sqrt(1 - s * s))));
    double& ra = body == 0 ? sky.SunRA : sky.JupRA;
    double& de = body == 0 ? sky.SunDec : sky.JupDec;
    Set(ra, alpha / 15 * kRadToDeg);
    Set(de, dec * kRadToDeg);
    (body == 0 ? sky.SunRAText : sky.JupRAText) = FormatHourMin(ra);
    (body == 0 ? sky.SunDecText : sky.JupDecText) = FormatDegMin(de);
  }
}

// Splits the Julian day into a whole part and a fraction in 0..1 counted from noon. For 2000-01-01
// 12:00, Dd is 1.5: Di = 1, F = 0, B = -15, and J goes from -3500 to -3484 and then to 2451545.
// Years from 1582 on are taken as Gregorian.
CalendarJD Engine::CalendarToJD(double Y, double Mo, double Dd) {
  CalendarJD out;
  double G = 1;
  if (Y < 1582) G = 0;
  double Di = 0, F = 0, J = 0, B = 0;
  Set(Di, std::floor(Dd));
  Set(F, (Dd - Di) - 0.5);
  Set(J, -std::floor(7 * (std::floor((Mo + 9) / 12) + Y) / 4));
  if (G != 0) {
    const double s = Sign(Mo - 9);
    // January and February count with the previous year in the century correction: the inner floor
    // is 1 for months 1 and 2, and 0 for 3 to 12.
    Set(B, std::floor(Y + s * std::floor(std::fabs(Mo - 9) / 7)));
    Set(B, -std::floor((std::floor(B / 100 + 1) * 3) / 4));
  }
  Set(J, J + std::floor(275 * Mo / 9) + Di + G * B);
  Set(J, J + 1721027 + 2 * G + 367 * Y);
  // Before noon the Julian day of the previous noon still runs: midnight has F = -0.5 and becomes
  // 0.5 with J one lower.
  if (F < 0) {
    Set(F, F + 1);
    Set(J, J - 1);
  }
  out.JDw = J;
  out.JDf = F;
  return out;
}

// d is in days from J2000.0, but T counts centuries from one century earlier, hence the + 1;
// ComputeCML3 takes it off again.
SeriesPosition Engine::JupiterSeriesPosition(double d) {
  SeriesPosition out;
  double T = 0;
  Set(T, d / 36525 + 1);
  // Fundamental arguments, revolutions reduced to radians.
  auto arg = [d](double c0, double c1) {
    double v = 0, r = 0;
    Set(v, c0 + c1 * d);
    Set(r, (v - std::floor(v)) * kTwoPi);
    return r;
  };
  const double Ls = arg(0.779072, 0.00273790931);  // Sun's mean longitude
  const double Gs = arg(0.993126, 0.0027377785);   // Sun's mean anomaly
  const double L5 = arg(0.089608, 0.00023080893);  // Jupiter's mean longitude
  const double G5 = arg(0.056531, 0.00023080893);  // Jupiter's mean anomaly
  const double G6 = arg(0.882987, 9.294371e-05);   // Saturn's mean anomaly

  // The Sun (arcseconds where the terms are whole numbers).
  double dLs = 0, R = 0, lambdaS = 0;
  Set(dLs, 6910 * std::sin(Gs) + 72 * std::sin(2 * Gs) - 17 * T * std::sin(Gs) -
               7 * std::cos(Gs - G5));
  Set(R, 1.00014 - 0.01675 * std::cos(Gs) - 0.00014 * std::cos(2 * Gs));
  Set(lambdaS, Ls + dLs / 206265);

  // Jupiter, heliocentric.
  double dl = 0, db = 0, r = 0, l = 0, b = 0;
  Set(dl, 19934 * std::sin(G5) + 5023 * T + 2511 + 1093 * std::cos(2 * G5 - 5 * G6) +
              601 * std::sin(2 * G5) - 479 * std::sin(2 * G5 - 5 * G6) -
              185 * std::sin(2 * G5 - 2 * G6) + 137 * std::sin(3 * G5 - 5 * G6) -
              131 * std::sin(G5 - 2 * G6));
  Set(db, -4692 * std::cos(G5) + 227 - 227 * std::cos(2 * G5) + 30 * T * std::sin(G5));
  Set(r, 5.20883 - 0.25122 * std::cos(G5) - 0.00604 * std::cos(2 * G5) +
             0.0026 * std::cos(2 * G5 - 2 * G6) - 0.0017 * std::cos(3 * G5 - 5 * G6) -
             0.00106 * std::sin(2 * G5 - 2 * G6) - 0.00091 * T * std::sin(G5) -
             0.00084 * T * std::cos(G5));
  Set(l, L5 + dl / 206265);
  Set(b, db / 206265);

  // Geocentric ecliptic.
  double y = 0, x = 0, lambda = 0, Delta = 0, s = 0, beta = 0;
  // The x axis points along the Sun's longitude, so the Earth-Sun distance R is simply added to x.
  // lambdaS is added back once the angle is known.
  Set(y, r * std::cos(b) * std::sin(l - lambdaS));
  Set(x, r * std::cos(b) * std::cos(l - lambdaS) + R);
  Set(lambda, std::atan(Div(y, x)));
  if (x < 0) Set(lambda, lambda + kPi);
  Set(lambda, lambda + lambdaS);
  Set(Delta, std::sqrt(y * y + x * x + std::pow(r * std::sin(b), 2)));
  Set(s, Div(r * std::sin(b), Delta));
  Set(beta, std::atan(Div(s, std::sqrt(1 - s * s))));

  // Equatorial.
  double eps = 0, alpha = 0, delta = 0;
  Set(eps, (84428 - 47 * T) / 206265);
  Set(alpha, std::atan(Div(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps),
                           std::cos(lambda))));
  // alpha is left between -pi/2 and 3 pi/2; ComputeCML3 uses it only inside sines and cosines.
  if (std::cos(lambda) < 0) Set(alpha, alpha + kPi);
  double s2 = 0;
  Set(s2, std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  Set(delta, std::atan(Div(s2, std::sqrt(1 - s2 * s2))));

  out.alpha = alpha;
  out.delta = delta;
  out.distance = Delta;
  out.T = T;
  return out;
}

// ---------------------------------------------------------------- horizon

double Engine::ArcSin(double x) {
  // Without this test NaN would reach the last line, where Sign gives 0, and come out as a valid
  // angle.
  if (std::isnan(x)) return x;
  if (std::fabs(x) < 1) return std::atan(x / std::sqrt(1 - std::pow(x, 2)));
  // Arguments pushed past 1 by rounding give a right angle instead of the root of a negative
  // number.
  return Sign(x) * kHalfPiArcSin;
}

double Engine::ArcCos(double x) { return kHalfPiShort - ArcSin(x); }

// Holds the terms that depend only on latitude and declination, so one basis can serve many
// sidereal times while the declination stays the same.
HorizonBasis Engine::MakeHorizonBasis(double latitude, double dec) {
  HorizonBasis b;
  double phi = 0, y = 0;
  Set(phi, latitude * kDegToRad);
  Set(y, dec * kDegToRad);
  b.cosLat = std::cos(phi);
  b.sinLat = std::sin(phi);
  b.sinDec = std::sin(y);
  b.cosDec = std::cos(y);
  b.sinSin = b.sinDec * b.sinLat;
  b.cosCos = b.cosDec * b.cosLat;
  return b;
}

HorizonCoords Engine::EquatorialToHorizon(double latitude, double lst, double ra, double dec) {
  return EquatorialToHorizon(MakeHorizonBasis(latitude, dec), lst, ra);
}

HorizonCoords Engine::EquatorialToHorizon(const HorizonBasis& b, double lst, double ra) {
  HorizonCoords out;
  const ElevationSteps e = Elevation(b, lst, ra);
  const double sx = std::sin(e.x);
  double w = 0, q = 0, A = 0, az = 0, alt = 0;
  Set(w, b.cosLat * std::cos(e.a));
  // Keeps the divisor positive at the poles and at the zenith, where the cosine product vanishes.
  if (w < kCosFloor) w = kCosFloor;
  Set(q, Div(b.sinDec - b.sinLat * e.s, w));
  Set(A, ArcCos(q));
  // ArcCos covers only 0..pi, the eastern half counted from north. An angle of 120 degrees in the
  // west becomes 240.
  if (sx > 0) Set(A, kTwoPiAz - A);  // west of the meridian
  Set(az, A * kRadToDeg);
  steps::SubtractWhileAbove(az, 360.0, 360.0);
  Set(alt, e.a * kRadToDeg);
  out.alt = alt;
  out.az = az;
  return out;
}

void Engine::ComputeHorizonCoords() {
  const double lat = site_.Latitude;
  const double lst = sky.LMST;
  const HorizonCoords jup = EquatorialToHorizon(lat, lst, sky.JupRA, sky.JupDec);
  Set(sky.JupAlt, jup.alt);
  Set(sky.JupAz, jup.az);
  const HorizonCoords sun = EquatorialToHorizon(lat, lst, sky.SunRA, sky.SunDec);
  Set(sky.SunAlt, sun.alt);
  Set(sky.SunAz, sun.az);
}

// X is the time from 0h GMT to the meridian passage, with rise and set H0 before and after it. X =
// 2 and H0 = 6 give rise 20 and set 8, so set can be the smaller number.
void Engine::ComputeRiseSet() {
  for (int body = 0; body < 2; ++body) {
    float ra = 0, dec = 0;
    Set(ra, body == 0 ? sky.JupRA : sky.SunRA);
    Set(dec, body == 0 ? sky.JupDec : sky.SunDec);
    double& rise = body == 0 ? sky.JupRise : sky.SunRise;
    double& set = body == 0 ? sky.JupSet : sky.SunSet;
    float X = 0;
    Set(X, ra - sky.SiderealTimeAt0h);
    if (X < 0) Set(X, X + 24.0f);
    double c = 0;
    Set(c, -std::tan(site_.Latitude * kDegToRad) * std::tan(dec * kDegToRad));
    // The body does not cross the horizon at this latitude; -1 marks both the always-up and the
    // always-down case.
    if (std::fabs(c) > 1) {
      rise = -1;
      set = -1;
      continue;
    }
    double h = 0, H0 = 0, r = 0, st = 0;
    Set(h, 2 * std::atan(c / (1.0 + std::sqrt(1 - c * c) + 1e-20)));  // arcsine of c
    // A right angle less the arcsine is the arccosine of c. On the equator, or at declination 0, c
    // is 0 and the arc is 6 hours.
    Set(H0, ((2 * std::atan(1.0) - h) * kRadToDeg) / 15);           // semi-diurnal arc, hours
    Set(r, X - H0);
    steps::AddWhileBelow(r, 0.0, 24.0);
    Set(st, X + H0);
    steps::SubtractWhileAbove(st, 24.0, 24.0);
    Set(rise, r);
    Set(set, st);
  }
}

// ---------------------------------------------------------------- CML III and Io

void Engine::ComputeCML3(const DateTime& t) {
  // Julian day of the instant from its calendar fields.
  CalendarJD jd;
  if (const auto p = t.Parts()) {
    jd = CalendarToJD(p->year, p->month,
                      p->day + p->hour / 24.0 + p->minute / 1440.0 + p->second / 86400.0);
  }
  // Days from J2000.0.
  double d = 0;
  Set(d, (jd.JDw - 2451545) + jd.JDf);
  // Jupiter's series position; T in centuries from J2000.0.
  const SeriesPosition pos = JupiterSeriesPosition(d);
  const double alpha = pos.alpha, delta = pos.delta, Delta = pos.distance;
  double T = 0;
  Set(T, pos.T - 1);
  // Jupiter's north pole.
  double a0 = 0, d0 = 0;
  Set(a0, Norm360(268.05 + 0.107 * T) * kDegToRad);
  Set(d0, Norm360(64.49 - 0.015 * T) * kDegToRad);
  // Planetocentric declination of the Earth's direction, as an angle K.
  double den = 0, num = 0, K = 0;
  Set(den, std::cos(delta) * std::sin(a0 - alpha));
  Set(num, std::sin(d0) * std::cos(delta) * std::cos(a0 - alpha) - std::cos(d0) * std::sin(delta));
  Set(K, kRadToDeg * std::atan(Div(num, den)));
  // atan covers only half a turn; a negative den means the other half. Norm360 below reduces the
  // result.
  if (den < 0) Set(K, K + 180);
  // System III rotation, with the light time.
  double W = 0;
  // Jupiter is seen as it was when the light left it: at 5 AU that is 0.0289 day, or about 25
  // degrees of rotation.
  Set(W, 284.894 + 870.536 * (d - kLightTimeDaysPerAU * Delta) + 1.291 * T);
  // Central meridian, rounded to 0.01 degree.
  double C = 0;
  Set(C, Norm360(W - K));
  // Rounding follows the reduction, so 359.996 is stored as 360, not 0.
  Set(C, std::floor(100 * C + 0.5) / 100);
  Set(sky.CML3, C);
}

double Engine::Mod2Pi(double x) { return x - std::floor(x / kTwoPiMod) * kTwoPiMod; }

void Engine::ComputeIoPhase(const double& D) {
  double d = 0, V = 0, M = 0, N = 0, J = 0, A = 0, B = 0, K = 0, R = 0, r = 0, Delta = 0,
         psi = 0, tp = 0, u1 = 0, u2 = 0, phase = 0;
  // D is zero at 1900-01-01 12:00; the series starts one day earlier.
  Set(d, 1.0 + D);  // days since 1900 January 0.5
  Set(V, Mod2Pi(1.94756e-05 * d + 2.34974));
  Set(M, Mod2Pi(0.01720197 * d + 6.256586));
  Set(N, Mod2Pi(0.0014501127 * d + 3.93272126 + 0.00576 * std::sin(V)));
  Set(J, Mod2Pi(0.015751909 * d + 3.8684699 - 0.00576 * std::sin(V)));
  // A negative sum wraps to just under 2 pi here and in B. That is harmless, because later uses
  // are inside sines, cosines or another Mod2Pi.
  Set(A, Mod2Pi(0.0334405 * std::sin(M) + 0.000349 * std::sin(2 * M)));
  Set(B, Mod2Pi(0.0969007 * std::sin(N) + 0.0029147 * std::sin(2 * N)));
  Set(K, Mod2Pi(J + A - B));
  Set(R, 1.00014 - 0.01672 * std::cos(M) - 0.0014 * std::cos(2 * M));  // Sun-Earth, AU
  Set(r, 5.20867 - 0.25192 * std::cos(N) - 0.0061 * std::cos(2 * N));   // Sun-Jupiter, AU
  Set(Delta, std::sqrt(R * R + r * r - 2 * R * r * std::cos(K)));       // Earth-Jupiter, AU
  // Law of sines for the angle at Jupiter between Sun and Earth. It is acute because R is smaller
  // than r, so the arcsine picks the right branch.
  Set(psi, ArcSin(Div(R * std::sin(K), Delta)));
  Set(tp, d - Delta / kLightSpeedAUPerDay);  // light time
  Set(u1, Mod2Pi(1.475686 + 3.550102027 * tp + psi - B));
  Set(u2, Mod2Pi(0.724338 + 1.767872488 * tp + psi - B));
  Set(u1, Mod2Pi(0.0082296 * std::sin(2 * (u1 - u2)) + u1));  // u2 uncorrected
  Set(phase, u1 * kRadToDeg + 180);
  // u1 is below 2 pi, so the sum is under 540 and one subtraction is enough.
  if (phase > 360) phase -= 360;
  Set(sky.IoPhase, phase);
}

// ---------------------------------------------------------------- sky state

void Engine::ComputeSkyState() {
  if (site_.Model == SkyModel::Precise) {
    ComputePreciseSkyState();
    return;
  }
  // The positions must come first, since the horizon and rise/set steps read the right ascensions
  // and declinations stored here.
  ComputeSunJupiterPositions();
  ComputeCML3(sky.Moment);
  ComputeIoPhase(sky.DaysSince1900);
  ComputeHorizonCoords();
  ComputeRiseSet();
}

}  // namespace velmora

namespace velmora {

// ---------------------------------------------------------------- the precise model

double Engine::SecondsOfDay(DateTime moment) {
  const double whole = moment.WholeDays();
  double s = std::round((moment.Days() - whole) * 86400000.0) / 1000.0;
  if (!(s >= 0)) s = 0;
  if (s > 86400) s = 86400;
  return s;
}

// Recomputes only when the date or the site changes. The reference points at the member itself, so
// a later call for another date overwrites what an earlier caller holds.
const precise::PreciseDay& Engine::PreciseDayOf(DateTime moment) {
  const double date = moment.WholeDays();
  if (!preciseDay_.Holds(date, site_.Latitude, site_.Longitude)) {
    preciseDay_.Compute(date, site_.Latitude, site_.Longitude);
  }
  return preciseDay_;
}

void Engine::ComputePreciseSiderealTime() {
  SetDayNumbers();
  // A non-finite Moment leaves both sidereal times at their previous values; only the day numbers
  // are updated.
  if (!std::isfinite(sky.Moment.Days())) return;
  const precise::PreciseDay& day = PreciseDayOf(sky.Moment);
  const precise::Instant now = day.At(SecondsOfDay(sky.Moment));
  Set(sky.LMST, now.lst);
  Set(sky.SiderealTimeAt0h, day.LstAt0h());
}

void Engine::ComputePreciseSkyState() {
  if (!std::isfinite(sky.Moment.Days())) return;
  const precise::PreciseDay& day = PreciseDayOf(sky.Moment);
  const precise::Instant o = day.At(SecondsOfDay(sky.Moment));
  Set(sky.SunRA, o.sunRA);
  Set(sky.SunDec, o.sunDec);
  Set(sky.JupRA, o.jupRA);
  Set(sky.JupDec, o.jupDec);
  sky.SunRAText = FormatHourMin(sky.SunRA);
  sky.SunDecText = FormatDegMin(sky.SunDec);
  sky.JupRAText = FormatHourMin(sky.JupRA);
  sky.JupDecText = FormatDegMin(sky.JupDec);
  Set(sky.CML3, o.cml3);
  Set(sky.IoPhase, o.io);
  Set(sky.JupAlt, o.jupAlt);
  Set(sky.JupAz, o.jupAz);
  Set(sky.SunAlt, o.sunAlt);
  Set(sky.SunAz, o.sunAz);
  // Rise and set belong to the whole day, not to the instant, so they stay the same for every
  // moment of one date and site.
  sky.SunRise = day.SunRise();
  sky.SunSet = day.SunSet();
  sky.JupRise = day.JupRise();
  sky.JupSet = day.JupSet();
}

}  // namespace velmora
