// SPDX-License-Identifier: GPL-3.0-or-later
// The next predicted storms: day tables joined at midnight, the search from a moment held to
// the literal day tables, and the spoken answer.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ephemeris/engine.h"
#include "literal_prediction.h"
#include "platform/message_box.h"
#include "prediction/next_storm.h"
#include "tests/support/shown_status.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return *DateTime::FromParts(y, mo, d, h, mi, 0); }

CalendarEvent Event(DateTime day, int row, const std::string& mode, int begin, int end, int cml = 0) {
  CalendarEvent e;
  e.day = day;
  e.row = row;
  e.mode = mode;
  e.beginMinute = begin;
  e.endMinute = end;
  e.cml3 = cml;
  e.ioPhase = cml + 1;
  return e;
}

TEST(StormsOfDays, TimeOrderAcrossModesAndOneStormAcrossMidnight) {
  const DateTime d1 = At(2024, 3, 15), d2 = At(2024, 3, 16);
  // Each day in row order, as EventsOfDay gives it.
  const std::vector<std::vector<CalendarEvent>> days = {
      {Event(d1, 1, "Io-A", 600, 700, 10), Event(d1, 2, "Io-B", 300, 400, 20),
       Event(d1, 2, "Io-B", 1400, 1439, 30),   // cut at midnight ...
       Event(d1, 3, "Io-C", 1380, 1439, 40),   // cut at midnight, but its mode ends there
       Event(d1, 4, "Io-D", 1420, 1438, 50)},  // ends a minute before midnight
      {Event(d2, 1, "Io-A", 0, 15, 60),        // begins at 00:00, but Io-A ended at 11:40
       Event(d2, 2, "Io-B", 0, 45, 70),        // ... goes on until 00:45
       Event(d2, 4, "Io-D", 0, 20, 80),        // a new storm: the day before ended at 23:58
       Event(d2, 3, "Io-C", 200, 260, 90)},
  };
  struct Expected {
    const char* mode;
    DateTime begin, end;
    int duration, cml;
  };
  const std::vector<Expected> expected = {
      {"Io-B", At(2024, 3, 15, 5, 0), At(2024, 3, 15, 6, 40), 100, 20},
      {"Io-A", At(2024, 3, 15, 10, 0), At(2024, 3, 15, 11, 40), 100, 10},
      {"Io-C", At(2024, 3, 15, 23, 0), At(2024, 3, 15, 23, 59), 59, 40},
      {"Io-B", At(2024, 3, 15, 23, 20), At(2024, 3, 16, 0, 45), 85, 30},
      {"Io-D", At(2024, 3, 15, 23, 40), At(2024, 3, 15, 23, 58), 18, 50},
      {"Io-A", At(2024, 3, 16, 0, 0), At(2024, 3, 16, 0, 15), 15, 60},
      {"Io-D", At(2024, 3, 16, 0, 0), At(2024, 3, 16, 0, 20), 20, 80},
      {"Io-C", At(2024, 3, 16, 3, 20), At(2024, 3, 16, 4, 20), 60, 90},
  };
  const auto storms = StormsOfDays(days);
  ASSERT_EQ(storms.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    const Expected& x = expected[k];
    EXPECT_EQ(storms[k].mode, x.mode) << k;
    EXPECT_EQ(FormatIso8601(storms[k].begin), FormatIso8601(x.begin)) << k;
    EXPECT_EQ(FormatIso8601(storms[k].end), FormatIso8601(x.end)) << k;
    EXPECT_EQ(storms[k].DurationMinutes(), x.duration) << k;
    EXPECT_EQ(storms[k].cml3, x.cml) << k << ": the values at the begin";
    EXPECT_EQ(storms[k].ioPhase, x.cml + 1) << k;
  }
}

TEST(StormsOfDays, AStormOverSeveralMidnightsIsOne) {
  std::vector<std::vector<CalendarEvent>> days;
  for (int k = 0; k < 3; ++k) {
    const DateTime d = At(2024, 3, 15).AddDays(k);
    days.push_back({Event(d, 1, "Wide", k == 0 ? 720 : 0, k == 2 ? 60 : 1439)});
  }
  const auto storms = StormsOfDays(days);
  ASSERT_EQ(storms.size(), 1u);
  EXPECT_EQ(FormatIso8601(storms[0].begin), "2024-03-15T12:00:00Z");
  EXPECT_EQ(FormatIso8601(storms[0].end), "2024-03-17T01:00:00Z");
  EXPECT_EQ(storms[0].DurationMinutes(), 12 * 60 + 24 * 60 + 60);
}

ModeTable Load(const std::string& path) {
  ModeTable t;
  RecordingMessageBoxes boxes;
  EXPECT_EQ(LoadModeFileShown(path, t, boxes), 0) << path;
  return t;
}

const std::string kShippedModes = std::string(VELMORA_SOURCE_DIR) + "/data/UFMODES.JMF";

// (day, mode, begin minute, end minute) of every pair of the literal day tables.
using LiteralEvent = std::tuple<double, std::string, int, int>;
std::set<LiteralEvent> LiteralEvents(const ObserverSite& site, DateTime first, int days,
                                     const ModeTable& modes, float jup, float sun) {
  std::set<LiteralEvent> events;
  for (int k = 0; k < days; ++k) {
    const DateTime d = first.AddDays(k);
    const auto rows = testing::LiteralEventRows(site, d, modes, jup, sun);
    for (size_t r = 1; r < rows.size(); ++r) {
      for (int c = 1; c < 7; c += 2) {
        const auto b = MinuteOfDayFromText(rows[r][c]), e = MinuteOfDayFromText(rows[r][c + 1]);
        if (b && e) events.emplace(d.Days(), rows[r][0], *b, *e);
      }
    }
  }
  return events;
}

int MinuteOf(DateTime t) { return static_cast<int>(std::lround((t.Days() - t.Date().Days()) * 1440)); }

TEST(NextStorms, EveryStormNotEndedOfTheLiteralDayTablesInTimeOrder) {
  const ModeTable shipped = Load(kShippedModes);
  testing::TempFolder dir;
  const ModeTable up = Load(dir.Write("up.jmf", "Up,0,360,0,360\n"));
  struct Row {
    ObserverSite site;
    DateTime from;
    int days;
    float jup, sun;
    const ModeTable* modes;
  } rows[] = {
      {{40, 90, 0}, At(2006, 6, 1, 3, 17), 3, 0, 0, &shipped},
      {{-33.9f, -151.2f, 0}, At(2024, 2, 28, 23, 59), 6, 5, -6, &shipped},
      {{51.5f, 0, 0}, At(1999, 12, 31, 12, 0), 2, -90, 90, &shipped},
      // Jupiter near opposition: up through midnight, a storm of every night.
      {{40, 0, 0}, At(2026, 1, 11, 2, 0), 3, 0, 90, &up},
      {{40, 0, 0}, At(2026, 1, 10, 12, 0), 2, 0, 90, &up},
  };
  int joined = 0, inProgress = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(FormatIso8601(r.from));
    StormSearch search;
    search.from = r.from;
    search.days = r.days;
    search.jupAltMin = r.jup;
    search.sunAltMax = r.sun;
    const auto storms = NextStorms(r.site, *r.modes, search);
    ASSERT_FALSE(storms.empty());
    // The day before counts for a storm that began before midnight.
    const auto literal =
        LiteralEvents(r.site, r.from.Date().AddDays(-1), r.days + 1, *r.modes, r.jup, r.sun);
    std::set<LiteralEvent> covered;
    for (size_t k = 0; k < storms.size(); ++k) {
      const PredictedStorm& s = storms[k];
      EXPECT_GT(s.end, r.from) << k << ": ended before the moment";
      if (k > 0) {
        EXPECT_GE(s.begin, storms[k - 1].begin) << k << ": time order";
      }
      inProgress += s.begin <= r.from ? 1 : 0;
      // Each storm is a pair of one day's table, or pairs of consecutive days joined at midnight.
      DateTime day = s.begin.Date();
      int begin = MinuteOf(s.begin);
      while (day < s.end.Date()) {
        const LiteralEvent part{day.Days(), s.mode, begin, 1439};
        EXPECT_TRUE(literal.count(part)) << k << " " << s.mode << " " << FormatIso8601(s.begin);
        covered.insert(part);
        day = day.AddDays(1);
        begin = 0;
        ++joined;
      }
      const LiteralEvent last{day.Days(), s.mode, begin, MinuteOf(s.end)};
      EXPECT_TRUE(literal.count(last)) << k << " " << s.mode << " " << FormatIso8601(s.end);
      covered.insert(last);
    }
    // Nothing left out: every pair that has not ended at the moment is part of a storm.
    for (const auto& e : literal) {
      const DateTime end = DateTime(std::get<0>(e)).AddDays(std::get<3>(e) / 1440.0);
      if (end.RoundedToSecond() > r.from && std::get<0>(e) < r.from.Date().AddDays(r.days).Days()) {
        EXPECT_TRUE(covered.count(e)) << std::get<1>(e) << " " << FormatIso8601(end);
      }
    }
  }
  EXPECT_GT(joined, 2) << "the cases include storms across midnight";
  EXPECT_GT(inProgress, 1) << "the cases include storms in progress";
}

TEST(NextStorms, CountTakesTheFirstAndTheEndIsWhenAStormStopsCounting) {
  const ModeTable modes = Load(kShippedModes);
  const ObserverSite site{29.6f, 81.5f, 0};
  StormSearch search;
  search.from = At(2006, 3, 15, 0, 0);
  search.days = 5;
  const auto all = NextStorms(site, modes, search);
  ASSERT_GE(all.size(), 6u);
  for (int count : {1, 2, 5}) {
    search.count = count;
    const auto first = NextStorms(site, modes, search);
    ASSERT_EQ(first.size(), static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(first[k].begin, all[k].begin) << count << " " << k;
      EXPECT_EQ(first[k].mode, all[k].mode) << count << " " << k;
      EXPECT_EQ(first[k].end, all[k].end) << count << " " << k;
    }
  }
  // From the middle of the third storm it is the first; from its end it is gone; a minute
  // before its end it still counts.
  const PredictedStorm third = all[2];
  search.count = 0;
  auto position = [&](DateTime from) {
    search.from = from;
    const auto storms = NextStorms(site, modes, search);
    for (size_t k = 0; k < storms.size(); ++k) {
      if (storms[k].mode == third.mode && storms[k].begin == third.begin) return static_cast<int>(k);
    }
    return -1;
  };
  EXPECT_NE(position(DateTime((third.begin.Days() + third.end.Days()) / 2)), -1);
  EXPECT_NE(position(third.end.AddDays(-1.0 / 1440).RoundedToSecond()), -1);
  EXPECT_EQ(position(third.end), -1);
}

TEST(NextStorms, LimitsThatExcludeEveryMinuteOrNoModesGiveNone) {
  const ModeTable modes = Load(kShippedModes);
  const ObserverSite site{40, 90, 0};
  StormSearch search;
  search.from = At(2006, 6, 1);
  search.days = 3;
  search.jupAltMin = 90;  // Jupiter is never a whole 90 degrees high
  EXPECT_TRUE(NextStorms(site, modes, search).empty());
  search.jupAltMin = 0;
  EXPECT_TRUE(NextStorms(site, ModeTable{}, search).empty());
  search.days = 0;
  EXPECT_TRUE(NextStorms(site, modes, search).empty());
  // Before 1900 no day is predicted; the search goes on into 1900.
  search.days = 3;
  search.from = At(1899, 12, 31, 12, 0);
  const auto storms = NextStorms(site, modes, search);
  for (const auto& s : storms) EXPECT_GE(s.begin, At(1900, 1, 1)) << FormatIso8601(s.begin);
}

TEST(NoStormText, SaysTheDays) {
  EXPECT_EQ(NoStormText(30), "No storm predicted in the next 30 days.");
  EXPECT_EQ(NoStormText(1), "No storm predicted in the next 1 day.");
}

PredictedStorm Storm(const std::string& mode, DateTime begin, DateTime end) {
  PredictedStorm s;
  s.mode = mode;
  s.begin = begin;
  s.end = end;
  return s;
}

TEST(NextStormReply, ModeDayBeginAndEndInTheShownZone) {
  const DateTime now = At(2024, 3, 15, 20, 0);  // GMT
  const auto b = Storm("Io-B", At(2024, 3, 15, 21, 10), At(2024, 3, 15, 22, 45));
  const auto c = Storm("Io-C", At(2024, 3, 15, 23, 30), At(2024, 3, 16, 0, 40));
  const auto a = Storm("Io-A", At(2024, 3, 18, 4, 5), At(2024, 3, 18, 5, 0));
  const auto now_ = Storm("Non-Io-A", At(2024, 3, 15, 19, 0), At(2024, 3, 15, 20, 30));
  struct Row {
    std::vector<PredictedStorm> storms;
    bool gmt;
    double tz;
    const char* reply;
  } rows[] = {
      {{}, true, 0, "No storm predicted in the next 30 days."},
      {{b}, true, 0, "Next storm, GMT. Io-B today from 21:10 to 22:45."},
      {{b, c, a}, true, 0,
       "Next storms, GMT. Io-B today from 21:10 to 22:45. Io-C today from 23:30 to tomorrow 00:40. "
       "Io-A 03/18/2024 from 04:05 to 05:00."},
      // Local time two hours east: the evening storm is tomorrow's, the night storm tomorrow's.
      {{b, c}, false, 2,
       "Next storms, local time, GMT+2. Io-B today from 23:10 to tomorrow 00:45. Io-C tomorrow from 01:30 to 02:40."},
      // Five hours west: 20:00 GMT is 15:00 local, the same day.
      {{a}, false, -5, "Next storm, local time, GMT-5. Io-A 03/17/2024 from 23:05 to 03/18/2024 00:00."},
      {{now_, b}, true, 0,
       "Next storms, GMT. Non-Io-A today from 19:00 to 20:30, in progress. Io-B today from 21:10 to 22:45."},
      // GMT shown: the offset does not count.
      {{b}, true, 9, "Next storm, GMT. Io-B today from 21:10 to 22:45."},
  };
  for (const Row& r : rows) EXPECT_EQ(NextStormReply(r.storms, now, r.gmt, r.tz, 30), r.reply);
}

}  // namespace
}  // namespace velmora
