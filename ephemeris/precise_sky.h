// SPDX-License-Identifier: GPL-3.0-or-later
// The precise sky: time scales (TT from UTC and the leap seconds), the apparent places of the
// Sun and Jupiter of date, apparent sidereal time, CML III (System III 1965) and Io's phase on
// TT with light time, and rise and set solved to the second.
//
// A day is computed once (PreciseDay: the places at 0h, 12h and 24h UTC, interpolated in
// between, and the day's rise and set times); every instant of that day is then evaluated
// from it, so the minute table of the day and the sky at one of its minutes are the same
// numbers.
#pragma once

#include <cstdint>

namespace velmora {

// Which model of the sky the engine computes with: the precise one, or the classic one built
// on constant orbital elements and universal time (kept exactly for comparison with earlier
// results).
enum class SkyModel : std::uint8_t { Classic, Precise };

// "precise" / "classic".
const char* SkyModelName(SkyModel model);
// The model named by text (case-insensitive "precise" or "classic"); false for any other.
bool ParseSkyModel(const char* text, SkyModel& out);

namespace precise {

inline constexpr double kJ2000 = 2451545.0;
// Julian day of 1899-12-30 0h UTC, the origin of the program's date-time values.
inline constexpr double kJDOfDateOrigin = 2415018.5;

// TT - UTC in seconds at the UTC Julian day jdUtc: 32.184 s + TAI - UTC from the leap-second
// table; before 1972 the measured TT - UT of the century, interpolated.
double TTMinusUTC(double jdUtc);

// Apparent geocentric place of date of one body.
struct Place {
  double ra = 0;     // right ascension, radians 0..2pi
  double dec = 0;    // declination, radians
  double dist = 0;   // geocentric distance, AU
};

// Everything of the Sun and Jupiter at one instant that does not depend on the site.
struct Node {
  Place sun;
  Place jup;
  double jupJ2000[3] = {0, 0, 0};  // unit vector to Jupiter, mean equator J2000, light time
  double jupLonB1950 = 0;          // geocentric ecliptic longitude of Jupiter, B1950, radians
  double jupLatB1950 = 0;          // and latitude, radians
  double eqEquinoxes = 0;          // equation of the equinoxes, radians
};

// The site-independent quantities at the TT Julian day jdTT.
Node ComputeNode(double jdTT);

// Greenwich mean sidereal time (radians, 0..2pi) at the UT Julian day jdUt.
double GreenwichMeanSiderealTime(double jdUt);

// The angle (degrees) from the node of Jupiter's equator on the J2000 equator, eastward along
// the equator, to the meridian facing the Earth, for Jupiter's J2000 direction at jdTT.
double SubEarthAngle(double jdTT, const double jupJ2000[3]);
// CML III (degrees 0..360) at jdTT: the System III prime meridian at the time the light left
// Jupiter, less the sub-Earth angle.
double CentralMeridianIII(double jdTT, const double jupJ2000[3], double distAU);

// The direction from the Earth to Jupiter as a longitude (degrees) counted the way Io's is:
// along the B1950 ecliptic to the node of Jupiter's orbit, along the orbit to the node of
// Jupiter's equator, then along the equator.
double IoReferenceLongitude(double jdTT, double jupLonB1950, double jupLatB1950);
// Io's periodic terms in longitude (degrees), t in days from 1976 August 10 0h TT (light time
// taken off).
double IoPeriodicTerms(double t);
// Io's phase (degrees 0..360, 0 at superior conjunction) at jdTT.
double IoPhase(double jdTT, double jupLonB1950, double jupLatB1950, double distAU);

// The values of one instant, for one site.
struct Instant {
  double sunRA = 0, sunDec = 0;   // hours, degrees
  double jupRA = 0, jupDec = 0;   // hours, degrees
  double lst = 0;                 // local apparent sidereal time, hours 0..24
  double sunAlt = 0, sunAz = 0;   // degrees (azimuth from north through east)
  double jupAlt = 0, jupAz = 0;
  double jupHA = 0;               // Jupiter's hour angle, hours -12..12
  double cml3 = 0;                // degrees 0..360
  double io = 0;                  // degrees 0..360
};

// One UTC day at one site.
class PreciseDay {
 public:
  // The day whose 0h UTC is the date-time value dateDays (whole days since 1899-12-30), at
  // latitude (degrees north) and longitude (degrees WEST).
  void Compute(double dateDays, double latitude, double longitudeWest);
  bool Holds(double dateDays, double latitude, double longitudeWest) const {
    return valid_ && dateDays == date_ && latitude == lat_ && longitudeWest == lon_;
  }

  // The instant `seconds` after 0h UTC of the day (0..86400).
  Instant At(double seconds) const;
  // Only the altitudes and Jupiter's hour angle, and with them the two angles (what the
  // minute table needs): the same numbers as At gives.
  void Altitudes(double seconds, double& sunAlt, double& jupAlt, double& jupHA) const;
  void Minute(double seconds, double& sunAlt, double& jupAlt, double& jupHA, double& cml,
              double& io) const;

  // Rise and set, hours after 0h UTC (the first of the day), or -1 when the body's centre
  // does not cross the horizon that day.
  double SunRise() const { return sunRise_; }
  double SunSet() const { return sunSet_; }
  double JupRise() const { return jupRise_; }
  double JupSet() const { return jupSet_; }
  // Local apparent sidereal time at 0h UTC, hours.
  double LstAt0h() const;

 private:
  // Quadratic through the values at 0h, 12h and 24h; x = seconds / 43200 - 1 in -1..1.
  struct Quad {
    double a = 0, b = 0, c = 0;  // value = a + b x + c x^2
    void Fit(double v0, double v1, double v2);
    double At(double x) const { return a + x * (b + x * c); }
  };
  struct Body {
    Quad ra, sinDec, cosDec, dec;
  };
  static constexpr int kTermNodes = 49;  // Io's periodic terms every half hour
  double SiderealAt(double seconds) const;  // local apparent sidereal angle, radians
  double Altitude(const Body& b, double seconds, double* az, double* ha) const;
  // The same for x = seconds / 43200 - 1 and the sidereal angle of that instant.
  double AltitudeAt(const Body& b, double x, double lst, double* az, double* ha) const;
  double AzimuthOf(double H, double sinDec, double cosDec, double cosH) const;
  void SolveRiseSet(const Body& b, double& rise, double& set) const;
  // CML III and Io's phase (degrees) of the instant.
  void Angles(double seconds, double& cml, double& io) const;

  bool valid_ = false;
  double date_ = 0, lat_ = 0, lon_ = 0;
  double sinLat_ = 0, cosLat_ = 0;
  double jdUtc0_ = 0;       // UTC Julian day of 0h
  double ttOffsetDays_ = 0; // TT - UTC, days (constant over the day)
  double gmst0_ = 0;        // mean sidereal angle at 0h, radians
  double w0_ = 0;           // System III prime meridian at 0h TT, degrees
  double l10_ = 0;          // Io's mean longitude at 0h TT, degrees
  Body sun_, jup_;
  Quad jupLightDays_, eqEq_, cmlTheta_, ioTheta_;
  double ioTerms_[kTermNodes] = {};
  double sunRise_ = -1, sunSet_ = -1, jupRise_ = -1, jupSet_ = -1;
};

}  // namespace precise
}  // namespace velmora
