// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timezone.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace velmora {
namespace {

TEST(TimeZone, OffsetFromTheQueryAnswer) {
  struct Row {
    TimeZoneAnswer a;
    double hours;
  };
  const Row rows[] = {
      {{2, 300, 0, -60}, 4.0},    // daylight time in a zone five hours west
      {{1, -60, 0, 0}, -1.0},     // standard time one hour east
      {{0, -330, 0, -60}, -5.5},  // no daylight rules: the standard bias applies
      {{1, 300, 0, -60}, 5.0},
      {{-1, 300, 0, -60}, 0.0},   // the query failed
      {{7, 300, 0, -60}, 0.0},
      {{1, INT32_MAX, INT32_MAX, 0}, (2.0 * INT32_MAX) / 60.0},  // no overflow
  };
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(TZOffsetFromAnswer(r.a), r.hours) << r.a.returnCode << " " << r.a.Bias;
  }
}

#ifdef _WIN32
TEST(TimeZone, SystemZoneFromWindows) {
  // The zone of the machine: a valid answer code, and an offset Windows can hold (UTC-12
  // to UTC+14).
  const TimeZoneAnswer a = QuerySystemTimeZone();
  EXPECT_TRUE(a.returnCode == 0 || a.returnCode == 1 || a.returnCode == 2) << a.returnCode;
  EXPECT_GE(a.Bias, -14 * 60);
  EXPECT_LE(a.Bias, 12 * 60);
}
#else
TEST(TimeZone, SystemZoneFromTheCLibrary) {
  struct Zone {
    const char* tz;
    double hours;  // hours to add to local time to get GMT
  };
  const Zone zones[] = {{"UTC", 0.0}, {"IST-5:30", -5.5}, {"EST5", 5.0}, {"<-03>3", 3.0}};
  const char* old = getenv("TZ");
  const std::string saved = old ? old : "";
  for (const Zone& z : zones) {
    setenv("TZ", z.tz, 1);
    EXPECT_DOUBLE_EQ(GetSystemTZOffset(), z.hours) << z.tz;
  }
  // A zone with daylight saving rules answers 1 or 2 and the offset of the time now.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  const TimeZoneAnswer a = QuerySystemTimeZone();
  EXPECT_TRUE(a.returnCode == 1 || a.returnCode == 2);
  EXPECT_EQ(a.Bias, -60);
  const double h = GetSystemTZOffset();
  EXPECT_TRUE(h == -1.0 || h == -2.0) << h;
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}
#endif

}  // namespace
}  // namespace velmora
