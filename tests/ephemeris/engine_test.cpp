// SPDX-License-Identifier: GPL-3.0-or-later
// Reference values of the sky state for known instants, with their tolerances.
#include "ephemeris/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ephemeris/textformat.h"

namespace velmora {
namespace {

// Computes the sky for known moments and sites and compares it with reference values, with what
// geometry fixes, or with the same arithmetic written out in the test. A test sets the site and
// the moment, has the sidereal time computed and then the sky state, and reads the results from
// engine.sky, where they stay until the next computation. The site may be changed after the engine
// is made, and the next computation uses the new values. The static functions of Engine are also
// tested directly, without a moment or a site. At takes only valid dates, since it dereferences
// the result unchecked.
DateTime At(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}

// Each row names where its reference values come from: "worked example" for the reference
// values that come with the engine's algorithms for that instant or input, "identity" for a
// value the geometry or the calendar fixes by itself. A failing row is named in the failure.
std::string Instant(DateTime t) { return FormatDate(t, "YYYY-MM-DD HH:nn") + " GMT"; }

struct EngineFixture : ::testing::Test {
  // Must stay declared before engine: members are initialised in the order of their declaration,
  // and engine is built from site.
  ObserverSite site;
  Engine engine{site};
  // The sidereal time comes first because the rise and set times are counted from
  // SiderealTimeAt0h; in the other order they would use that of the moment before.
  void ComputeFor(DateTime t) {
    engine.sky.Moment = t;
    engine.ComputeSiderealTime();
    engine.ComputeSkyState();
  }
};

// ---------------------------------------------------------------- sidereal time

TEST_F(EngineFixture, SiderealTimeAtReferenceInstants) {
  struct Row {
    const char* source;
    DateTime t;
    double JD0, days1900, lmst, st0;
  };
  // JD0 belongs to 0h of the day, so noon on 2006-12-01 still has 2454070.5, while DaysSince1900
  // includes the half day. At 0h both sidereal times agree. At noon LMST is 22.6475 plus about
  // 12.0329 sidereal hours, which is 34.6804 and 10.6804 after taking off 24.
  const Row rows[] = {
      {"worked example, longitude 90 W", At(2006, 6, 1, 0), 2453887.5, 38866.5, 10.6226, 10.6226},
      {"worked example, longitude 90 W", At(2006, 12, 1, 12), 2454070.5, 39050.0, 10.6804,
       22.6475},
  };
  site.Longitude = 90;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + ": " + Instant(r.t));
    ComputeFor(r.t);
    EXPECT_DOUBLE_EQ(engine.sky.JD0, r.JD0);
    EXPECT_DOUBLE_EQ(engine.sky.DaysSince1900, r.days1900);
    EXPECT_NEAR(engine.sky.LMST, r.lmst, 1e-4);
    EXPECT_NEAR(engine.sky.SiderealTimeAt0h, r.st0, 1e-4);
  }
}

TEST_F(EngineFixture, EastLongitudeIsAddedAndWrappedIntoOneDay) {
  // Greenwich sidereal time g from longitude 0; 75 degrees east adds 5 hours, reduced to 0..24.
  for (int minute = 0; minute < 1440; minute += 37) {
    // Fractions of a day are not exact in binary; rounding brings the moment back to the whole
    // minute meant.
    const DateTime t = At(2006, 6, 1, 0).AddDays(minute / 1440.0).RoundedToSecond();
    site.Longitude = 0;
    ComputeFor(t);
    const double g = engine.sky.LMST;
    // Longitudes count positive to the west, so 75 degrees east is -75, and subtracting -75 / 15
    // adds the 5 hours.
    site.Longitude = -75;
    ComputeFor(t);
    const double expected = std::fmod(g + 5.0, 24.0);
    EXPECT_NEAR(engine.sky.LMST, expected, 2e-5) << "minute " << minute;
    EXPECT_GE(engine.sky.LMST, 0.0f);
    // 24 itself is allowed, because the reduction takes off a day only above 24.
    EXPECT_LE(engine.sky.LMST, 24.0f);
  }
}

// The two stored results are single precision, everything before them double: a longitude
// divided in single precision moves LMST by up to a few tenths of a microsecond of an hour,
// enough to flip a whole-degree elevation at a limit. Compared bit for bit with the steps
// written out in double precision.
TEST_F(EngineFixture, SiderealTimeIntermediatesAreDoublePrecision) {
  // Follows the engine's steps one by one. Where a value is narrowed to float matters as much as
  // the formula, so moving a cast or merging two steps can change the last bit and break the
  // comparison.
  auto reference = [](DateTime t, float longitude, float& st0, float& lmst) {
    const auto p = t.Parts();
    const double ut = 3600.0 * p->hour + 60.0 * p->minute + p->second;
    const double jd0 = std::floor(t.Days()) + 2415018.5;
    const double T = (jd0 - 2451545.0) / 36525.0;
    double G = 8640184.812866 * T + 0.093104 * T * T - 6.2e-6 * T * T * T;
    while (G < 0) G += 86400;
    const double G0 = G + 24110.54841;
    // Narrowed here already, before the longitude is applied; the wrapping that follows works on
    // the float.
    st0 = static_cast<float>(G0 / 3600);
    while (st0 > 24) st0 -= 24;
    // Both operands are widened, so the division by 15 and the subtraction run in double and only
    // the result is narrowed.
    st0 = static_cast<float>(static_cast<double>(st0) - static_cast<double>(longitude) / 15);
    while (st0 < 0) st0 += 24;
    while (st0 > 24) st0 -= 24;
    double X = (G0 + 1.002737908 * ut) / 3600;
    while (X > 24) X -= 24;
    while (X < 0) X += 24;
    // Unlike st0, this value stays double through its first reduction to one day and is narrowed
    // once, after the longitude.
    lmst = static_cast<float>(X - static_cast<double>(longitude) / 15);
    while (lmst < 0) lmst += 24;
    while (lmst > 24) lmst -= 24;
  };
  int compared = 0;
  for (float longitude : {81.5f, 75.0f, -151.2167f, 0.1f, 359.9f, -75.25f, 12.34567f}) {
    // 400 days in steps of 997 minutes, which are no divisor of a day, so the time of day keeps
    // shifting from sample to sample.
    for (int minute = 0; minute < 60 * 24 * 400; minute += 997) {
      const DateTime t = At(2024, 3, 2, 0).AddDays(minute / 1440.0).RoundedToSecond();
      site.Longitude = longitude;
      engine.sky.Moment = t;
      engine.ComputeSiderealTime();
      float st0 = 0, lmst = 0;
      reference(t, longitude, st0, lmst);
      // Exact equality, and an assertion so that the first difference ends the test instead of
      // being reported thousands of times.
      ASSERT_EQ(engine.sky.LMST, lmst) << "longitude " << longitude << " minute " << minute;
      ASSERT_EQ(engine.sky.SiderealTimeAt0h, st0) << "longitude " << longitude << " minute " << minute;
      ++compared;
    }
  }
  // Guards against loops that compare nothing: 7 longitudes with 578 moments each make 4046
  // comparisons.
  EXPECT_GT(compared, 1000);
}

// The floor of -0.25 is -1, which gives 2415018.5 - 1 = 2415017.5, and the remaining 0.75 of a day
// makes -2.75 out of -3.5. Cutting towards zero would put JD0 a day too late.
TEST_F(EngineFixture, DayNumbersOfAMomentBeforeTheOriginUseTheFloor) {
  engine.sky.Moment = DateTime(-0.25);
  engine.ComputeSiderealTime();
  EXPECT_DOUBLE_EQ(engine.sky.JD0, 2415017.5);
  EXPECT_DOUBLE_EQ(engine.sky.DaysSince1900, -2.75);
}

// ---------------------------------------------------------------- positions

TEST_F(EngineFixture, OrbitModelPositions) {
  struct Row {
    const char* source;
    DateTime t;
    double sunRA, sunDec, jupRA, jupDec;  // hours, degrees (NAN: not compared)
    double raTol, decTol;                 // hours, degrees
  };
  const Row rows[] = {
      {"worked example, orbit model", At(2006, 6, 1, 0), 4.4642, 21.76, 14.584, -13.85, 1e-3, 1e-2},
      {"worked example, orbit model", At(2010, 9, 21, 4), NAN, NAN, 23.956, -2.03, 1e-3, 1e-2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + ": " + Instant(r.t));
    ComputeFor(r.t);
    // A comparison with NAN fails whatever the tolerance, so rows without a value for the sun have
    // to skip it.
    if (!std::isnan(r.sunRA)) {
      EXPECT_NEAR(engine.sky.SunRA, r.sunRA, r.raTol);
      EXPECT_NEAR(engine.sky.SunDec, r.sunDec, r.decTol);
    }
    EXPECT_NEAR(engine.sky.JupRA, r.jupRA, r.raTol);
    EXPECT_NEAR(engine.sky.JupDec, r.jupDec, r.decTol);
  }
  // The loop has left the engine at its last row, in 2010, so the first moment is computed again
  // for the texts.
  ComputeFor(At(2006, 6, 1, 0));
  // Minutes are cut off, not rounded: 4.4642 hours are 4 hours and 27.85 minutes, shown as 04:27.
  EXPECT_EQ(engine.sky.SunRAText, "04:27");
  EXPECT_EQ(engine.sky.SunDecText, "21:45");
  EXPECT_EQ(engine.sky.JupRAText, "14:35");
  EXPECT_EQ(engine.sky.JupDecText, "-13:51");
}

TEST(SeriesModel, JupiterPosition) {
  struct Row {
    const char* source;
    DateTime t;
    double raHours, decDeg, distance;  // hours, degrees, AU (NAN: not compared)
  };
  const Row rows[] = {
      {"worked example, series model", At(2006, 6, 1, 0), 14.586, -13.80, 4.512},
      // Slightly below 0: valid for this model (its users take only sines and cosines).
      {"worked example, series model", At(2010, 9, 21, 4), -0.054, NAN, NAN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + ": " + Instant(r.t));
    const auto p = *r.t.Parts();
    const CalendarJD jd =
        Engine::CalendarToJD(p.year, p.month, p.day + p.hour / 24.0 + p.minute / 1440.0);
    // The large whole part is reduced first and the fraction added afterwards, which keeps digits
    // of the time of day that a sum near 2.4 million would lose.
    const SeriesPosition s = Engine::JupiterSeriesPosition((jd.JDw - 2451545) + jd.JDf);
    EXPECT_NEAR(s.alpha * kRadToDeg / 15, r.raHours, 1e-3);
    if (!std::isnan(r.decDeg)) {
      EXPECT_NEAR(s.delta * kRadToDeg, r.decDeg, 1e-2);
    }
    if (!std::isnan(r.distance)) {
      EXPECT_NEAR(s.distance, r.distance, 1e-3);
    }
  }
}

TEST(CalendarToJD, AlmanacFormula) {
  struct Row {
    const char* source;
    double y, mo, d, jd;
  };
  const Row rows[] = {
      {"worked example", 2006, 6, 1.0, 2453887.5},
      {"identity: the J2000.0 epoch", 2000, 1, 1.5, 2451545.0},
      {"identity: the first day of the Gregorian calendar", 1582, 10, 15.0, 2299160.5},
      // The Gregorian correction is decided on the year alone: the whole of 1581 is Julian,
      // the whole of 1582 Gregorian, so the last day of 1581 and the first of 1582 are
      // nine days apart on the Julian day count instead of one.
      {"the formula's year rule: 1581 is Julian", 1581, 12, 31.0, 2298882.5},
      {"the formula's year rule: 1582 is Gregorian", 1582, 1, 1.0, 2298873.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + ": " + std::to_string(static_cast<int>(r.y)) + "-" +
                 std::to_string(static_cast<int>(r.mo)) + "-" + std::to_string(r.d));
    const CalendarJD jd = Engine::CalendarToJD(r.y, r.mo, r.d);
    EXPECT_DOUBLE_EQ(jd.JDw + jd.JDf, r.jd);
    // The fraction is never negative and stays below 1.
    EXPECT_GE(jd.JDf, 0.0);
    EXPECT_LT(jd.JDf, 1.0);
  }
}

// ---------------------------------------------------------------- horizon

TEST(Horizon, EquatorialToHorizon) {
  struct Row {
    const char* source;
    double lat, lst, ra, dec;  // degrees, hours, hours, degrees
    double alt, az, tol;       // degrees (az NAN: not compared)
  };
  // The hour angle is lst - ra, so 10 - 9 is one hour past the meridian to the west. Azimuth runs
  // from north through east: 196.049 in the west and 163.951 in the east mirror each other about
  // 180.
  const Row rows[] = {
      {"identity: on the meridian south of the zenith, alt = 90 - |lat - dec|", 40, 10, 10, -20,
       30, 180, 1e-5},
      // q just above 1: the azimuth stays 0.
      {"identity: on the meridian north of the zenith, alt = 90 - |lat - dec|", 40, 10, 10, 60,
       70, 0, 1e-5},
      // q just below -1.
      {"identity: on the meridian south of the zenith, alt = 90 - |lat - dec|", -30, 5, 5, -60,
       60, 180, 1e-5},
      {"worked example: one hour west of the meridian", 40, 10, 9, -20, 28.390, 196.049, 1e-3},
      {"worked example: one hour east of the meridian", 40, 10, 11, -20, 28.390, 163.951, 1e-3},
      // The sine of the elevation exactly 1.
      {"identity: the pole seen from the pole is at the zenith", 90, 3, 7, 90, 90, NAN, 1e-6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + ": lat " + std::to_string(r.lat) + ", lst " +
                 std::to_string(r.lst) + ", ra " + std::to_string(r.ra) + ", dec " +
                 std::to_string(r.dec));
    const HorizonCoords h = Engine::EquatorialToHorizon(r.lat, r.lst, r.ra, r.dec);
    EXPECT_NEAR(h.alt, r.alt, r.tol);
    if (!std::isnan(r.az)) {
      // Azimuth 0 may come out just below 360 as well.
      const double d = std::fabs(std::remainder(h.az - r.az, 360.0));
      EXPECT_LT(d, std::max(r.tol, 1e-4)) << "az " << h.az;
    }
  }
}

// Arguments beyond 1 are held at the right angle instead of giving NaN. ArcCos(1) is not quite 0:
// the right angle rounded to 1.570796327 exceeds the exact one by about 2.05e-10.
TEST(Horizon, InverseFunctions) {
  EXPECT_NEAR(Engine::ArcCos(1), 2.05e-10, 1e-11);  // the ten-digit right angle
  EXPECT_DOUBLE_EQ(Engine::ArcSin(1.5), 1.570796326794895);
  EXPECT_DOUBLE_EQ(Engine::ArcSin(-1), -1.570796326794895);
  EXPECT_NEAR(Engine::ArcSin(0.5), std::asin(0.5), 1e-15);
}

// 1 - 14 = -13 gets 24 added and becomes 11, and 23 - 1 = 22 becomes -2. Only differences beyond
// 12 are corrected, so the opposite meridian keeps whichever sign it came with.
TEST(Horizon, HourAngleIsCorrectedOnce) {
  EXPECT_DOUBLE_EQ(HourAngle(1, 14), 11);
  EXPECT_DOUBLE_EQ(HourAngle(23, 1), -2);
  EXPECT_DOUBLE_EQ(HourAngle(13, 1), 12);   // exactly +12 stays
  EXPECT_DOUBLE_EQ(HourAngle(1, 13), -12);  // exactly -12 stays
}

TEST_F(EngineFixture, RiseAndSetOnTheEquatorAreSixHoursFromTransit) {
  // On the equator the half-day arc is 6 hours for any declination, so rise and set follow from
  // the transit alone.
  site.Latitude = 0;
  for (const DateTime t : {At(2006, 6, 1, 0), At(2010, 9, 21, 4), At(2026, 12, 18, 20)}) {
    ComputeFor(t);
    // The right ascension is narrowed to float before the subtraction. The difference is the
    // transit in hours after 0h sidereal time, brought up by a day when negative.
    double X = static_cast<float>(engine.sky.JupRA) - engine.sky.SiderealTimeAt0h;
    if (X < 0) X += 24;
    double rise = X - 6, set = X + 6;
    // With the transit between 0 and 24, the rise can only fall below 0 and the set only go above
    // 24, so one correction in one direction is enough for each.
    if (rise < 0) rise += 24;
    if (set > 24) set -= 24;
    EXPECT_NEAR(engine.sky.JupRise, rise, 1e-6);
    EXPECT_NEAR(engine.sky.JupSet, set, 1e-6);
  }
}

TEST_F(EngineFixture, MidnightSunNeitherRisesNorSets) {
  site.Latitude = 70;
  ComputeFor(At(2006, 6, 21, 12));
  // -1 marks a day without the event. Near the June solstice the sun stands more than 20 degrees
  // north, so at latitude 70 it stays up all day, which the positive elevation confirms.
  EXPECT_EQ(engine.sky.SunRise, -1);
  EXPECT_EQ(engine.sky.SunSet, -1);
  EXPECT_GT(engine.sky.SunAlt, 0);
}

// ---------------------------------------------------------------- CML III and Io

TEST_F(EngineFixture, CentralMeridianAndIoPhase) {
  struct Row {
    const char* source;
    DateTime t;
    float cml, io;  // degrees
  };
  const Row rows[] = {
      {"worked example", At(2006, 6, 1, 0), 50.35f, 184.50f},
      {"worked example", At(2006, 12, 1, 12), 283.60f, 61.88f},
      {"worked example", At(2010, 9, 21, 4), 333.83f, 130.49f},
      {"worked example", At(2000, 1, 1, 12), 54.68f, 347.00f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + ": " + Instant(r.t));
    ComputeFor(r.t);
    // Compared almost exactly, as CML3 is already rounded to two decimals; the Io phase is not and
    // gets a tolerance.
    EXPECT_FLOAT_EQ(engine.sky.CML3, r.cml);
    EXPECT_NEAR(engine.sky.IoPhase, r.io, 0.01);
  }
}

TEST_F(EngineFixture, SuccessiveMinutesAdvanceBothAngles) {
  ComputeFor(At(2006, 6, 1, 0));
  for (int i = 1; i <= 30; ++i) {
    const float cml0 = engine.sky.CML3, io0 = engine.sky.IoPhase;
    // Counted from the fixed start and rounded each time, so errors do not add up over the 30
    // steps.
    ComputeFor(At(2006, 6, 1, 0).AddDays(i / 1440.0).RoundedToSecond());
    double dc = engine.sky.CML3 - cml0, di = engine.sky.IoPhase - io0;
    // Passing 360 makes the plain difference strongly negative: from 359.9 to 0.5 is -359.4, and
    // adding 360 gives the true step of 0.6.
    if (dc < -180) dc += 360;
    if (di < -180) di += 360;
    // Two values rounded to 0.01 can each be off by 0.005, so their difference can be off by 0.01;
    // the tolerance is just above that.
    EXPECT_NEAR(dc, 0.6045, 0.011) << "minute " << i;  // CML3 is rounded to 0.01
    EXPECT_NEAR(di, 0.1413, 0.001) << "minute " << i;
  }
}

// The turn is half open: exactly 2 pi comes back as 0, and -0.1 as 2 pi - 0.1.
TEST(Mod2Pi, ReducesIntoOneTurn) {
  EXPECT_DOUBLE_EQ(Engine::Mod2Pi(-0.1), 6.183185307179586);
  EXPECT_DOUBLE_EQ(Engine::Mod2Pi(6.283185307179586), 0.0);
  EXPECT_DOUBLE_EQ(Engine::Mod2Pi(1.0), 1.0);
}

// ---------------------------------------------------------------- sky state

TEST_F(EngineFixture, RestoreWithoutSaveGivesTheEmptyMoment) {
  engine.sky.Moment = At(2006, 6, 1, 0);
  // With nothing saved, this replaces the moment set above by day 0, so a caller has to save
  // before it restores.
  engine.RestoreMoment();
  EXPECT_EQ(engine.sky.Moment, DateTime(0.0));
}

TEST_F(EngineFixture, RestoreBringsBackOnlyTheMoment) {
  engine.sky.Moment = At(2006, 6, 1, 0);
  engine.SaveMoment();
  ComputeFor(At(2010, 9, 21, 4));
  const double jd0 = engine.sky.JD0;
  engine.RestoreMoment();
  EXPECT_EQ(engine.sky.Moment, At(2006, 6, 1, 0));
  // JD0 is still that of 2010 after the restore. Whoever needs the fields of the restored moment
  // must compute again.
  EXPECT_EQ(engine.sky.JD0, jd0);
}

TEST_F(EngineFixture, SameMomentTwiceGivesIdenticalFields) {
  site.Latitude = 40;
  site.Longitude = 90;
  ComputeFor(At(2006, 6, 1, 3, 12));
  // A copy, because the second computation overwrites engine.sky; a reference would compare the
  // state with itself.
  const SkyState first = engine.sky;
  ComputeFor(At(2006, 6, 1, 3, 12));
  const SkyState& s = engine.sky;
  EXPECT_EQ(std::memcmp(&first.LMST, &s.LMST, sizeof(float)), 0);
  EXPECT_EQ(first.SunRA, s.SunRA);
  EXPECT_EQ(first.JupDec, s.JupDec);
  EXPECT_EQ(first.CML3, s.CML3);
  EXPECT_EQ(first.IoPhase, s.IoPhase);
  EXPECT_EQ(first.JupAlt, s.JupAlt);
  EXPECT_EQ(first.SunAz, s.SunAz);
  EXPECT_EQ(first.JupRise, s.JupRise);
  EXPECT_EQ(first.SunSet, s.SunSet);
  EXPECT_EQ(first.JupRAText, s.JupRAText);
}

// ---------------------------------------------------------------- hostile input

TEST(HostileInput, EveryEntryPointSurvivesAndKeepsFieldsFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values that are not finite, finite ones far outside the range of dates, ones close to its ends
  // and two ordinary moments. Each is combined with all 64 pairs of latitude and longitude.
  const double moments[] = {nan, inf, -inf, 1e300, -1e300, 1e15, -1e15, 5e6, -7e5, 2958465.9,
                            -657435.0, 0.0, 38869.5};
  const float sites[] = {0.0f, 40.0f, -90.0f, 90.0f, 1e30f, -1e30f, std::nanf(""),
                         std::numeric_limits<float>::infinity()};
  for (double m : moments) {
    for (float lat : sites) {
      for (float lon : sites) {
        ObserverSite site;
        site.Latitude = lat;
        site.Longitude = lon;
        // A new engine for each combination, so that no field can look finite because an earlier
        // moment filled it.
        Engine e(site);
        e.sky.Moment = DateTime(m);
        e.ComputeSiderealTime();
        e.ComputeSkyState();
        e.ComputeCML3(DateTime(m));
        e.ComputeIoPhase(m);
        const SkyState& s = e.sky;
        for (double v : {s.JD0, s.DaysSince1900, double(s.LMST), double(s.SiderealTimeAt0h),
                         s.SunRA, s.SunDec, s.JupRA, s.JupDec, double(s.CML3), double(s.IoPhase),
                         s.JupAlt, s.JupAz, s.SunAlt, s.SunAz, s.JupRise, s.JupSet, s.SunRise,
                         s.SunSet}) {
          EXPECT_TRUE(std::isfinite(v)) << "moment " << m << " lat " << lat << " lon " << lon;
        }
        EXPECT_GE(s.LMST, 0.0f);
        EXPECT_LE(s.LMST, 24.0f);
      }
    }
  }
  for (double v : {nan, inf, -inf, 1e300, -1e300}) {
    const CalendarJD jd = Engine::CalendarToJD(v, v, v);
    EXPECT_TRUE(std::isfinite(jd.JDw));
    const SeriesPosition sp = Engine::JupiterSeriesPosition(v);
    EXPECT_TRUE(std::isfinite(sp.alpha));
    const HorizonCoords h = Engine::EquatorialToHorizon(v, v, v, v);
    EXPECT_TRUE(std::isfinite(h.alt));
    EXPECT_TRUE(std::isfinite(h.az));
    // NaN may come back as NaN here, unlike in the functions above; what must not come out is an
    // infinity.
    EXPECT_TRUE(std::isnan(Engine::Mod2Pi(v)) || std::isfinite(Engine::Mod2Pi(v)));
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(Horizon, TwoPartTransformIsBitForBitTheSame) {
  for (double lat : {-66.5, -30.0, 0.0, 40.0, 89.9, 90.0}) {
    for (double dec : {-60.0, -20.0, 0.0, 21.7, 60.0, 90.0}) {
      // The basis depends on latitude and declination alone, so one serves all sidereal times and
      // right ascensions of the inner loops.
      const HorizonBasis b = Engine::MakeHorizonBasis(lat, dec);
      for (double lst = 0; lst < 24; lst += 0.37) {
        for (double ra : {0.0, 5.0, 11.99, 23.5}) {
          const HorizonCoords one = Engine::EquatorialToHorizon(lat, lst, ra, dec);
          const HorizonCoords two = Engine::EquatorialToHorizon(b, lst, ra);
          ASSERT_EQ(one.alt, two.alt);
          ASSERT_EQ(one.az, two.az);
          // The elevation can be had without the azimuth and must be the identical number, so that
          // a limit tested with one form gives the same answer with the other.
          ASSERT_EQ(one.alt, Engine::ElevationFromBasis(b, lst, ra));
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora
