// SPDX-License-Identifier: GPL-3.0-or-later
// The day graph as data: background colours by Jupiter's altitude, ticks, mode bars (excluded
// minutes too, two minutes right of the background), the hour bands with their numbers for
// whole and fractional time zones, the Sun strip, and the pointer read-outs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "ephemeris/numtext.h"
#include "screen/graph.h"
#include "screen_fixture.h"

namespace velmora::testing_screen {
namespace {

// The components come out in decimal, so a colour mismatch prints readably. The tick test also
// uses this text as its map key.
std::string Str(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Background boxes use minutes and the bars and hour bands use seconds, so a test has to pick the
// space before it compares coordinates. The boxes are copies in drawing order, which lets callers
// index the background by minute.
std::vector<GraphBox> Boxes(const PredictionGraph& g, GraphSpace space) {
  std::vector<GraphBox> out;
  for (const auto& item : g.Items()) {
    if (const auto* b = std::get_if<GraphBox>(&item); b && b->space == space) out.push_back(*b);
  }
  return out;
}

// Keeps the drawing order, which the hour number test relies on to tell the GMT numbers from the
// local ones.
std::vector<GraphText> Texts(const PredictionGraph& g) {
  std::vector<GraphText> out;
  for (const auto& item : g.Items()) {
    if (const auto* t = std::get_if<GraphText>(&item)) out.push_back(*t);
  }
  return out;
}

TEST(AltitudeColour, HorizonToZenith) {
  struct Case {
    double a;
    std::string jupiter, sun;
  };
  // Above the horizon green is 0.6a + 200 and blue is 2.8a, both rounded: 45 degrees gives 227 and
  // 126, 1 degree gives 200.6 and 2.8, so 201 and 3. Below the horizon the second argument is the
  // colour, so only there do the two columns differ.
  const std::vector<Case> cases = {
      {-0.5, "0,0,255", "0,0,0"},     {-90, "0,0,255", "0,0,0"},
      {0, "255,200,0", "255,200,0"},  {1, "255,201,3", "255,201,3"},
      {5, "255,203,14", "255,203,14"}, {45, "255,227,126", "255,227,126"},
      {90, "255,254,252", "255,254,252"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(AltitudeColour(c.a, kBelowHorizonBlue)), c.jupiter) << "altitude " << c.a;
    EXPECT_EQ(Str(AltitudeColour(c.a, kSunBelowBlack)), c.sun) << "altitude " << c.a;
  }
}

// The fixture day, predicted with a Jupiter limit of 10 degrees so that some minutes of an
// active mode are excluded.
struct DayGraph : ::testing::Test {
  // The date and the limit go into the boxes before PredictEvents, which computes the minutes and
  // draws the graph from them. A limit typed afterwards would need another prediction before it
  // showed.
  void SetUp() override {
    s.host->OpenScreen();
    s.model().YearText = "2006";
    s.model().MonthText = "3";
    s.model().DayText = "15";
    s.model().JupiterMinimumText() = "10";
    s.model().PredictEvents();
  }
  const PredictionGraph& g() { return s.model().Graph(); }
  const MinuteTable& t() { return s.program().session.Minutes; }
  ScreenFixture s;
};

TEST_F(DayGraph, BackgroundBoxPerMinuteInJupitersAltitudeColour) {
  const auto background = Boxes(g(), GraphSpace::Minutes);
  // Minutes count from 1 and the vector from 0, so minute i is element i - 1. The size is asserted
  // first because the loop below indexes up to 1439.
  ASSERT_EQ(background.size(), 1440u);
  // Minutes below and above the horizon on this day.
  int below = -1, above = -1;
  for (int i = 1; i <= 1440; ++i) {
    if (t().JupAlt[i] < 0 && below < 0) below = i;
    if (t().JupAlt[i] >= 30 && above < 0) above = i;
  }
  // Both minutes serve as indexes below, so a -1 left by a failed search has to end the test here.
  ASSERT_GT(below, 0);
  ASSERT_GT(above, 0) << "Jupiter rises above 30 degrees on the fixture day";
  // The first and last minutes catch a shift by one at the edges of the day, while the two
  // searched minutes make sure both colour rules are exercised.
  for (int i : {1, below, above, 720, 1440}) {
    const GraphBox& b = background[static_cast<size_t>(i - 1)];
    EXPECT_EQ(b.x1, i - 1) << "minute " << i;
    EXPECT_EQ(b.x2, i) << "minute " << i;
    EXPECT_EQ(b.y1, 1.0);
    EXPECT_EQ(b.y2, 0.0);
    const double a = t().JupAlt[i];
    // The colour is worked out again here from the table: altitude 30 gives 0.6 * 30 + 200 = 218
    // and 2.8 * 30 = 84, so "255,218,84".
    const std::string expected =
        a < 0 ? "0,0,255"
              : "255," + std::to_string(static_cast<int>(std::lround(0.6 * a + 200))) + "," +
                    std::to_string(static_cast<int>(std::lround(2.8 * a)));
    EXPECT_EQ(Str(b.colour), expected) << "minute " << i << " altitude " << a;
  }
  EXPECT_EQ(Str(background[static_cast<size_t>(below - 1)].colour), "0,0,255");
}

TEST_F(DayGraph, TicksEveryTwentyMinutesAndEveryHour) {
  // Twenty-minute and hour ticks share the same height and differ only in colour, so colour is
  // what separates them.
  std::map<std::string, std::vector<double>> byColour;
  for (const auto& item : g().Items()) {
    if (const auto* l = std::get_if<GraphLine>(&item)) {
      EXPECT_EQ(l->space, GraphSpace::Seconds);
      EXPECT_EQ(l->x1, l->x2);
      EXPECT_EQ(l->y1, 1.0);
      EXPECT_EQ(l->y2, 8.0);
      byColour[Str(l->colour)].push_back(l->x1);
    }
  }
  // 86400 / 1200 = 72, the right edge included. The hour ticks stop at 82800, so there are 23 and
  // not 24. Asserting the sizes also keeps front() and back() off an empty vector.
  ASSERT_EQ(byColour["192,192,192"].size(), 72u);
  EXPECT_EQ(byColour["192,192,192"].front(), 1200);
  EXPECT_EQ(byColour["192,192,192"].back(), 86400) << "the 72nd lies on the right edge";
  ASSERT_EQ(byColour["128,0,0"].size(), 23u);
  EXPECT_EQ(byColour["128,0,0"].front(), 3600);
  EXPECT_EQ(byColour["128,0,0"].back(), 82800);
}

TEST_F(DayGraph, BarsOfActiveAndExcludedMinutesLieOverTheirOwnMinute) {
  const ActivityFlags& flags = s.program().session.Flags;
  // Slot 2 (Non-Io-A, magenta) is active at some minutes and excluded at others. The first
  // minute of a run shows where a bar lies: the minute before has no bar of the slot.
  int active = -1, excluded = -1;
  // Starts at 2 because each step looks at the minute before. A flag of 1 is active, -1 is a
  // minute the limits excluded and 0 is no activity.
  for (int i = 2; i <= 1440; ++i) {
    if (flags.Get(2, i) == 1 && flags.Get(2, i - 1) == 0 && active < 0) active = i;
    if (flags.Get(2, i) == -1 && flags.Get(2, i - 1) == 0 && excluded < 0) excluded = i;
  }
  ASSERT_GT(active, 0);
  ASSERT_GT(excluded, 0) << "the Jupiter limit excludes some minutes of the fixture day";
  const auto bars = Boxes(g(), GraphSpace::Seconds);
  for (int i : {active, excluded}) {
    int found = 0;
    for (const GraphBox& b : bars) {
      // A bar's slot is read from its top edge: slot 2 starts at 2.5 and slot 4 at 4.5. Bars of
      // other slots may cover the same minute, so they are passed over.
      if (b.y1 != 2.5) continue;
      // Minute i's background box covers seconds 60(i - 1)..60 i; so does its bar.
      EXPECT_FALSE(b.x1 == 60.0 * (i - 2)) << "no bar over the inactive minute before " << i;
      // For minute 100 the bar runs from 5940 to 6000 seconds. One starting at 5880 would lie over
      // minute 99.
      if (b.x1 == 60.0 * (i - 1)) {
        ++found;
        EXPECT_EQ(b.x2, 60.0 * i) << "minute " << i;
        EXPECT_EQ(b.y2, 4.0) << "1.5 high, over the next slot's upper half";
        EXPECT_EQ(Str(b.colour), "255,0,255") << "the colour of legend label 1";
      }
    }
    EXPECT_EQ(found, 1) << "one bar of slot 2 for minute " << i;
  }
  // A minute whose flag is 0 has no bar of that slot.
  for (int i = 1; i <= 1440; ++i) {
    // Only the first minute with a zero flag in slot 4 is compared; the break below then ends the
    // search.
    if (flags.Get(4, i) != 0) continue;
    for (const GraphBox& b : bars) {
      EXPECT_FALSE(b.x1 == 60.0 * (i - 1) && b.y1 == 4.5) << "slot 4 never active, minute " << i;
    }
    break;
  }
  // The grid leaves the excluded minutes out: the event ends before it.
  EXPECT_EQ(flags.Get(2, excluded), -1);
}

TEST_F(DayGraph, BarsTakeTheLegendLabelsColour) {
  // Legend labels count from 0 and slots from 1, so label 1 colours slot 2. The bars take the new
  // colour when the next prediction draws them.
  s.model().Graph().LegendColour[1] = Rgb{1, 2, 3};
  s.model().PredictEvents();
  bool any = false;
  for (const GraphBox& b : Boxes(g(), GraphSpace::Seconds)) {
    if (b.y1 == 2.5) {
      EXPECT_EQ(Str(b.colour), "1,2,3");
      any = true;
    }
  }
  // Without this the test would pass if no bar of slot 2 had been drawn at all.
  EXPECT_TRUE(any);
}

TEST_F(DayGraph, HourBandsCoverTheTickEndsAndAreDrawnAfterThem) {
  // Positions in the item list stand for drawing order, later items lying on top. A band that is
  // not found stays at 0 and fails the comparisons at the end.
  size_t lastLine = 0, gmtBand = 0, localBand = 0;
  for (size_t k = 0; k < g().Items().size(); ++k) {
    const auto& item = g().Items()[k];
    if (std::holds_alternative<GraphLine>(item)) lastLine = k;
    if (const auto* b = std::get_if<GraphBox>(&item); b && b->space == GraphSpace::Seconds) {
      // The ticks start at 1, inside this band's 0 to 1.5, so the band hides their ends only if it
      // is drawn later.
      if (b->y1 == 0 && b->y2 == 1.5 && b->x2 == 86400) {
        gmtBand = k;
        EXPECT_EQ(Str(b->colour), "0,128,0");
      }
      if (b->y1 == 8 && b->y2 == 9.5 && b->x2 == 86400) {
        localBand = k;
        EXPECT_EQ(Str(b->colour), "128,128,128");
      }
    }
  }
  EXPECT_GT(gmtBand, lastLine);
  EXPECT_GT(localBand, lastLine);
}

TEST(HourNumbers, GmtAndLocalBandsForWholeAndFractionalZones) {
  struct Case {
    double tz;
    std::vector<std::string> local;  // under GMT hours 1..23
  };
  // Each local number is the GMT hour plus the zone, brought into 0 to 24. Zone -5 at hour 1 gives
  // -4, so 20; zone 5.5 at hour 19 gives 24.5, so ".5", written without a leading zero.
  const std::vector<Case> cases = {
      {0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
           "17", "18", "19", "20", "21", "22", "23"}},
      {-5, {"20", "21", "22", "23", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
            "12", "13", "14", "15", "16", "17", "18"}},
      {10, {"11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "0", "1",
            "2", "3", "4", "5", "6", "7", "8", "9"}},
      {5.5, {"6.5", "7.5", "8.5", "9.5", "10.5", "11.5", "12.5", "13.5", "14.5", "15.5", "16.5",
             "17.5", "18.5", "19.5", "20.5", "21.5", "22.5", "23.5", ".5", "1.5", "2.5", "3.5",
             "4.5"}},
      {-9.5, {"15.5", "16.5", "17.5", "18.5", "19.5", "20.5", "21.5", "22.5", "23.5", ".5", "1.5",
              "2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "8.5", "9.5", "10.5", "11.5", "12.5",
              "13.5"}},
  };
  for (const auto& c : cases) {
    PredictionGraph g;
    g.DrawHourBands(c.tz);
    const auto texts = Texts(g);
    ASSERT_EQ(texts.size(), 46u);
    std::vector<std::string> gmt, local;
    for (size_t k = 0; k < texts.size(); ++k) {
      const GraphText& t = texts[k];
      // The texts come in pairs, GMT then local, for each hour: elements 0 and 1 are hour 1,
      // elements 44 and 45 are hour 23.
      const int h = static_cast<int>(k / 2) + 1;
      EXPECT_EQ(t.centreX, 3600.0 * h) << "centred on the hour line";
      EXPECT_EQ(t.fontSize, 10.0);
      EXPECT_EQ(Str(t.colour), "0,0,0");
      if (k % 2 == 0) {
        EXPECT_EQ(t.top, 0.05);
        gmt.push_back(t.text);
      } else {
        EXPECT_EQ(t.top, 8.05);
        local.push_back(t.text);
      }
    }
    // The GMT numbers must not depend on the zone, so every case is compared with the row for zone
    // 0.
    EXPECT_EQ(gmt, cases[0].local) << "GMT band, zone " << c.tz;
    EXPECT_EQ(local, c.local) << "local band, zone " << c.tz;
  }
}

TEST_F(DayGraph, SunStripFollowsTheSunsAltitude) {
  // The strip is a list of its own, apart from Items(), again with minute i at element i - 1.
  const auto& strip = g().Strip();
  ASSERT_EQ(strip.size(), 1440u);
  int night = -1, day = -1;
  for (int i = 1; i <= 1440; ++i) {
    if (t().SunAlt[i] < 0 && night < 0) night = i;
    if (t().SunAlt[i] >= 20 && day < 0) day = i;
  }
  ASSERT_GT(night, 0);
  ASSERT_GT(day, 0);
  EXPECT_EQ(Str(strip[static_cast<size_t>(night - 1)].colour), "0,0,0");
  EXPECT_EQ(Str(strip[static_cast<size_t>(day - 1)].colour),
            Str(AltitudeColour(t().SunAlt[day], kSunBelowBlack)));
  EXPECT_EQ(strip[static_cast<size_t>(day - 1)].x1, day - 1);
}

TEST_F(DayGraph, ClearingBeforeAChangeOfDayAndWaitLabel) {
  EXPECT_FALSE(g().WaitVisible) << "hidden at the end of the prediction";
  s.model().ClearGraph();
  EXPECT_TRUE(g().Items().empty());
  // Boxes left over from the previous day would make the count 2880.
  s.model().NextDay();
  EXPECT_EQ(Boxes(g(), GraphSpace::Minutes).size(), 1440u) << "one day's drawing, not two";
}

TEST_F(DayGraph, PointerReadOuts) {
  struct Case {
    double x;
    std::string time;
    int minute;
  };
  // The time is cut to the whole minute while the table minute is rounded, halves to even, so the
  // two can differ: 86399 / 60 is 1439.98, which reads 23:59 but takes minute 1440.
  const std::vector<Case> cases = {
      {0, "GMT: 00:00", 0},         {30, "GMT: 00:00", 0},      // 0.5 rounds to the even 0
      {30.5, "GMT: 00:00", 1},      {90, "GMT: 00:01", 2},      // 1.5 rounds to 2
      {43200, "GMT: 12:00", 720},   {43229, "GMT: 12:00", 720},
      {86399, "GMT: 23:59", 1440},
  };
  for (const auto& c : cases) {
    const PointerReadOut r = ReadOutAt(t(), c.x);
    EXPECT_EQ(r.TimeAxisCaption, c.time) << c.x;
    EXPECT_EQ(PointerMinute(c.x), c.minute) << c.x;
  }
  // At x = 30 the never-filled minute 0: every value reads 0.
  const PointerReadOut zero = ReadOutAt(t(), 30);
  EXPECT_EQ(zero.JupiterHourAngleCaption, "Jup HA 00.0");
  EXPECT_EQ(zero.JupiterElevationCaption, "Jup Alt 00 deg.");
  EXPECT_EQ(zero.SunElevationCaption, "Sun Alt 00 deg");
  // At noon the values of minute 720.
  const PointerReadOut noon = ReadOutAt(t(), 43200);
  const int16_t jupAlt = t().JupAlt[720], sunAlt = t().SunAlt[720];
  // Two digits with the sign in front, so -7 reads "-07". The Jupiter caption ends in a full stop
  // and the Sun caption does not.
  EXPECT_EQ(noon.JupiterElevationCaption,
            std::string("Jup Alt ") + (jupAlt < 0 ? "-" : "") + (std::abs(jupAlt) < 10 ? "0" : "") +
                std::to_string(std::abs(jupAlt)) + " deg.");
  EXPECT_EQ(noon.SunElevationCaption,
            std::string("Sun Alt ") + (sunAlt < 0 ? "-" : "") + (std::abs(sunAlt) < 10 ? "0" : "") +
                std::to_string(std::abs(sunAlt)) + " deg");
  // "00.0": two integer digits, one decimal, the minus sign in front; the value of minute 720.
  std::smatch m;
  // Asserted because the next line converts the captured number, and std::stod throws on empty
  // text.
  ASSERT_TRUE(std::regex_match(noon.JupiterHourAngleCaption, m, std::regex(R"(Jup HA (-?\d\d\.\d))"))) << noon.JupiterHourAngleCaption;
  // One decimal can be off by half its last digit, 0.05; the 1e-6 leaves room for floating-point
  // error.
  EXPECT_NEAR(std::stod(m[1].str()), t().JupHA[720], 0.05 + 1e-6);
}

}  // namespace
}  // namespace velmora::testing_screen
