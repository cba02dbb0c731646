// SPDX-License-Identifier: GPL-3.0-or-later
// The shown zone: what the observation's offset becomes when the operating system's zone is
// read at a tick, when hours or a zone name are chosen (followed across the name's
// daylight-saving change) and when the system's zone is taken back. The expected offsets are
// those the console's TZ replies said for the same zones and moments (New York -5, then -4
// from 2026-03-08 07:00 GMT; Perth 8).
#include "session/shown_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/table_zone_rules.h"

namespace velmora {
namespace {

DateTime Gmt(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}

ZoneChoice Hours(double h) {
  ZoneChoice z;
  z.hours = h;
  return z;
}

ZoneChoice Named(const std::string& name) {
  ZoneChoice z;
  z.name = name;
  return z;
}

struct Step {
  const char* what;
  enum { Follow, Choose, System } kind;
  DateTime now;
  double systemZone = 0;            // Follow: the operating system's zone read
  std::optional<ZoneChoice> zone;   // Choose: the zone chosen
  double shown;                     // the observation's offset after the step
  bool followsSystem;
  std::string chosenText;           // the chosen zone's text, empty when none
};

TEST(ShownZone, OffsetThroughChoicesAndTicks) {
  TableZoneRules rules;
  rules.Add("America/New_York", Gmt(2000, 1, 1, 0, 0, 0), -5);
  rules.Add("America/New_York", Gmt(2026, 3, 8, 7, 0, 0), -4);
  rules.Add("Australia/Perth", Gmt(2000, 1, 1, 0, 0, 0), 8);
  const DateTime before = Gmt(2026, 3, 8, 6, 59, 59);
  const DateTime after = Gmt(2026, 3, 8, 7, 0, 0);
  const Step steps[] = {
      {"the system's zone is followed", Step::Follow, before, 2, {}, 2, true, ""},
      {"and its change", Step::Follow, before, 3, {}, 3, true, ""},
      {"a zone name: its offset now", Step::Choose, before, 0, Named("America/New_York"), -5,
       false, "America/New_York"},
      {"the system's change is no longer followed", Step::Follow, before, 1, {}, -5, false,
       "America/New_York"},
      {"the name's own change is", Step::Follow, after, 1, {}, -4, false, "America/New_York"},
      {"hours typed", Step::Choose, after, 0, Hours(9.5), 9.5, false, "9.5"},
      {"hours stay at a tick", Step::Follow, after, 1, {}, 9.5, false, "9.5"},
      {"back to the system's zone, as last read", Step::System, after, 0, {}, 1, true, ""},
      {"a system zone that is no number keeps the last one", Step::Follow, after, NAN, {}, 1,
       true, ""},
      {"a name the rules do not give leaves the offset", Step::Choose, after, 0,
       Named("Mars/Olympus"), 1, false, "Mars/Olympus"},
      {"another name", Step::Choose, after, 0, Named("Australia/Perth"), 8, false,
       "Australia/Perth"},
  };
  ShownZone zone;
  double shown = 0;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Follow: zone.Follow(s.systemZone, s.now, &rules, shown); break;
      case Step::Choose: zone.Choose(s.zone, s.now, &rules, shown); break;
      case Step::System: zone.Choose(std::nullopt, s.now, &rules, shown); break;
    }
    EXPECT_EQ(shown, s.shown) << s.what;
    EXPECT_EQ(zone.FollowsSystem(), s.followsSystem) << s.what;
    EXPECT_EQ(zone.Chosen() ? zone.Chosen()->Text() : "", s.chosenText) << s.what;
  }
}

TEST(ShownZone, StartTakesTheSystemsZoneAndTheChoice) {
  struct Row {
    const char* what;
    std::optional<ZoneChoice> chosen;
    double afterTick;  // the offset after a tick reading the system's zone as -6
  } rows[] = {
      {"nothing chosen: the system's", std::nullopt, -6},
      {"hours stored", Hours(5.5), 7},
      {"a name stored, without rules to read it", Named("America/New_York"), 7},
  };
  for (const Row& r : rows) {
    ShownZone zone;
    zone.Start(-5, r.chosen);
    EXPECT_EQ(zone.SystemZone(), -5) << r.what;
    EXPECT_EQ(zone.FollowsSystem(), !r.chosen.has_value()) << r.what;
    double shown = 7;
    zone.Follow(-6, Gmt(2026, 12, 18, 4, 50, 0), nullptr, shown);
    EXPECT_EQ(shown, r.afterTick) << r.what;
    EXPECT_EQ(zone.SystemZone(), -6) << r.what;
  }
}

}  // namespace
}  // namespace velmora
