// SPDX-License-Identifier: GPL-3.0-or-later
// The site in use: a named site taken for the run (its latitude and longitude into the
// observation, its zone handed back to be chosen), the stored site taken back (the stored
// latitude and longitude, range-checked, and the stored zone), and the name SITE says. The
// expected values are those the console's SITE, SITE NAME and SITE HOME gave for the same
// stored settings.
#include "session/site_in_use.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/table_zone_rules.h"

namespace velmora {
namespace {

struct SiteFixture : ::testing::Test {
  SiteFixture() { zones.Add("Australia/Perth", *DateTime::FromParts(2000, 1, 1, 0, 0, 0), 8); }
  MemorySettingsBackend backend;
  SettingsStore settings{backend, "."};
  TableZoneRules zones;
};

std::string ZoneText(const std::optional<ZoneChoice>& zone) { return zone ? zone->Text() : ""; }

TEST_F(SiteFixture, ANamedSiteForTheRun) {
  struct Row {
    NamedSite named;
    std::string zone;  // the zone handed back, as text; empty: the system's
  } rows[] = {
      {{"Perth", -31.95f, -115.85f, "Australia/Perth"}, "Australia/Perth"},
      {{"Tucson", 32.2f, 110.97f, "-7"}, "-7"},
      {{"Gainesville", 29.6f, 82.3f, ""}, ""},
  };
  for (const Row& r : rows) {
    SiteInUse inUse;
    ObserverSite site;
    site.Latitude = 40.5f;
    site.Longitude = 75.0f;
    site.TZOffset = 3;
    const auto zone = inUse.Use(r.named, site, &zones);
    EXPECT_EQ(site.Latitude, r.named.latitude) << r.named.name;
    EXPECT_EQ(site.Longitude, r.named.longitude) << r.named.name;
    EXPECT_EQ(site.TZOffset, 3) << "the zone is chosen apart: " << r.named.name;
    EXPECT_EQ(ZoneText(zone), r.zone) << r.named.name;
    EXPECT_EQ(inUse.Name(), r.named.name);
  }
  // A name the rules do not know is no zone.
  SiteInUse inUse;
  ObserverSite site;
  EXPECT_EQ(ZoneText(inUse.Use({"Mars", 1, 2, "Mars/Olympus"}, site, &zones)), "");
}

TEST_F(SiteFixture, TheStoredSiteTakenBack) {
  struct Row {
    const char* what;
    const char* latitude;
    const char* longitude;
    const char* shownZone;
    float lat, lon;
    std::string zone;
  } rows[] = {
      {"stored site, the system's zone", "40.5", "75", "", 40.5f, 75.0f, ""},
      {"a stored zone name", "40.5", "75", "Australia/Perth", 40.5f, 75.0f, "Australia/Perth"},
      {"stored hours", "-33.9", "-151.2", "10", -33.9f, -151.2f, "10"},
      {"a latitude out of range: the default", "95", "75", "", 0.0f, 75.0f, ""},
  };
  for (const Row& r : rows) {
    settings.SetText(keys::Latitude, r.latitude);
    settings.SetText(keys::Longitude, r.longitude);
    settings.SetText(keys::ShownZone, r.shownZone);
    SiteInUse inUse;
    ObserverSite site;
    site.TZOffset = -5;
    inUse.Use({"Perth", -31.95f, -115.85f, "Australia/Perth"}, site, &zones);
    const auto zone = inUse.UseStored(settings, site, &zones);
    EXPECT_EQ(site.Latitude, r.lat) << r.what;
    EXPECT_EQ(site.Longitude, r.lon) << r.what;
    EXPECT_EQ(site.TZOffset, -5) << r.what;
    EXPECT_EQ(ZoneText(zone), r.zone) << r.what;
    EXPECT_EQ(inUse.Name(), "") << r.what;
  }
}

TEST_F(SiteFixture, TheStartsSite) {
  SiteInUse inUse;
  inUse.Started();
  EXPECT_EQ(inUse.Name(), "");
  inUse.StartSite = NamedSite{"Perth", -31.95f, -115.85f, "Australia/Perth"};
  inUse.Started();
  EXPECT_EQ(inUse.Name(), "Perth");
}

}  // namespace
}  // namespace velmora
