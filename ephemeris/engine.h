// SPDX-License-Identifier: GPL-3.0-or-later
// The ephemeris engine: one instant (Moment, GMT), its day counts and sidereal time, the
// positions of the Sun and Jupiter, horizon coordinates, rise and set, CML III and Io phase.
#pragma once

#include <cmath>
#include <string>

#include "ephemeris/datetime.h"
#include "ephemeris/precise_sky.h"
#include "ephemeris/site.h"
#include "ephemeris/steps.h"

namespace velmora {

// Degrees to radians and back, as the engine uses them everywhere.
inline constexpr double kDegToRad = 0.017453292519943278;
inline constexpr double kRadToDeg = 57.29577951308238;

// Every quantity computed for Moment. Units and conventions beside each field.
struct SkyState {
  DateTime Moment;              // GMT instant being computed
  double JD0 = 0.0;             // Julian day of 0h GMT of Moment's date
  double DaysSince1900 = 0.0;   // days since 1900 January 1, 12h GMT (JD - 2415021.0)
  float LMST = 0.0f;            // local mean sidereal time, hours 0..24
  float SiderealTimeAt0h = 0.0f;  // LMST at 0h GMT of Moment's date, hours 0..24
  double SunRA = 0.0;           // hours, 0 <= x < 24 (orbit model)
  double SunDec = 0.0;          // degrees
  double JupRA = 0.0;           // hours, 0 <= x < 24 (orbit model)
  double JupDec = 0.0;          // degrees
  std::string SunRAText;        // hh:mm
  std::string SunDecText;       // dd:mm
  std::string JupRAText;
  std::string JupDecText;
  float CML3 = 0.0f;            // System III central meridian, degrees 0..360, two decimals
  float IoPhase = 0.0f;         // degrees, 0 < x <= 360, 0 at superior conjunction
  double JupAlt = 0.0;          // elevation, degrees -90..90 (no refraction)
  double JupAz = 0.0;           // azimuth, degrees from north through east, 0..360
  double SunAlt = 0.0;
  double SunAz = 0.0;
  double JupRise = 0.0;         // hours after 0h GMT of the date, or -1 (never rises/sets)
  double JupSet = 0.0;
  double SunRise = 0.0;
  double SunSet = 0.0;
};

// Result of the series position of Jupiter.
struct SeriesPosition {
  double alpha = 0.0;  // right ascension, radians (-pi/2 .. 3pi/2)
  double delta = 0.0;  // declination, radians
  double distance = 0.0;  // geocentric distance, AU
  double T = 0.0;      // Julian centuries since 1900 January 0.5
};

struct CalendarJD {
  double JDw = 0.0;  // whole part of the Julian day
  double JDf = 0.0;  // fraction, 0 <= JDf < 1
};

struct HorizonCoords {
  double alt = 0.0;  // degrees
  double az = 0.0;   // degrees from north through east
};

// The part of the horizon transform that depends only on the site's latitude and the body's
// declination: computed once for a body whose position is held fixed over a day.
struct HorizonBasis {
  double sinLat = 0.0, cosLat = 0.0;  // of the latitude
  double sinDec = 0.0, cosDec = 0.0;  // of the declination
  double sinSin = 0.0;  // sinDec * sinLat
  double cosCos = 0.0;  // cosDec * cosLat
};

// A step whose result is not finite leaves its target unchanged; no step ever converts a
// non-finite or out-of-range double to an integer.
class Engine {
 public:
  explicit Engine(const ObserverSite& site) : site_(site) {}

  SkyState sky;
  DateTime SavedMoment;  // the single slot of SaveMoment / RestoreMoment

  const ObserverSite& Site() const { return site_; }

  // Time scales and sidereal time.
  void SetDayNumbers();
  void ComputeSiderealTime();

  // Positions (orbit model) into the Sun and Jupiter fields.
  void ComputeSunJupiterPositions();
  static CalendarJD CalendarToJD(double year, double month, double dayWithFraction);
  static SeriesPosition JupiterSeriesPosition(double d);

  // Horizon coordinates, rise and set.
  static double ArcSin(double x);
  static double ArcCos(double x);
  static HorizonCoords EquatorialToHorizon(double latitude, double lst, double ra, double dec);
  // The same transform in two parts; both give results bit for bit equal to the one above.
  static HorizonBasis MakeHorizonBasis(double latitude, double dec);
  static HorizonCoords EquatorialToHorizon(const HorizonBasis& basis, double lst, double ra);
  // Elevation alone (degrees), skipping the azimuth steps; inline for the minute table.
  static double ElevationFromBasis(const HorizonBasis& basis, double lst, double ra);
  // Hour angle in radians, sine of the elevation and the elevation in radians.
  struct ElevationSteps {
    double x = 0.0;
    double s = 0.0;
    double a = 0.0;
  };
  static ElevationSteps Elevation(const HorizonBasis& basis, double lst, double ra);
  void ComputeHorizonCoords();
  void ComputeRiseSet();

  // Central meridian and Io.
  void ComputeCML3(const DateTime& t);
  void ComputeIoPhase(const double& D);
  static double Mod2Pi(double x);

  // The whole sky state for Moment (ComputeSiderealTime must have run for it).
  void ComputeSkyState();

  SkyModel Model() const { return site_.Model; }
  // The precise day of Moment's date at the site (computed when the date or site changed).
  const precise::PreciseDay& PreciseDayOf(DateTime moment);
  // Seconds after 0h UTC of the moment's date, to the millisecond, as the precise day counts
  // them (the minute table's minutes are exactly (i - 1) * 60).
  static double SecondsOfDay(DateTime moment);
  void SaveMoment() { SavedMoment = sky.Moment; }
  void RestoreMoment() { sky.Moment = SavedMoment; }

 private:
  const ObserverSite& site_;
  precise::PreciseDay preciseDay_;
  void ComputePreciseSiderealTime();
  void ComputePreciseSkyState();
};

inline Engine::ElevationSteps Engine::Elevation(const HorizonBasis& b, double lst, double ra) {
  constexpr double kHalfPiShort = 1.570796327;  // the ten-digit right angle at the zenith
  ElevationSteps e;
  double H = 0;
  steps::Set(H, lst - ra);
  steps::AddWhileBelow(H, 0.0, 24.0);  // no reduction from above
  steps::Set(e.x, H * kDegToRad * 15);
  steps::Set(e.s, b.sinSin + b.cosCos * std::cos(e.x));  // sine of the elevation
  if (e.s == 1.0) e.a = kHalfPiShort;
  else steps::Set(e.a, ArcSin(e.s));
  return e;
}

inline double Engine::ElevationFromBasis(const HorizonBasis& b, double lst, double ra) {
  double alt = 0;
  steps::Set(alt, Elevation(b, lst, ra).a * kRadToDeg);
  return alt;
}

// Hour angle LMST - RA brought into -12..+12 by one correction (exactly +-12 stays).
double HourAngle(double lst, double ra);

}  // namespace velmora
