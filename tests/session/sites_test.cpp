// SPDX-License-Identifier: GPL-3.0-or-later
// The named sites of the settings: a stored value read in the program's coordinate forms with
// its zone, refused with the reason when a field is wrong; the stored sites listed and found in
// any case; the spoken sentences.
#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "session/sites.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/table_zone_rules.h"

namespace velmora {
namespace {

// A row's text goes through ReadSiteEntry, and a site that comes out is turned back into text and
// read again. South and east are negative: 31:57S is -(31 + 57/60) = -31.95 and 115:51E is -(115 +
// 51/60) = -115.85. A zone name typed in small letters comes back in the rules' spelling.
TEST(Sites, AStoredValueReadOrRefused) {
  TableZoneRules zones;
  zones.Add("Australia/Perth", *DateTime::FromParts(2000, 1, 1, 0, 0, 0), 8);
  struct Row {
    const char* value;
    bool ok;
    float lat, lon;
    const char* zone;
    const char* why;
  } rows[] = {
      {"31:57S, 115:51E, australia/perth", true, -31.95f, -115.85f, "Australia/Perth", ""},
      {"-31.95, -115.86, Australia/Perth", true, -31.95f, -115.86f, "Australia/Perth", ""},
      {"32.2, 110.97, -7", true, 32.2f, 110.97f, "-7", ""},
      {"40.5, 75", true, 40.5f, 75.0f, "", ""},
      {" 40.5 ,75 , ", true, 40.5f, 75.0f, "", ""},
      {"95, 75", false, 0, 0, "", "'95' is not a latitude"},
      {"40.5, east", false, 0, 0, "", "'east' is not a longitude"},
      {"40.5, 75, Mars/Olympus", false, 0, 0, "", "'Mars/Olympus' is not a zone"},
      {"40.5, 75, 30", false, 0, 0, "", "'30' is not a zone"},
      {"40.5", false, 0, 0, "", "a site is latitude, longitude and zone"},
      {"1, 2, 3, 4", false, 0, 0, "", "a site is latitude, longitude and zone"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    std::string why;
    const auto site = ReadSiteEntry("Perth", r.value, &zones, &why);
    // ASSERT leaves the whole test, not just the row, so past this point an accepted row does hold
    // a site.
    ASSERT_EQ(site.has_value(), r.ok) << why;
    if (!site) {
      EXPECT_EQ(why, r.why);
      continue;
    }
    EXPECT_NEAR(site->latitude, r.lat, 1e-4);
    EXPECT_NEAR(site->longitude, r.lon, 1e-4);
    EXPECT_EQ(site->zone, r.zone);
    // Its stored form reads back as the same site.
    const auto again = ReadSiteEntry("Perth", SiteEntryText(*site), &zones);
    ASSERT_TRUE(again);
    // Seven significant digits of a single: the same place to a few centimetres.
    EXPECT_NEAR(again->latitude, site->latitude, 1e-5);
    // Seven digits leave a longitude of three whole digits four decimals, an error of up to
    // 0.00005; a latitude of two keeps five, hence its tighter tolerance.
    EXPECT_NEAR(again->longitude, site->longitude, 1e-4);
    EXPECT_EQ(again->zone, site->zone);
  }
}

// The sites are read without zone rules, so the zones stored here are hours, which need none.
TEST(Sites, StoredSitesAreListedAndFoundInAnyCase) {
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/nowhere");
  EXPECT_EQ(SitesListSentence(StoredSites(store, nullptr)), "No sites are stored.");
  // Written straight to the backend after the store has been read once: a store that kept its
  // first, empty answer would fail the listing below.
  backend.Write("Sites", "Perth", "-31.95, -115.86, 8");
  // Two fields are enough for a site, so this one is refused for 'north' and not for its field
  // count.
  backend.Write("Sites", "Broken", "north, 3");
  backend.Write("Sites", "Tucson", "32:13, 110:58, -7");
  backend.Write("Settings", "Latitude", "40");
  const auto sites = StoredSites(store, nullptr);
  EXPECT_EQ(SitesListSentence(sites), "Sites: Perth, Tucson.") << "the broken one is left out";
  ASSERT_TRUE(FindSite(store, "tucson", nullptr));
  // The name comes back as it was stored, not as it was asked for.
  EXPECT_EQ(FindSite(store, "TUCSON", nullptr)->name, "Tucson");
  EXPECT_FALSE(FindSite(store, "Broken", nullptr));
  EXPECT_FALSE(FindSite(store, "Mars", nullptr));
  ASSERT_TRUE(store.Remove("Sites", "PERTH"));
  EXPECT_EQ(SitesListSentence(StoredSites(store, nullptr)), "Site: Tucson.");
}

// The sign becomes the compass word and the fraction whole minutes, rounded: 110.97 leaves 0.97 *
// 60 = 58.2, said as 58. Quito's -0.0167 has 0 degrees, so its South must come from the sign of
// the whole value, not from the degrees.
TEST(Sites, TheSpokenSentence) {
  struct Row {
    NamedSite site;
    const char* said;
  } rows[] = {
      {{"Perth", -31.95f, -115.85f, "Australia/Perth"},
       "Site Perth: 31 degrees 57 minutes South, 115 degrees 51 minutes East, zone Australia/Perth."},
      {{"Tucson", 32.2f, 110.97f, "-7"},
       "Site Tucson: 32 degrees 12 minutes North, 110 degrees 58 minutes West, zone -7."},
      {{"Quito", -0.0167f, 78.5f, ""},
       "Site Quito: 0 degrees 1 minute South, 78 degrees 30 minutes West, zone of the system."},
      {{"Greenwich", 51.4769f, 0.0f, "0"},
       "Site Greenwich: 51 degrees 29 minutes North, 0 degrees, zone 0."},
  };
  for (const Row& r : rows) EXPECT_EQ(SiteSentence(r.site), r.said);
}

}  // namespace
}  // namespace velmora
