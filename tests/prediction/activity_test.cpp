// SPDX-License-Identifier: GPL-3.0-or-later
// The activity test of a mode, the activity flags and the minute table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ephemeris/engine.h"
#include "ephemeris/steps.h"
#include "ephemeris/textformat.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "literal_prediction.h"

namespace velmora {
namespace {

EmissionMode Mode(int cmlLow, int cmlHigh, int ioLow, int ioHigh, const char* name = "M") {
  EmissionMode m;
  m.Name = name;
  m.CMLLow = static_cast<int16_t>(cmlLow);
  m.CMLHigh = static_cast<int16_t>(cmlHigh);
  m.IoLow = static_cast<int16_t>(ioLow);
  m.IoHigh = static_cast<int16_t>(ioHigh);
  return m;
}

TEST(ModeActiveAt, BoundsAreInclusiveAndCmlWrapsThrough360) {
  struct Row {
    const char* what;
    EmissionMode mode;
    int cml, io;
    bool active;
  } rows[] = {
      {"wrapped range, low end", Mode(300, 20, 0, 360), 300, 100, true},
      {"wrapped range, just below low", Mode(300, 20, 0, 360), 299, 100, false},
      {"wrapped range, 360", Mode(300, 20, 0, 360), 360, 100, true},
      {"wrapped range, 0", Mode(300, 20, 0, 360), 0, 100, true},
      {"wrapped range, high end", Mode(300, 20, 0, 360), 20, 100, true},
      {"wrapped range, just above high", Mode(300, 20, 0, 360), 21, 100, false},
      {"wrapped range, middle of the gap", Mode(300, 20, 0, 360), 150, 100, false},
      {"single degree", Mode(200, 200, 0, 360), 200, 50, true},
      {"single degree, below", Mode(200, 200, 0, 360), 199, 50, false},
      {"single degree, above", Mode(200, 200, 0, 360), 201, 50, false},
      {"CMLHigh 360 takes 360", Mode(300, 360, 0, 360), 360, 50, true},
      {"CMLHigh 360 does not take 0", Mode(300, 360, 0, 360), 0, 50, false},
      {"CMLLow 0 takes 0 but not 360", Mode(0, 200, 0, 360), 360, 50, false},
      {"Io at its low bound", Mode(0, 360, 205, 260), 100, 205, true},
      {"Io below its low bound", Mode(0, 360, 205, 260), 100, 204, false},
      {"Io at its high bound", Mode(0, 360, 205, 260), 100, 260, true},
      {"Io above its high bound", Mode(0, 360, 205, 260), 100, 261, false},
      {"Io low above Io high: never", Mode(0, 360, 260, 205), 100, 230, false},
      {"Io low above Io high, at the low bound: never", Mode(0, 360, 260, 205), 100, 260, false},
      {"Io never wraps: 350..10 takes nothing", Mode(0, 360, 350, 10), 100, 355, false},
      {"Io 360 at a high bound of 360", Mode(0, 360, 300, 360), 100, 360, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ModeActiveAt(r.mode, r.cml, r.io), r.active)
        << r.what << ": cml " << r.cml << " io " << r.io;
  }
}

TEST(ModeActiveAt, WholeDegreeWindowGivesTheSameAnswerEverywhere) {
  const EmissionMode modes[] = {Mode(300, 20, 225, 260), Mode(200, 200, 0, 360), Mode(0, 360, 0, 360),
                                Mode(0, 0, 360, 360),    Mode(105, 185, 80, 110), Mode(0, 360, 260, 205),
                                Mode(-10, 370, -5, 365), Mode(359, 1, 0, 0),      Mode(360, 0, 1, 359)};
  long checked = 0;
  for (const EmissionMode& m : modes) {
    const ModeWindow w = ModeWindow::Of(m);
    for (int cml = -2; cml <= 362; ++cml) {
      for (int io = -2; io <= 362; ++io) {
        ASSERT_EQ(w.Active(cml, io), ModeActiveAt(m, cml, io))
            << "mode " << m.CMLLow << ".." << m.CMLHigh << " / " << m.IoLow << ".." << m.IoHigh
            << " at cml " << cml << " io " << io;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 9L * 365 * 365);
}

TEST(ModeActiveAt, ModeNumbersOutsideTheTableAreNeverActive) {
  ModeTable t;
  t.Modes[1] = Mode(0, 360, 0, 360);
  t.Modes[10] = Mode(0, 360, 0, 360);
  t.ModeCount = 10;
  t.ModesLoaded = true;
  EXPECT_TRUE(ModeActiveAt(t, 1, 100, 100));
  EXPECT_TRUE(ModeActiveAt(t, 10, 100, 100));
  EXPECT_FALSE(ModeActiveAt(t, 0, 100, 100));
  EXPECT_FALSE(ModeActiveAt(t, 11, 100, 100));
  EXPECT_FALSE(ModeActiveAt(t, -1, 100, 100));
}

// A minute table whose CML and Io columns come from the given functions of the minute.
template <typename F, typename G>
MinuteTable Angles(F cml, G io) {
  MinuteTable t;
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    t.CML[i] = static_cast<int16_t>(cml(i));
    t.Io[i] = static_cast<int16_t>(io(i));
  }
  return t;
}

TEST(ActivityFlags, LayoutIsMinuteMajorWithSixRows) {
  EXPECT_EQ(ActivityFlags::Position(1, 0), 0);
  EXPECT_EQ(ActivityFlags::Position(6, 0), 5);
  EXPECT_EQ(ActivityFlags::Position(1, 1), 6);
  EXPECT_EQ(ActivityFlags::Position(3, 192), 2 + 6 * 192);
  EXPECT_EQ(ActivityFlags::kSize, 6 * 1441);
}

TEST(ActivityFlags, FlagsFollowTheMinuteTable) {
  // CML runs 0..359 over and over; Io is 100 before minute 700 and 200 from it on.
  const MinuteTable mt = Angles([](int i) { return i % 360; }, [](int i) { return i < 700 ? 100 : 200; });
  ModeTable modes;
  modes.Modes[1] = Mode(300, 20, 0, 360);   // wrapped CML, any Io
  modes.Modes[2] = Mode(100, 100, 150, 250);  // one degree, Io from minute 700
  modes.ModeCount = 2;
  modes.ModesLoaded = true;
  ActivityFlags flags;
  flags.Flags.fill(7);  // minute 0 and the unused rows must keep what they had
  ComputeActivityFlags(mt, modes, flags);
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    const int c = i % 360;
    const int want1 = (c >= 300 || c <= 20) ? 1 : 0;
    const int want2 = (c == 100 && i >= 700) ? 1 : 0;
    ASSERT_EQ(flags.Get(1, i), want1) << "mode 1 minute " << i;
    ASSERT_EQ(flags.Get(2, i), want2) << "mode 2 minute " << i;
    for (int m = 3; m <= 6; ++m) ASSERT_EQ(flags.Get(m, i), 7) << "mode " << m << " minute " << i;
  }
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(flags.Get(m, 0), 7) << "minute 0 is never written";
}

TEST(ActivityFlags, ModesBeyondTheSixthNeverTouchAnotherModeOrMinute) {
  const MinuteTable mt = Angles([](int i) { return i % 361; }, [](int i) { return (i * 7) % 361; });
  ModeTable six, ten;
  for (int m = 1; m <= 10; ++m) {
    // Modes 7..10 are active everywhere: if they were flagged they would land on mode rows 1..4
    // of the next minute.
    const EmissionMode mode = m <= 6 ? Mode(40 * m, 40 * m + 30, 0, 200) : Mode(0, 360, 0, 360);
    ten.Modes[m] = mode;
    if (m <= 6) six.Modes[m] = mode;
  }
  six.ModeCount = 6;
  ten.ModeCount = 10;
  six.ModesLoaded = ten.ModesLoaded = true;
  ActivityFlags a, b;
  ComputeActivityFlags(mt, six, a);
  ComputeActivityFlags(mt, ten, b);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(ten.PredictedModeCount(), 6);
  // The safe accessors ignore mode rows outside 1..6 and minutes outside 0..1440.
  ActivityFlags c;
  c.Set(7, 100, 1);
  c.Set(0, 100, 1);
  c.Set(1, 1441, 1);
  c.Set(1, -1, 1);
  EXPECT_TRUE(c == ActivityFlags{});
  EXPECT_EQ(c.Get(7, 100), 0);
}

// ---------------------------------------------------------------- minute table

using testing::LiteralMinuteTable;

struct SiteDay {
  float lat, lon;
  int y, m, d;
};

const SiteDay kSiteDays[] = {
    {29.6f, 81.5f, 2006, 3, 15},  {40.0f, 90.0f, 2006, 6, 1},    {-33.9f, -151.2f, 2012, 12, 21},
    {69.6f, -19.0f, 2024, 1, 1},  {0.0f, 0.0f, 2000, 2, 29},     {-89.0f, 0.0f, 1999, 7, 4},
    {51.5f, 0.1f, 2037, 10, 31}, {89.9f, 180.0f, 1901, 1, 1},
};

TEST(MinuteTable, MatchesTheAlgorithmAsWrittenBitForBit) {
  for (const SiteDay& s : kSiteDays) {
    SCOPED_TRACE(::testing::Message() << s.y << "-" << s.m << "-" << s.d << " lat " << s.lat);
    ObserverSite site{s.lat, s.lon, 0.0};
    Engine fast(site), literal(site);
    const DateTime day = *DateTime::FromParts(s.y, s.m, s.d, 15, 37, 12);
    fast.sky.Moment = literal.sky.Moment = day;
    fast.sky.LMST = literal.sky.LMST = 7.25f;
    MinuteTable a, b;
    ComputeMinuteTable(fast, a, day);
    LiteralMinuteTable(literal, b, day);
    for (int i = 0; i <= kMinutesPerDay; ++i) {
      ASSERT_EQ(a.CML[i], b.CML[i]) << "CML minute " << i;
      ASSERT_EQ(a.Io[i], b.Io[i]) << "Io minute " << i;
      ASSERT_EQ(a.JupAlt[i], b.JupAlt[i]) << "JupAlt minute " << i;
      ASSERT_EQ(a.SunAlt[i], b.SunAlt[i]) << "SunAlt minute " << i;
      ASSERT_EQ(std::memcmp(&a.JupHA[i], &b.JupHA[i], sizeof(float)), 0)
          << "JupHA minute " << i << ": expected " << b.JupHA[i] << " got " << a.JupHA[i];
    }
    // The engine is left exactly as the literal algorithm leaves it.
    EXPECT_EQ(fast.sky.Moment, day);
    EXPECT_EQ(fast.sky.LMST, 7.25f);
    EXPECT_EQ(fast.sky.JupAlt, literal.sky.JupAlt);
    EXPECT_EQ(fast.sky.JupAz, literal.sky.JupAz);
    EXPECT_EQ(fast.sky.SunAlt, literal.sky.SunAlt);
    EXPECT_EQ(fast.sky.SunAz, literal.sky.SunAz);
    EXPECT_EQ(fast.sky.CML3, literal.sky.CML3);
    EXPECT_EQ(fast.sky.IoPhase, literal.sky.IoPhase);
    EXPECT_EQ(fast.sky.JupRise, literal.sky.JupRise);
    EXPECT_EQ(fast.sky.SiderealTimeAt0h, literal.sky.SiderealTimeAt0h);
    EXPECT_EQ(fast.sky.JD0, literal.sky.JD0);
  }
}

// A table filled before (another day, another site, or garbage in every element) holds
// exactly the new day afterwards: nothing of the earlier contents survives.
TEST(MinuteTable, ATableFilledBeforeHoldsOnlyTheNewDay) {
  MinuteTable garbage;
  garbage.CML.fill(-7);
  garbage.Io.fill(999);
  garbage.SunAlt.fill(123);
  garbage.JupAlt.fill(-123);
  garbage.JupHA.fill(55.5f);
  for (const SiteDay& s : kSiteDays) {
    SCOPED_TRACE(::testing::Message() << s.y << "-" << s.m << "-" << s.d << " lat " << s.lat);
    ObserverSite site{s.lat, s.lon, 0.0};
    const DateTime day = *DateTime::FromDate(s.y, s.m, s.d);
    Engine fresh(site), reused(site);
    MinuteTable expected, t = garbage;
    ComputeMinuteTable(fresh, expected, day);
    ComputeMinuteTable(reused, t, day);
    EXPECT_EQ(std::memcmp(&t, &expected, sizeof(MinuteTable)), 0);
    // The same table once more for the next day, after this one.
    MinuteTable next;
    ComputeMinuteTable(fresh, next, day.AddDays(1));
    ComputeMinuteTable(reused, t, day.AddDays(1));
    EXPECT_EQ(std::memcmp(&t, &next, sizeof(MinuteTable)), 0);
  }
}

TEST(MinuteTable, ElementsStandForTheInstantsOfTheDay) {
  ObserverSite site{29.6f, 81.5f, 0.0};
  Engine e(site);
  const DateTime day = *DateTime::FromDate(2006, 3, 15);
  MinuteTable t;
  ComputeMinuteTable(e, t, day.AddDays(0.75));  // the time of day does not count
  MinuteTable midnight;
  ComputeMinuteTable(e, midnight, day);
  EXPECT_TRUE(t == midnight);

  // CML and Io element 1 belong to the start instant 0h 00m itself.
  Engine probe(site);
  probe.sky.Moment = DateTime(day.Days() + kMinuteTableStart);
  probe.ComputeSiderealTime();
  probe.ComputeSkyState();
  EXPECT_EQ(t.CML[1], static_cast<int16_t>(std::floor(probe.sky.CML3)));
  EXPECT_EQ(t.Io[1], static_cast<int16_t>(std::floor(probe.sky.IoPhase)));
  // Elevation element i belongs to i minutes after the start instant: its sidereal time is
  // the start's plus i minutes' gain, with the start's positions.
  for (int i : {1, 192, 720, 1440}) {
    float lst = probe.sky.LMST;
    for (int k = 0; k < i; ++k) {
      lst = static_cast<float>(lst + 0.016712298);
      if (lst > 24) lst -= 24;
    }
    const HorizonCoords jup = Engine::EquatorialToHorizon(site.Latitude, lst, probe.sky.JupRA, probe.sky.JupDec);
    const HorizonCoords sun = Engine::EquatorialToHorizon(site.Latitude, lst, probe.sky.SunRA, probe.sky.SunDec);
    EXPECT_EQ(t.JupAlt[i], static_cast<int16_t>(std::floor(jup.alt))) << "minute " << i;
    EXPECT_EQ(t.SunAlt[i], static_cast<int16_t>(std::floor(sun.alt))) << "minute " << i;
    EXPECT_NEAR(t.JupHA[i], HourAngle(lst, probe.sky.JupRA), 1e-5) << "minute " << i;
  }
  // Element 0 stays 0; angles stay within 0..360, hour angles within -12..12.
  EXPECT_EQ(t.CML[0], 0);
  EXPECT_EQ(t.JupHA[0], 0.0f);
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    ASSERT_GE(t.CML[i], 0);
    ASSERT_LE(t.CML[i], 360);
    ASSERT_GE(t.Io[i], 0);
    ASSERT_LE(t.Io[i], 360);
    ASSERT_GE(t.JupHA[i], -12.0f);
    ASSERT_LE(t.JupHA[i], 12.0f);
  }
}

TEST(MinuteTable, CmlAdvancesByItsRateAndCanReach360) {
  // Over a day the CML element goes round more than twice; where it passes 360 it may be 360
  // itself, and then 0 or 1 follows.
  ObserverSite site{40.0f, 90.0f, 0.0};
  Engine e(site);
  bool saw360 = false;
  for (int d = 0; d < 30 && !saw360; ++d) {
    MinuteTable t;
    ComputeMinuteTable(e, t, DateTime(38000.0 + d));
    for (int i = 2; i <= kMinutesPerDay; ++i) {
      const int step = t.CML[i] - t.CML[i - 1];
      ASSERT_TRUE(step == 0 || step == 1 || step == -359 || step == -360 || step == -358)
          << "day " << d << " minute " << i << ": " << t.CML[i - 1] << " -> " << t.CML[i];
      if (t.CML[i] == 360) saw360 = true;
    }
  }
  EXPECT_TRUE(saw360) << "no day in 30 reached a CML element of 360";
}


// Each flag names the minute it describes: element i of a day's flags is the mode test of
// CML III and Io phase at i - 1 minutes after 0h GMT, the minute whose "hh:mm" a begin or end
// time shows. Computed here step by step: an engine of its own at each labelled instant.
TEST(MinuteTable, FlagsDescribeTheMinuteTheirTimeNames) {
  struct Row {
    const char* what;
    ObserverSite site;
    int year, month, day;
  } rows[] = {
      {"2026-12-19, 29.6 N 82.3 W", {29.6f, 82.3f, 0.0}, 2026, 12, 19},
      {"2006-03-15, 40 N 90 W", {40.0f, 90.0f, 0.0}, 2006, 3, 15},
      {"2024-07-01, 52 N 1 E", {52.0f, -1.0f, 0.0}, 2024, 7, 1},
  };
  // The four Io rectangles and the Io-independent one of the shipped file.
  ModeTable modes;
  modes.Modes[1] = Mode(200, 270, 205, 260, "Io-A");
  modes.Modes[2] = Mode(105, 185, 80, 110, "Io-B");
  modes.Modes[3] = Mode(300, 20, 225, 260, "Io-C");
  modes.Modes[4] = Mode(0, 200, 95, 130, "Io-D");
  modes.Modes[5] = Mode(230, 280, 0, 360, "Non-Io-A");
  modes.ModeCount = 5;
  modes.ModesLoaded = true;
  for (const Row& r : rows) {
    Engine e(r.site);
    const DateTime day = *DateTime::FromDate(r.year, r.month, r.day);
    MinuteTable t;
    ComputeMinuteTable(e, t, day);
    ActivityFlags flags;
    ComputeActivityFlags(t, modes, flags);
    // The table advances the start instant's angles at fixed rates (the CML within 0.3 degree
    // of the instant's own value over a day, Io's phase within 1.2 degrees, since Io's motion
    // is not uniform): a minute is checked where the instant's values are clearly inside or
    // clearly outside the mode's rectangle. A table ten minutes off (6 degrees of CML, 1.4 of
    // Io) fails at every edge of every event.
    constexpr double kCmlMargin = 0.5, kIoMargin = 1.5;
    // Position of v against whole-degree bounds low..high (inclusive: floor(v) in low..high):
    // +1 clearly inside, -1 clearly outside, 0 too close to tell.
    const auto side = [](double v, int low, int high, double margin) {
      const double lo = low, hi = high + 1.0;
      if (v >= lo + margin && v <= hi - margin) return 1;
      if (v <= lo - margin || v >= hi + margin) return -1;
      return 0;
    };
    int checked = 0, activeChecked = 0;
    for (int i = 1; i <= kMinutesPerDay; ++i) {
      Engine probe(r.site);
      probe.sky.Moment = day.AddDays((i - 1) / 1440.0);
      probe.ComputeSiderealTime();
      probe.ComputeSkyState();
      const double cml = probe.sky.CML3, io = probe.sky.IoPhase;
      for (int m = 1; m <= modes.ModeCount; ++m) {
        const EmissionMode& mode = modes.Modes[m];
        int cmlSide;
        if (mode.CMLHigh >= mode.CMLLow) {
          cmlSide = side(cml, mode.CMLLow, mode.CMLHigh, kCmlMargin);
        } else {  // through 360/0: inside one of the two pieces
          const int a = side(cml, mode.CMLLow, 360, kCmlMargin);
          const int b = side(cml, 0, mode.CMLHigh, kCmlMargin);
          cmlSide = (a == 1 || b == 1) ? 1 : (a == -1 && b == -1) ? -1 : 0;
        }
        const int ioSide = side(io, mode.IoLow, mode.IoHigh, kIoMargin);
        int expected = 0;
        if (cmlSide == 1 && ioSide == 1) expected = 1;
        if (cmlSide == -1 || ioSide == -1) expected = -1;
        if (expected == 0) continue;
        ++checked;
        if (expected == 1) ++activeChecked;
        ASSERT_EQ(flags.Get(m, i), expected == 1 ? 1 : 0)
            << r.what << ", " << mode.Name << ", flag " << i << " (" << FormatMinuteOfDay(i - 1)
            << " GMT): CML " << cml << " Io " << io;
      }
    }
    EXPECT_GT(activeChecked, 20) << r.what << ": some active minutes are checked";
    EXPECT_GT(checked, 5 * kMinutesPerDay * 9 / 10) << r.what << ": most minutes are checked";
  }
}

}  // namespace
}  // namespace velmora
