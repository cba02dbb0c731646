// SPDX-License-Identifier: GPL-3.0-or-later
// The precise sky against an independent reference: python3-erfa (the IAU 2006/2000A models:
// Sun from epv00 with aberration, Jupiter from plan94 with light time and aberration, pnm06a,
// gst06a, leap seconds from dat; CML III by the IAU System III definition on TT with light
// time) and Io from python3-ephem asked on TT. The rows were computed once by
// bench/reference_table.py and are kept here as it printed them.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ephemeris/datetime.h"
#include "ephemeris/engine.h"
#include "ephemeris/precise_sky.h"

namespace velmora {
namespace {

struct ReferenceRow {
  const char* utc;
  double lat, lonWest;
  double ttMinusUtc;              // seconds
  double sunRA, sunDec;           // hours, degrees (apparent, of date)
  double jupRA, jupDec;
  double lst;                     // local apparent sidereal time, hours
  double cml3, io;                // degrees (io -1: no reference)
  double sunRise, sunSet, jupRise, jupSet;  // hours after 0h UTC, -1: none that day
};

// bench/reference_table.py (python3-erfa 2.0.0.1, python3-ephem 4.1.4)
constexpr ReferenceRow kReference[] = {
    {"1990-03-21T06:00:00", 29.65, 82.32, 57.184, 0.021974, 0.142856, 6.128492, 23.488551, 12.411955, 103.6482, 2.9435, 11.59994, 23.62280, 16.73483, 6.66968},
    {"1996-11-02T23:15:30", -33.87, -151.21, 62.184, 14.559452, -15.068376, 18.952118, -23.051542, 12.172363, 212.0371, 234.0547, 18.95409, 8.33004, 22.93239, 13.16757},
    {"2003-07-14T12:00:00", 69.65, -18.96, 64.184, 7.559640, 21.698764, 9.551396, 15.378604, 8.726826, 83.4012, 290.7174, -1, -1, 3.64538, 21.98594},
    {"2010-01-01T00:00:00", -0.18, 78.47, 66.184, 18.757839, -23.027292, 21.928269, -13.607922, 1.471454, 222.0500, 248.7689, 11.28498, 23.29906, 14.42227, 2.45433},
    {"2016-12-31T23:59:00", 51.48, 0.00, 68.184, 18.779723, -22.999060, 13.334969, -7.061579, 6.705707, 67.8209, 135.3028, 8.20654, 15.90323, 1.26230, 12.04664},
    {"2017-01-01T00:01:00", 51.48, 0.00, 69.184, 18.779825, -22.998946, 13.334979, -7.061629, 6.739132, 69.0300, 135.5832, 8.20498, 15.92086, 1.20660, 11.98465},
    {"2024-06-20T18:30:00", -33.45, 70.67, 69.184, 5.993213, 23.438195, 4.280264, 20.611238, 7.752478, 264.4103, 221.7482, 11.84923, 21.63168, 10.00386, 20.06529},
    {"2027-01-08T19:05:00", -31.95, -115.86, 69.184, 19.319168, -22.191610, 9.897248, 13.797378, 10.014551, 112.3784, 79.6730, 21.40675, 11.37043, 13.56933, 0.43491},
    {"2033-09-09T03:33:00", 29.65, 82.32, 69.184, 11.189570, 5.215023, 22.198382, -12.518345, 21.295708, 312.6477, 104.0413, 11.24809, 23.62541, 22.87901, 9.94859},
    {"2039-12-01T10:00:00", 64.80, 147.70, 69.184, 16.490211, -21.803192, 11.949222, 1.586206, 4.828468, 289.0800, 82.0705, 19.56507, 23.75608, 10.89395, 23.30988},
};

// Tolerances in physical units: angles on the sky in degrees, times in minutes.
constexpr double kSunDeg = 0.01;
constexpr double kJupDeg = 0.05;
constexpr double kLstDeg = 0.005;  // the reference takes UT1 = UTC
constexpr double kCmlDeg = 0.1;
constexpr double kIoDeg = 0.15;
constexpr double kRiseSetMinutes = 1.0;

double AngleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

class PreciseReference : public ::testing::TestWithParam<ReferenceRow> {};

TEST_P(PreciseReference, SkyStateMatchesTheReference) {
  const ReferenceRow& r = GetParam();
  ObserverSite site;
  site.Latitude = static_cast<float>(r.lat);
  site.Longitude = static_cast<float>(r.lonWest);
  site.Model = SkyModel::Precise;
  Engine engine(site);
  engine.sky.Moment = *ParseIso8601(r.utc);
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
  const SkyState& k = engine.sky;
  const double jd = k.Moment.Days() + precise::kJDOfDateOrigin;
  EXPECT_NEAR(precise::TTMinusUTC(jd), r.ttMinusUtc, 0.0015);
  const double cosSun = std::cos(r.sunDec * kDegToRad), cosJup = std::cos(r.jupDec * kDegToRad);
  EXPECT_NEAR(AngleDiff(15 * k.SunRA, 15 * r.sunRA) * cosSun, 0, kSunDeg);
  EXPECT_NEAR(k.SunDec, r.sunDec, kSunDeg);
  EXPECT_NEAR(AngleDiff(15 * k.JupRA, 15 * r.jupRA) * cosJup, 0, kJupDeg);
  EXPECT_NEAR(k.JupDec, r.jupDec, kJupDeg);
  EXPECT_NEAR(AngleDiff(15.0 * k.LMST, 15 * r.lst), 0, kLstDeg);
  EXPECT_NEAR(AngleDiff(k.CML3, r.cml3), 0, kCmlDeg);
  if (r.io >= 0) {
    EXPECT_NEAR(AngleDiff(k.IoPhase, r.io), 0, kIoDeg);
  }
  const double mine[] = {k.SunRise, k.SunSet, k.JupRise, k.JupSet};
  const double theirs[] = {r.sunRise, r.sunSet, r.jupRise, r.jupSet};
  for (int i = 0; i < 4; ++i) {
    if (theirs[i] < 0) {
      EXPECT_EQ(mine[i], -1.0) << "event " << i;
    } else {
      EXPECT_NEAR(mine[i] * 60, theirs[i] * 60, kRiseSetMinutes) << "event " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Erfa, PreciseReference, ::testing::ValuesIn(kReference));

// TT - UTC across leap seconds, against ERFA's dat + 32.184 s.
TEST(PreciseTimeScale, LeapSecondsAroundTheirDates) {
  struct Row {
    const char* utc;
    double seconds;
  };
  const Row rows[] = {
      {"1972-01-01T00:00:00", 42.184}, {"1985-06-30T23:59:59", 54.184},
      {"1985-07-01T00:00:00", 55.184}, {"2008-12-31T12:00:00", 65.184},
      {"2009-01-01T00:00:00", 66.184}, {"2016-12-31T23:59:59", 68.184},
      {"2017-01-01T00:00:00", 69.184}, {"2045-05-05T00:00:00", 69.184},
  };
  for (const Row& r : rows) {
    const double jd = ParseIso8601(r.utc)->Days() + precise::kJDOfDateOrigin;
    EXPECT_NEAR(precise::TTMinusUTC(jd), r.seconds, 1e-9) << r.utc;
  }
}

TEST(SkyModelText, NamesAndParsing) {
  SkyModel m = SkyModel::Classic;
  EXPECT_TRUE(ParseSkyModel("PRECISE", m));
  EXPECT_EQ(m, SkyModel::Precise);
  EXPECT_TRUE(ParseSkyModel("classic", m));
  EXPECT_EQ(m, SkyModel::Classic);
  for (const char* bad : {"", "precis", "precise ", "classical", "exact"}) {
    m = SkyModel::Precise;
    EXPECT_FALSE(ParseSkyModel(bad, m)) << bad;
    EXPECT_EQ(m, SkyModel::Precise) << bad;
  }
  EXPECT_FALSE(ParseSkyModel(nullptr, m));
  EXPECT_STREQ(SkyModelName(SkyModel::Precise), "precise");
  EXPECT_STREQ(SkyModelName(SkyModel::Classic), "classic");
}

}  // namespace
}  // namespace velmora
