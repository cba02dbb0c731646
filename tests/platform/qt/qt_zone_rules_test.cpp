// SPDX-License-Identifier: GPL-3.0-or-later
// Zone names and their rules from the system's zone database through QTimeZone.
#include "platform/qt/qt_zone_rules.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Looks zone names up and asks for their offsets against the zone data of the machine that runs
// the test. Find ignores case and answers in the database's own spelling; an unknown or empty name
// gives no value.
TEST(QtZoneRules, NamesInAnyCaseAndTheOffsetInForceAtEachMoment) {
  const QtZoneRules rules;
  EXPECT_EQ(rules.Find("australia/PERTH").value_or("<none>"), "Australia/Perth");
  EXPECT_EQ(rules.Find("America/New_York").value_or("<none>"), "America/New_York");
  EXPECT_FALSE(rules.Find("Mars/Olympus"));
  EXPECT_FALSE(rules.Find(""));
  struct Row {
    const char* zone;
    DateTime gmt;
    // Hours east of GMT, so New York is negative: 06:59 GMT is 01:59 there at -5, and one minute
    // later it is 03:00 at -4.
    double hours;
  } rows[] = {
      {"Australia/Perth", *DateTime::FromParts(2027, 1, 8, 19, 5, 0), 8.0},
      {"Australia/Perth", *DateTime::FromParts(2027, 7, 8, 19, 5, 0), 8.0},
      {"America/New_York", *DateTime::FromParts(2027, 1, 8, 19, 5, 0), -5.0},
      {"America/New_York", *DateTime::FromParts(2027, 7, 8, 19, 5, 0), -4.0},
      // Across the spring change on 2026-03-08 at 07:00 GMT.
      {"America/New_York", *DateTime::FromParts(2026, 3, 8, 6, 59, 0), -5.0},
      {"America/New_York", *DateTime::FromParts(2026, 3, 8, 7, 0, 0), -4.0},
      {"Asia/Kolkata", *DateTime::FromParts(2027, 1, 8, 19, 5, 0), 5.5},
  };
  for (const Row& r : rows) {
    // 99 is an offset no row expects, so a zone without an answer fails here under its own name.
    EXPECT_EQ(rules.OffsetHoursAt(r.zone, r.gmt).value_or(99), r.hours)
        << r.zone << " " << FormatIso8601(r.gmt);
  }
  EXPECT_FALSE(rules.OffsetHoursAt("Mars/Olympus", *DateTime::FromParts(2027, 1, 8, 0, 0, 0)));
}

}  // namespace
}  // namespace velmora
