// SPDX-License-Identifier: GPL-3.0-or-later
// The activity alert's flags: which modes are named active at a moment (today's flags or the
// fixed day's), when the clock's tick makes today's flags again, and the flags made for today
// and for a fixed day. The expected names and days are those the console's alert line, "M" and
// its flags showed for the same flags and moments.
#include "session/activity_alert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}

ModeTable Modes(const std::vector<EmissionMode>& records) {
  ModeTable t;
  for (size_t i = 0; i < records.size(); ++i) t.Modes[i + 1] = records[i];
  t.ModeCount = static_cast<int16_t>(records.size());
  t.ModesLoaded = true;
  return t;
}

// The flags of one GMT day for `modes`, computed on an engine of their own.
ActivityFlags DayFlags(const ObserverSite& site, DateTime day, const ModeTable& modes) {
  Engine engine(site);
  MinuteTable minutes;
  ActivityFlags flags;
  ComputeMinuteTable(engine, minutes, day);
  ComputeActivityFlags(minutes, modes, flags);
  return flags;
}

TEST(ActivityAlert, ActiveModesAtAMoment) {
  const ModeTable modes = Modes({{"Io-A", 0, 0, 0, 0}, {"Io-B", 0, 0, 0, 0}, {"Non-Io", 0, 0, 0, 0}});
  // Today is 2026-12-18; the fixed time's day 2026-12-20.
  ActivityAlert alert;
  alert.FlagsDate = WholeDate(At(2026, 12, 18, 0, 0, 0));
  alert.FixedFlagsDate = WholeDate(At(2026, 12, 20, 0, 0, 0));
  alert.TodayFlags.Set(1, 1, 1);        // Io-A at 00:00
  alert.TodayFlags.Set(1, 871, 1);      // Io-A at 14:30
  alert.TodayFlags.Set(2, 871, 1);      // Io-B at 14:30
  alert.TodayFlags.Set(3, 1440, 1);     // Non-Io at 23:59
  alert.TodayFlags.Set(2, 872, -1);     // Io-B met at 14:31 but excluded by a limit
  alert.FixedFlags.Set(3, 871, 1);      // the fixed day: Non-Io at 14:30
  struct Row {
    const char* what;
    DateTime moment;
    std::string expected;
  } rows[] = {
      {"the day's first minute is flag 1", At(2026, 12, 18, 0, 0, 30), "   Io-A"},
      {"two modes, in the table's order", At(2026, 12, 18, 14, 30, 0), "   Io-A   Io-B"},
      {"the last minute is flag 1440", At(2026, 12, 18, 23, 59, 59), "   Non-Io"},
      {"a flag -1 is not active", At(2026, 12, 18, 14, 31, 0), ""},
      {"a quiet minute", At(2026, 12, 18, 12, 0, 0), ""},
      {"the fixed day is tested with its own flags", At(2026, 12, 20, 14, 30, 0), "   Non-Io"},
      {"any other day with today's", At(2026, 12, 19, 14, 30, 0), "   Io-A   Io-B"},
  };
  for (const Row& r : rows) EXPECT_EQ(alert.ActiveModes(r.moment, modes), r.expected) << r.what;

  // The fixed day on today's date: today's flags.
  alert.FixedFlagsDate = alert.FlagsDate;
  EXPECT_EQ(alert.ActiveModes(At(2026, 12, 18, 14, 30, 0), modes), "   Io-A   Io-B");
  // Flags of modes beyond those loaded are not read.
  ModeTable one = modes;
  one.ModeCount = 1;
  EXPECT_EQ(alert.ActiveModes(At(2026, 12, 18, 14, 30, 0), one), "   Io-A");
}

TEST(ActivityAlert, NewDayAtTheFirstTickOfEachNewGmtDate) {
  struct Row {
    const char* what;
    std::vector<DateTime> ticks;
    std::vector<bool> expected;
  } rows[] = {
      {"the same day: never",
       {At(2026, 12, 18, 10, 0, 0), At(2026, 12, 18, 10, 0, 1), At(2026, 12, 18, 10, 1, 0)},
       {false, false, false}},
      {"midnight: once, at its first tick",
       {At(2026, 12, 18, 23, 59, 58), At(2026, 12, 18, 23, 59, 59), At(2026, 12, 19, 0, 0, 0),
        At(2026, 12, 19, 0, 0, 1)},
       {false, false, true, false}},
      {"a clock stepped by exactly a month, same day of month and minute",
       {At(2026, 12, 18, 4, 50, 0), At(2027, 1, 18, 4, 50, 0)}, {false, true}},
      {"a clock stepped back a day", {At(2026, 12, 18, 4, 50, 0), At(2026, 12, 17, 4, 50, 0)},
       {false, true}},
  };
  for (const Row& r : rows) {
    ActivityAlert alert;
    alert.FlagsDate = WholeDate(At(2026, 12, 18, 0, 0, 0));
    std::vector<bool> seen;
    for (DateTime t : r.ticks) {
      const bool due = alert.NewDayAt(t);
      // The console makes today's flags when one is due.
      if (due) alert.FlagsDate = WholeDate(t);
      seen.push_back(due);
    }
    EXPECT_EQ(seen, r.expected) << r.what;
  }
  // Within a minute already seen the day is not looked at again until the minute is forgotten.
  ActivityAlert alert;
  EXPECT_TRUE(alert.NewDayAt(At(2026, 12, 18, 10, 0, 0)));
  EXPECT_FALSE(alert.NewDayAt(At(2026, 12, 18, 10, 0, 30)));
  alert.ForgetMinute();
  EXPECT_TRUE(alert.NewDayAt(At(2026, 12, 18, 10, 0, 40)));
  // A moment that is no date: nothing to do.
  EXPECT_FALSE(alert.NewDayAt(DateTime(1e300)));
}

TEST(ActivityAlert, TodaysFlagsForTheEnginesDay) {
  ObserverSite site;
  const ModeTable modes = Modes({{"All", 0, 360, 0, 360}, {"CML", 200, 270, 0, 360}});
  Engine engine(site);
  engine.sky.Moment = At(2006, 6, 2, 13, 45, 0);
  MinuteTable minutes;
  ActivityFlags shared;
  ActivityAlert alert;
  alert.RefreshToday(engine, minutes, shared, modes);
  EXPECT_EQ(alert.FlagsDay, 2);
  EXPECT_EQ(alert.FlagsDate, WholeDate(At(2006, 6, 2, 0, 0, 0)));
  EXPECT_EQ(alert.TodayFlags.Get(1, 1), 1);
  EXPECT_EQ(alert.TodayFlags.Get(1, 1440), 1);
  EXPECT_EQ(alert.TodayFlags.Get(1, 0), 0);
  const ActivityFlags expected = DayFlags(site, At(2006, 6, 2, 0, 0, 0), modes);
  EXPECT_EQ(alert.TodayFlags, expected);
  EXPECT_EQ(shared, expected);
  int active = 0;
  for (int m = 1; m <= kMinutesPerDay; ++m) active += alert.TodayFlags.Get(2, m);
  EXPECT_GT(active, 0);
  EXPECT_LT(active, kMinutesPerDay);
}

TEST(ActivityAlert, TheFixedDaysFlags) {
  ObserverSite site;
  const ModeTable modes = Modes({{"CML", 200, 270, 0, 360}});
  ActivityFlags marked;  // today's flags, marked so a copy shows
  marked.Set(1, 5, 1);
  struct Row {
    const char* what;
    bool modesLoaded;
    DateTime fixed;
    bool copyOfToday;
    bool computed;
  } rows[] = {
      {"no modes: cleared", false, At(2026, 12, 20, 9, 0, 0), false, false},
      {"today's date: a copy of today's flags", true, At(2026, 12, 18, 9, 0, 0), true, false},
      {"another day: its own flags", true, At(2026, 12, 20, 9, 0, 0), false, true},
  };
  for (const Row& r : rows) {
    ModeTable table = modes;
    table.ModesLoaded = r.modesLoaded;
    ActivityAlert alert;
    alert.TodayFlags = marked;
    alert.FlagsDate = WholeDate(At(2026, 12, 18, 0, 0, 0));
    alert.FixedFlags.Set(1, 7, 1);  // what an earlier fixed time left
    alert.ComputeFixed(site, r.fixed, table);
    EXPECT_EQ(alert.FixedFlagsDate, WholeDate(r.fixed)) << r.what;
    if (r.copyOfToday) {
      EXPECT_EQ(alert.FixedFlags, marked) << r.what;
    } else if (r.computed) {
      EXPECT_EQ(alert.FixedFlags, DayFlags(site, r.fixed, table)) << r.what;
    } else {
      EXPECT_EQ(alert.FixedFlags, ActivityFlags{}) << r.what;
    }
    EXPECT_EQ(alert.TodayFlags, marked) << r.what;
  }
}

}  // namespace
}  // namespace velmora
