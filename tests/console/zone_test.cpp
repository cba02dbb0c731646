// SPDX-License-Identifier: GPL-3.0-or-later
// The shown zone chosen and kept: TZ with hours or a zone name (any case, followed across its
// daylight-saving change at the clock's ticks), SYSTEM to follow the operating system again,
// the zone read back at the next start; and the time base typed (TB, GMT, LOCAL), stored and
// shown by the clock's boxes.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "tests/support/table_zone_rules.h"

namespace velmora::testing_console {
namespace {

struct ZoneFixture : ::testing::Test {
  void SetUp() override {
    // New York: 5 hours west, 4 from the spring change on 2026-03-08 at 07:00 GMT.
    zones.Add("America/New_York", Gmt(2000, 1, 1, 0, 0, 0), -5);
    zones.Add("America/New_York", Gmt(2026, 3, 8, 7, 0, 0), -4);
    zones.Add("Australia/Perth", Gmt(2000, 1, 1, 0, 0, 0), 8);
    f.systemTZ = 0.0;  // the computer is on GMT
  }
  ConsoleModel& Start() {
    f.Make();
    f.program->session.Zones = &zones;
    f.console().Load();
    f.voice.heard.clear();
    return f.console();
  }
  TableZoneRules zones;
  Fixture f{Gmt(2026, 3, 8, 6, 58, 0)};
};

TEST_F(ZoneFixture, AZoneByNameIsFollowedAcrossItsChangeAndKept) {
  f.settings.SetText(keys::UseGMT, "False");
  ConsoleModel& c = Start();
  struct Row {
    const char* typed;
    const char* reply;
  } rows[] = {
      {"TZ", "Time Zone  0"},
      {"america/new_york", "Time Zone changed to America/New_York, -5"},
      {"TZ", "Time Zone America/New_York, -5"},
      {"Mars/Olympus", "MARS/OLYMPUS is not a time zone this system knows."},
      {"TZ", "Time Zone America/New_York, -5"},
  };
  for (const Row& r : rows) EXPECT_EQ(f.Reply(r.typed), r.reply) << r.typed;
  EXPECT_EQ(f.settings.Text(keys::ShownZone), "America/New_York");
  c.Tick();
  EXPECT_EQ(c.HourText, "01") << "06:58 GMT is 01:58 in New York";
  // The clock crosses the spring change.
  f.clock.Advance(180);
  c.Tick();
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, -4.0);
  EXPECT_EQ(c.HourText, "03") << "07:01 GMT is 03:01 daylight time";
  // The next start takes the zone again, with the offset of its rules then.
  f.program.reset();
  ConsoleModel& again = Start();
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, -4.0);
  EXPECT_EQ(f.Reply("TZ"), "Time Zone America/New_York, -4");
  // Hours replace the name; SYSTEM gives the computer's zone back.
  EXPECT_EQ(f.Reply("9.5"), "Time Zone changed to 9.5");
  EXPECT_EQ(f.settings.Text(keys::ShownZone), "9.5");
  EXPECT_EQ(f.Reply("TZ"), "Time Zone  9.5");
  EXPECT_EQ(f.Reply("system"), "Time Zone follows the system, 0");
  EXPECT_EQ(f.settings.Text(keys::ShownZone), "");
  f.systemTZ = -2.0;
  again.Tick();
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, 2.0) << "following the system";
}

TEST_F(ZoneFixture, WithoutZoneRulesANameIsRefusedAndAStoredOneIgnored) {
  f.settings.SetText(keys::ShownZone, "Australia/Perth");
  f.Load();  // no rules
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, 0.0);
  f.Enter("TZ");
  EXPECT_EQ(f.Reply("Australia/Perth"), "AUSTRALIA/PERTH is not a time zone this system knows.");
}

TEST_F(ZoneFixture, TheTimeBaseTypedIsStoredAndShown) {
  f.settings.SetText(keys::ShownZone, "Australia/Perth");
  f.settings.SetText(keys::UseGMT, "False");
  ConsoleModel& c = Start();
  c.Tick();
  EXPECT_EQ(c.HourText, "14") << "06:58 GMT is 14:58 in Perth";
  struct Row {
    const char* typed;
    const char* reply;
    const char* stored;
    const char* hour;
  } rows[] = {
      {"TB", "Times in local time.", "False", "14"},
      {"GMT", "Times in GMT.", "True", "06"},
      {"time base", "Times in GMT.", "True", "06"},
      {"LOCAL", "Times in local time.", "False", "14"},
      {"utc", "Times in GMT.", "True", "06"},
      {"Local Time", "Times in local time.", "False", "14"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(f.Reply(r.typed), r.reply);
    EXPECT_EQ(f.settings.Text(keys::UseGMT), r.stored);
    EXPECT_EQ(c.HourText, r.hour);
  }
  // After TZ, UTC is the zone of that name, not the time base.
  zones.Add("UTC", Gmt(2000, 1, 1, 0, 0, 0), 0);
  f.Enter("TZ");
  EXPECT_EQ(f.Reply("UTC"), "Time Zone changed to UTC, 0");
  EXPECT_EQ(f.settings.Text(keys::UseGMT), "False");
}

}  // namespace
}  // namespace velmora::testing_console

namespace velmora::testing_console {
namespace {

TEST_F(ZoneFixture, SiteSwitchesToANamedSiteForTheRunAndHomeGoesBack) {
  f.settings.SetText(keys::Latitude, "40.5");
  f.settings.SetText(keys::Longitude, "75");
  f.backend.Write("Sites", "Perth", "31:57S, 115:51E, Australia/Perth");
  f.backend.Write("Sites", "Tucson", "32.2, 110.97, -7");
  ConsoleModel& c = Start();
  const size_t writes = f.backend.writes.size();
  struct Row {
    const char* typed;
    const char* reply;
    float lat, lon;
    double tz;
  } rows[] = {
      {"SITE", "Site in use: the stored site. Sites: Perth, Tucson.", 40.5f, 75.0f, 0},
      {"site perth",
       "Site Perth: 31 degrees 57 minutes South, 115 degrees 51 minutes East, zone Australia/Perth.",
       -31.95f, -115.85f, 8},
      {"SITES", "Site in use: Perth. Sites: Perth, Tucson.", -31.95f, -115.85f, 8},
      {"SITE TUCSON", "Site Tucson: 32 degrees 12 minutes North, 110 degrees 58 minutes West, zone -7.",
       32.2f, 110.97f, -7},
      {"SITE MARS", "MARS is not a stored site. Sites: Perth, Tucson.", 32.2f, 110.97f, -7},
      {"SITE HOME", "Site Home: 40 degrees 30 minutes North, 75 degrees West, zone of the system.",
       40.5f, 75.0f, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(f.Reply(r.typed), r.reply);
    EXPECT_NEAR(f.program->session.Observing.Site.Latitude, r.lat, 1e-4);
    EXPECT_NEAR(f.program->session.Observing.Site.Longitude, r.lon, 1e-4);
    EXPECT_EQ(f.program->session.Observing.Site.TZOffset, r.tz);
  }
  EXPECT_EQ(f.backend.writes.size(), writes) << "a site for the run stores nothing";
  EXPECT_EQ(c.SiteCaption, "Lat : 40:30:00.0\r\nLong: 75:00:00.0 W");
  // A site to start with (velmora --site).
  f.program.reset();
  f.Make();
  f.program->session.Zones = &zones;
  f.console().Site().StartSite = FindSite(f.settings, "perth", &zones);
  f.console().Load();
  EXPECT_NEAR(f.program->session.Observing.Site.Latitude, -31.95f, 1e-4);
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, 8.0);
}

}  // namespace
}  // namespace velmora::testing_console
