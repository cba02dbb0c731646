// SPDX-License-Identifier: GPL-3.0-or-later
// The coming night: its sunset and sunrise where the Sun passes the limit in the day's minute
// table, the storms of the night search that lie in it (one night across GMT midnight), a Sun
// already down, the polar day and night, and the sentence said.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ephemeris/engine.h"
#include "platform/message_box.h"
#include "prediction/minute_table.h"
#include "prediction/tonight.h"
#include "tests/support/shown_status.h"
#include "tests/support/recording_message_boxes.h"

namespace velmora {
namespace {

DateTime Gmt(int y, int mo, int d, int h, int mi) { return *DateTime::FromParts(y, mo, d, h, mi, 0); }

ModeTable ShippedModes() {
  ModeTable modes;
  RecordingMessageBoxes boxes;
  LoadModeFileShown(std::string(VELMORA_SOURCE_DIR) + "/data/UFMODES.JMF", modes, boxes);
  return modes;
}

ObserverSite Site(float lat, float lonWest) {
  ObserverSite s;
  s.Latitude = lat;
  s.Longitude = lonWest;
  return s;
}

// The Sun's whole-degree altitude of the minute beginning at t, from the minute table of its day.
int SunAltAt(const ObserverSite& site, DateTime t) {
  ObserverSite own = site;
  Engine engine(own);
  MinuteTable table;
  ComputeMinuteTable(engine, table, t);
  const long minute = std::lround((t.Days() - t.Date().Days()) * 1440.0);
  return table.SunAlt[static_cast<size_t>(minute) + 1];
}

TEST(Tonight, SunsetAndSunriseAreWhereTheSunPassesTheLimit) {
  const ModeTable modes = ShippedModes();
  ASSERT_TRUE(modes.ModesLoaded);
  struct Row {
    const char* what;
    ObserverSite site;
    DateTime now;
    float sunMax;
  } rows[] = {
      {"Florida in January, a night across GMT midnight", Site(29.6f, 81.5f), Gmt(2027, 1, 8, 15, 0), 0},
      {"Perth, the night inside one GMT date", Site(-31.95f, -115.86f), Gmt(2027, 1, 8, 3, 0), 0},
      {"nautical twilight as the limit in June", Site(51.5f, 0.1f), Gmt(2027, 6, 21, 12, 0), -12},
      {"just after midnight GMT in London", Site(51.5f, 0.1f), Gmt(2027, 3, 1, 0, 30), -6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Tonight t = TonightAt(r.site, modes, r.now, -90, r.sunMax);
    ASSERT_TRUE(t.night);
    ASSERT_TRUE(t.sunrise);
    const DateTime minute = DateTime(1.0 / 1440);
    if (!t.sunDownAtStart) {
      EXPECT_GT(t.start, r.now);
      EXPECT_LE(SunAltAt(r.site, t.start), r.sunMax) << FormatDate(t.start, "YYYY-MM-DD HH:nn");
      EXPECT_GT(SunAltAt(r.site, t.start.AddDays(-minute.Days()).RoundedToSecond()), r.sunMax);
    }
    EXPECT_GT(SunAltAt(r.site, *t.sunrise), r.sunMax) << FormatDate(*t.sunrise, "YYYY-MM-DD HH:nn");
    EXPECT_LE(SunAltAt(r.site, t.sunrise->AddDays(-minute.Days()).RoundedToSecond()), r.sunMax);
    EXPECT_LT(*t.sunrise, t.start.AddDays(1.0)) << "a night is shorter than a day here";
  }
}

// Under the precise model the night is where the Sun's real altitude passes the limit: it begins
// at the first minute after the sky's own sunset (the rise-and-set solver, to the second) and
// ends at the first minute after its sunrise; the floored whole degrees would start the night
// minutes early, while the Sun is still up to one degree above the horizon.
TEST(Tonight, UnderThePreciseModelTheNightFollowsTheSkysOwnSunsetAndSunrise) {
  const ModeTable modes = ShippedModes();
  ASSERT_TRUE(modes.ModesLoaded);
  struct Row {
    const char* what;
    ObserverSite site;
    DateTime now;
  } rows[] = {
      {"Perth, the night inside one GMT date", Site(-31.95f, -115.86f), Gmt(2027, 1, 8, 3, 0)},
      {"Florida, a night across GMT midnight", Site(29.6f, 81.5f), Gmt(2027, 1, 8, 15, 0)},
  };
  for (Row r : rows) {
    SCOPED_TRACE(r.what);
    r.site.Model = SkyModel::Precise;
    const Tonight t = TonightAt(r.site, modes, r.now, -90, 0);
    ASSERT_TRUE(t.night);
    ASSERT_FALSE(t.sunDownAtStart);
    ASSERT_TRUE(t.sunrise);
    // The sky's sunset and sunrise (hours after 0h GMT of their dates), as `sky` reads them out.
    auto eventOf = [&](DateTime date, bool rise) {
      ObserverSite own = r.site;
      Engine engine(own);
      engine.sky.Moment = date;
      engine.ComputeSiderealTime();
      engine.ComputeSkyState();
      return date.AddDays((rise ? engine.sky.SunRise : engine.sky.SunSet) / 24.0);
    };
    const DateTime sunset = eventOf(t.start.Date(), false);
    const DateTime sunrise = eventOf(t.sunrise->Date(), true);
    const DateTime minute = DateTime(1.0 / 1440);
    // The first whole minute after the event.
    EXPECT_GE(t.start.Days(), sunset.Days()) << FormatDate(t.start, "YYYY-MM-DD HH:nn:ss");
    EXPECT_LT(t.start.Days(), sunset.Days() + minute.Days()) << FormatDate(sunset, "YYYY-MM-DD HH:nn:ss");
    EXPECT_GE(t.sunrise->Days(), sunrise.Days()) << FormatDate(*t.sunrise, "YYYY-MM-DD HH:nn:ss");
    EXPECT_LT(t.sunrise->Days(), sunrise.Days() + minute.Days()) << FormatDate(sunrise, "YYYY-MM-DD HH:nn:ss");
  }
}

TEST(Tonight, TheStormsAreThoseOfTheSearchThatLieInTheNight) {
  const ModeTable modes = ShippedModes();
  // Afternoons in London and in Florida for a month: each night runs from about 16:30 GMT to
  // 07:50 GMT the next day in London, from 22:40 GMT to 12:20 GMT in Florida.
  bool spansMidnight = false;
  for (int k = 0; k < 60; ++k) {
    const ObserverSite site = k < 30 ? Site(51.5f, 0.1f) : Site(29.6f, 81.5f);
    const DateTime now = Gmt(2027, 1, k % 30 + 1, 15, 0);
    SCOPED_TRACE(FormatDate(now, "YYYY-MM-DD") + (k < 30 ? " London" : " Florida"));
    const Tonight t = TonightAt(site, modes, now, 5, 0);
    ASSERT_TRUE(t.night && t.sunrise);
    EXPECT_NE(t.start.Date(), t.sunrise->Date()) << "the night spans two GMT dates";
    StormSearch search;
    search.from = now;
    search.days = 3;
    search.jupAltMin = 5;
    search.sunAltMax = 0;
    std::vector<std::string> want, got;
    for (const PredictedStorm& s : NextStorms(site, modes, search)) {
      if (s.begin < *t.sunrise && s.end > t.start) {
        want.push_back(s.mode + " " + FormatIso8601(s.begin) + " " + FormatIso8601(s.end));
      }
    }
    bool dates[2] = {false, false};
    for (const TonightStorm& s : t.storms) {
      got.push_back(s.storm.mode + " " + FormatIso8601(s.storm.begin) + " " + FormatIso8601(s.storm.end));
      EXPECT_GE(s.jupAlt, 5) << "Jupiter at least the limit at the begin";
      dates[s.storm.begin.Date() == t.start.Date() ? 0 : 1] = true;
    }
    EXPECT_EQ(got, want);
    spansMidnight = spansMidnight || (dates[0] && dates[1]);
  }
  EXPECT_TRUE(spansMidnight) << "a night of the month with storms of both GMT dates";
}

TEST(Tonight, TheSunAlreadyDownThePolarDayAndThePolarNight) {
  const ModeTable modes = ShippedModes();
  const DateTime night = Gmt(2027, 1, 9, 3, 0);  // 22:00 in Florida
  const Tonight down = TonightAt(Site(29.6f, 81.5f), modes, night, -90, 0);
  EXPECT_TRUE(down.night && down.sunDownAtStart);
  EXPECT_EQ(down.start, night);
  const Tonight polarDay = TonightAt(Site(80, 0), modes, Gmt(2027, 6, 21, 12, 0), -90, 0);
  EXPECT_FALSE(polarDay.night);
  EXPECT_EQ(TonightText(polarDay, 0), "No night in the next 3 days.");
  const Tonight polarNight = TonightAt(Site(80, 0), modes, Gmt(2027, 12, 21, 12, 0), -90, 0);
  EXPECT_TRUE(polarNight.night && polarNight.sunDownAtStart);
  EXPECT_FALSE(polarNight.sunrise.has_value());
}

TEST(Tonight, TheSentence) {
  PredictedStorm ioB;
  ioB.mode = "Io-B";
  ioB.begin = Gmt(2027, 1, 8, 19, 5);
  ioB.end = Gmt(2027, 1, 8, 21, 9);
  PredictedStorm ioA = ioB;
  ioA.mode = "Io-A";
  ioA.begin = Gmt(2027, 1, 8, 15, 0);
  ioA.end = Gmt(2027, 1, 8, 15, 30);
  Tonight one;
  one.night = true;
  one.start = Gmt(2027, 1, 8, 11, 12);
  one.sunrise = Gmt(2027, 1, 8, 21, 40);
  one.storms = {{ioB, 44}};
  Tonight two = one;
  two.storms = {{ioA, 1}, {ioB, 44}};
  Tonight none = one;
  none.storms.clear();
  Tonight down = one;
  down.sunDownAtStart = true;
  Tonight endless = down;
  endless.sunrise.reset();
  endless.storms.clear();
  struct Row {
    const Tonight* night;
    double tz;
    const char* said;
  } rows[] = {
      {&one, 8.0, "Tonight, sunset 19:12, sunrise 05:40 local time. Io-B from 03:05 to 05:09, Jupiter 44 degrees up. One storm."},
      {&two, 8.0, "Tonight, sunset 19:12, sunrise 05:40 local time. Io-A from 23:00 to 23:30, Jupiter 1 degree up. Io-B from 03:05 to 05:09, Jupiter 44 degrees up. 2 storms."},
      {&none, -5.0, "Tonight, sunset 06:12, sunrise 16:40 local time. No storm."},
      {&down, 8.0, "Tonight, the Sun is down, sunrise 05:40 local time. Io-B from 03:05 to 05:09, Jupiter 44 degrees up. One storm."},
      {&endless, 0.0, "Tonight, the Sun is down, no sunrise in the next 3 days. No storm."},
  };
  for (const Row& r : rows) EXPECT_EQ(TonightText(*r.night, r.tz), r.said);
}

}  // namespace
}  // namespace velmora
