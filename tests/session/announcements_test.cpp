// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of the clock's periodic reports: when one falls due over a run of one-second ticks,
// with the clock stepped back or forward, and the reading at each step. The expected seconds
// are those at which the console announced the Sun for the same delays and clock steps.
#include "session/announcements.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velmora {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}

DateTime Plus(DateTime t, double seconds) {
  return DateTime(t.Days() + seconds / 86400.0).RoundedToSecond();
}

// The seconds of a run of one tick a second at which a report falls due, the clock stepped by
// `stepSeconds` at second `stepAt`.
std::vector<int> DueSeconds(PeriodicAnnouncements& a, DateTime start, int seconds, int stepAt = -1,
                            double stepSeconds = 0) {
  std::vector<int> due;
  for (int t = 0; t < seconds; ++t) {
    const DateTime now = Plus(start, t + (stepAt >= 0 && t >= stepAt ? stepSeconds : 0));
    if (a.DueAt(now)) {
      due.push_back(t);
      a.Made(now);
    }
  }
  return due;
}

TEST(PeriodicAnnouncements, FallDueOverARunOfTicks) {
  struct Row {
    const char* what;
    double delay;
    int seconds;
    int stepAt;
    double stepSeconds;
    std::vector<int> expected;
  } rows[] = {
      {"every 15 minutes: at once, then each tick later than 15 minutes after", 15, 3600, -1, 0,
       {0, 901, 1802, 2703}},
      {"every 10 minutes, steady", 10, 1400, -1, 0, {0, 601, 1202}},
      {"clock stepped back an hour: the period restarts at the step", 10, 1400, 100, -3600,
       {0, 701, 1302}},
      {"clock stepped forward three hours: one report, no burst", 10, 1400, 100, 3 * 3600,
       {0, 100, 701, 1302}},
      {"half a minute", 0.5, 70, -1, 0, {0, 31, 62}},
      {"a delay of zero: none", 0, 120, -1, 0, {}},
      {"a negative delay: none", -5, 120, -1, 0, {}},
  };
  for (const Row& r : rows) {
    PeriodicAnnouncements a;
    a.Delay = r.delay;
    EXPECT_EQ(DueSeconds(a, At(2026, 11, 1, 5, 58, 0), r.seconds, r.stepAt, r.stepSeconds),
              r.expected)
        << r.what;
  }
}

TEST(PeriodicAnnouncements, OneReading) {
  const DateTime t0 = At(2026, 12, 18, 4, 50, 0);
  struct Row {
    const char* what;
    double delay;
    std::optional<double> lastSeconds;  // the last report, seconds after t0
    double nowSeconds;
    bool due;
    std::optional<double> lastAfter;  // LastTime after the reading, seconds after t0
  } rows[] = {
      {"none yet: due at once", 1, std::nullopt, 0, true, std::nullopt},
      {"exactly the delay after: not yet", 1, 0, 60, false, 0},
      {"one second more: due", 1, 0, 61, true, 0},
      {"clock behind the last report: the period starts now", 1, 0, -30, false, -30},
      {"no delay keeps the last report as it was", 0, 0, 500, false, 0},
      {"no delay and none yet: not due", 0, std::nullopt, 0, false, std::nullopt},
  };
  for (const Row& r : rows) {
    PeriodicAnnouncements a;
    a.Delay = r.delay;
    if (r.lastSeconds) a.LastTime = Plus(t0, *r.lastSeconds);
    EXPECT_EQ(a.DueAt(Plus(t0, r.nowSeconds)), r.due) << r.what;
    ASSERT_EQ(a.LastTime.has_value(), r.lastAfter.has_value()) << r.what;
    if (r.lastAfter) {
      EXPECT_EQ(a.LastTime->Days(), Plus(t0, *r.lastAfter).Days()) << r.what;
    }
  }
}

}  // namespace
}  // namespace velmora
