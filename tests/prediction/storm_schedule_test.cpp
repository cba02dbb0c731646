// SPDX-License-Identifier: GPL-3.0-or-later
// The storm schedule walked by a clock the test moves: the warning before each begin, begin
// and end once each, a storm running at start-up, a clock that jumps forward over events or
// over a whole storm, new predictions that keep what was given, and the spoken sentences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prediction/storm_schedule.h"

namespace velmora {
namespace {

// A moment on 8 January 2027 unless another day is given. The day comes last, so a time after
// midnight has to spell out its seconds: At(0, 20, 0, 9) is 00:20 on the 9th.
DateTime At(int h, int m, int s = 0, int day = 8) { return *DateTime::FromParts(2027, 1, day, h, m, s); }

// The CML III and Io phase are fixed fillers; no expectation in these tests depends on them.
PredictedStorm Storm(const std::string& mode, int row, DateTime begin, DateTime end) {
  PredictedStorm s;
  s.mode = mode;
  s.row = row;
  s.begin = begin;
  s.end = end;
  s.cml3 = 230;
  s.ioPhase = 95;
  return s;
}

// Three storms of one night: Io-A 19:05-20:29, Io-B 21:00-21:30, Non-Io-A 23:40-00:20.
std::vector<PredictedStorm> Night() {
  // The last storm ends on the 9th; with the default day its end would come before its begin.
  return {Storm("Io-A", 1, At(19, 5), At(20, 29)), Storm("Io-B", 2, At(21, 0), At(21, 30)),
          Storm("Non-Io-A", 4, At(23, 40), At(0, 20, 0, 9))};
}

// An event as a short text: "warn Io-A 10", "begin Io-B", "begin Io-A start-up",
// "end Io-A late 12", "missed Io-B".
std::string Describe(const StormEvent& e) {
  // Warnings and missed storms return at once from the switch, so the start-up and late suffixes
  // can only follow a begin or an end.
  std::string text;
  switch (e.kind) {
    case StormEventKind::Warning:
      return "warn " + e.storm.mode + " " + std::to_string(e.minutesAhead);
    case StormEventKind::Begin:
      text = "begin " + e.storm.mode;
      break;
    case StormEventKind::End:
      text = "end " + e.storm.mode;
      break;
    case StormEventKind::Missed:
      return "missed " + e.storm.mode;
  }
  if (e.atStartUp) text += " start-up";
  // An event given on time has 0 late minutes and gets no suffix, so a plain "begin Io-A" in an
  // expected list also asserts that it was not late.
  if (e.lateMinutes > 0) text += " late " + std::to_string(e.lateMinutes);
  return text;
}

// Moves the schedule on as well as reading it: events returned by Advance are not given again, so
// a second call for the same moment yields an empty list.
std::vector<std::string> Steps(StormSchedule& schedule, DateTime now) {
  std::vector<std::string> out;
  for (const StormEvent& e : schedule.Advance(now)) out.push_back(Describe(e));
  return out;
}

using Events = std::vector<std::string>;

TEST(StormSchedule, AClockThatTicksEveryMinuteGivesEachEventOnceAtItsMinute) {
  StormSchedule schedule(10);
  schedule.SetStorms(Night());
  std::vector<std::pair<std::string, Events>> got;  // "hh:mm" -> events then
  // One minute is 1/1440 of a day, which a double cannot hold exactly. Rounding to the second at
  // every step stops the error from building up, so the clock lands exactly on moments such as
  // 19:05.
  for (DateTime t = At(18, 0); t <= At(1, 0, 0, 9); t = t.AddDays(1.0 / 1440).RoundedToSecond()) {
    const Events events = Steps(schedule, t);
    // Minutes without events are left out, so the comparison below fails on an extra or repeated
    // event as well as on a lost one.
    if (!events.empty()) got.emplace_back(FormatDate(t, "HH:nn"), events);
  }
  const std::vector<std::pair<std::string, Events>> want = {
      {"18:55", {"warn Io-A 10"}},    {"19:05", {"begin Io-A"}},   {"20:29", {"end Io-A"}},
      {"20:50", {"warn Io-B 10"}},    {"21:00", {"begin Io-B"}},   {"21:30", {"end Io-B"}},
      {"23:30", {"warn Non-Io-A 10"}}, {"23:40", {"begin Non-Io-A"}}, {"00:20", {"end Non-Io-A"}},
  };
  EXPECT_EQ(got, want);
  EXPECT_FALSE(schedule.NextDue().has_value()) << "nothing left to give";
}

// Minutes left are rounded up: at 18:58:30 the begin at 19:05 is 6.5 minutes away and is announced
// as 7. Late minutes run from the event's own time: a step to 19:20 begins Io-A 15 late, and one
// to 20:40 ends it 11 late. A storm that lies wholly between two steps gives one "missed" in place
// of its warning, begin and end.
TEST(StormSchedule, StartUpAndJumpsOfTheClock) {
  struct Row {
    const char* what;
    // Minutes of warning before a begin; 0 turns warnings off.
    int lead;
    // The first step decides how past storms are treated: starting at 20:40 says nothing of Io-A,
    // while a clock already running at 18:00 that jumps to 20:45 reports it missed.
    std::vector<DateTime> steps;  // the first is the start-up
    std::vector<Events> want;     // the events of each step
  } rows[] = {
      {"start-up inside a storm: running, never warned", 10,
       {At(19, 30), At(20, 29)}, {{"begin Io-A start-up"}, {"end Io-A"}}},
      {"start-up after a storm has ended: nothing of it", 10, {At(20, 40)}, {{}}},
      {"start-up inside the warning time: the minutes left, rounded up", 10,
       {At(18, 58, 30), At(19, 5)}, {{"warn Io-A 7"}, {"begin Io-A"}}},
      {"warnings off: begins and ends only", 0,
       {At(18, 0), At(18, 55), At(19, 5)}, {{}, {}, {"begin Io-A"}}},
      {"a step over the warning time: warned with the minutes left", 10,
       {At(18, 0), At(19, 1)}, {{}, {"warn Io-A 4"}}},
      {"a step over a begin: begun late, no warning", 10,
       {At(18, 0), At(19, 20)}, {{}, {"begin Io-A late 15"}}},
      {"a step over a whole storm: missed", 10,
       {At(18, 0), At(20, 45)}, {{}, {"missed Io-A"}}},
      {"a step over an end: ended late", 10,
       {At(19, 10), At(20, 40)}, {{"begin Io-A start-up"}, {"end Io-A late 11"}}},
      {"a step over two storms and into a third, in time order", 10,
       {At(18, 0), At(23, 45)}, {{}, {"missed Io-A", "missed Io-B", "begin Non-Io-A late 5"}}},
      {"a clock set back gives nothing twice", 10,
       {At(19, 6), At(18, 50), At(19, 6)}, {{"begin Io-A start-up"}, {}, {}}},
      {"a warning one second before the lead time is not yet due", 10,
       {At(18, 54, 59), At(18, 55)}, {{}, {"warn Io-A 10"}}},
      {"one minute left is said in the singular's number", 10,
       {At(19, 4, 30)}, {{"warn Io-A 1"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new schedule for each row, so that the first step really is a start-up.
    StormSchedule schedule(r.lead);
    schedule.SetStorms(Night());
    // The loop indexes want by step, so the two lists must be equally long.
    ASSERT_EQ(r.steps.size(), r.want.size());
    for (size_t k = 0; k < r.steps.size(); ++k) {
      EXPECT_EQ(Steps(schedule, r.steps[k]), r.want[k]) << "step " << k;
    }
  }
}

// What has been given survives SetStorms, which may therefore be called in the middle of a storm
// or between a warning and its begin.
TEST(StormSchedule, ANewPredictionKeepsWhatWasGiven) {
  StormSchedule schedule(10);
  schedule.SetStorms(Night());
  EXPECT_EQ(Steps(schedule, At(19, 0)), Events{"warn Io-A 5"});
  // The same storms predicted again (the day's recomputation): no second warning.
  schedule.SetStorms(Night());
  EXPECT_EQ(Steps(schedule, At(19, 2)), Events{});
  EXPECT_EQ(Steps(schedule, At(19, 5)), Events{"begin Io-A"});
  // A prediction without the running storm (another site): its end is still given.
  schedule.SetStorms({Storm("Io-B", 2, At(21, 0), At(21, 30))});
  EXPECT_EQ(Steps(schedule, At(20, 29)), Events{"end Io-A"});
  // A storm the next day's table lengthens past midnight takes the new end.
  schedule.SetStorms({Storm("Io-B", 2, At(21, 0), At(22, 0))});
  // The step from 20:29 to 21:00 passes the warning due at 20:50; the begin takes its place and is
  // on time.
  EXPECT_EQ(Steps(schedule, At(21, 0)), Events{"begin Io-B"});
  // 21:30 was the end before the storm was lengthened, so nothing may be given here.
  EXPECT_EQ(Steps(schedule, At(21, 30)), Events{});
  EXPECT_EQ(Steps(schedule, At(22, 0)), Events{"end Io-B"});
}

// NextDue looks across all the storms and moves on only as Advance gives events, hence the Steps
// calls whose results are dropped.
TEST(StormSchedule, NextDueIsTheEarliestEventLeft) {
  StormSchedule schedule(10);
  schedule.SetStorms(Night());
  ASSERT_TRUE(schedule.NextDue());
  EXPECT_EQ(*schedule.NextDue(), At(18, 55));
  Steps(schedule, At(18, 55));
  EXPECT_EQ(*schedule.NextDue(), At(19, 5));
  Steps(schedule, At(19, 5));
  // Io-A's end at 20:29 comes before Io-B's warning at 20:50.
  EXPECT_EQ(*schedule.NextDue(), At(20, 29));
  // The new lead time applies to storms already set: with 10 minutes the next event would be the
  // warning at 20:50.
  schedule.SetLeadMinutes(0);
  Steps(schedule, At(20, 29));
  EXPECT_EQ(*schedule.NextDue(), At(21, 0)) << "without warnings, the begin";
}

// The time zone is in hours added to GMT, and the clock wraps at midnight: 19:05 + 8 gives 03:05,
// 19:05 - 5 gives 14:05 and 19:05 + 5.5 gives 00:35. When GMT is asked for, the zone is ignored.
// The length is end minus begin, so 19:05 to 20:29 is 84 minutes.
TEST(StormSchedule, TheSpokenSentences) {
  StormEvent warning;
  warning.kind = StormEventKind::Warning;
  warning.storm = Storm("Io-A", 1, At(19, 5), At(20, 29));
  warning.minutesAhead = 10;
  struct Row {
    int ahead;
    DateTime end;
    bool gmt;
    double tz;
    const char* want;
  } rows[] = {
      {10, At(20, 29), true, 8.0, "Io-A in 10 minutes, at 19:05 GMT, for 84 minutes."},
      {10, At(20, 29), false, 8.0, "Io-A in 10 minutes, at 03:05 local time, for 84 minutes."},
      {1, At(19, 6), false, -5.0, "Io-A in 1 minute, at 14:05 local time, for 1 minute."},
      {7, At(19, 47), false, 5.5, "Io-A in 7 minutes, at 00:35 local time, for 42 minutes."},
  };
  for (const Row& r : rows) {
    warning.minutesAhead = r.ahead;
    // Only the end changes between rows; the begin stays at 19:05, so an end at 19:06 tests the
    // singular "1 minute" for the length too.
    warning.storm.end = r.end;
    EXPECT_EQ(StormWarningText(warning, r.gmt, r.tz), r.want);
  }
  const PredictedStorm running = Storm("Io-B", 2, At(3, 5), At(5, 9));
  EXPECT_EQ(StormRunningText(running, true, 8.0), "Io-B in progress until 05:09 GMT.");
  // The end is shifted in the same way: 05:09 + 8 hours is 13:09.
  EXPECT_EQ(StormRunningText(running, false, 8.0), "Io-B in progress until 13:09 local time.");
}

}  // namespace
}  // namespace velmora
