// SPDX-License-Identifier: GPL-3.0-or-later
// The observer's named sites: the [Sites] section of the settings, one key a site,
// "NAME = latitude, longitude, zone" (latitude north positive or with N/S, longitude WEST
// positive or with W/E, in the program's coordinate forms; the zone in hours east or a zone
// name, or left out for the operating system's). The stored Latitude and Longitude stay the
// default site.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class SettingsStore;
class ZoneRules;

inline constexpr const char* kSectionSites = "Sites";

struct NamedSite {
  std::string name;
  float latitude = 0.0f;   // degrees north
  float longitude = 0.0f;  // degrees WEST (negative east)
  std::string zone;        // hours east ("8") or a zone name; empty: the operating system's
};

// A site's stored value read: "31:57S, 115:51E, Australia/Perth". Empty with the reason in
// `why` when a field is not of its form (a zone name the rules do not know included; without
// rules, names are not checked).
std::optional<NamedSite> ReadSiteEntry(const std::string& name, const std::string& value,
                                       const ZoneRules* rules, std::string* why = nullptr);
// The stored value of a site: "-31.95, -115.86, Australia/Perth".
std::string SiteEntryText(const NamedSite& site);

// The stored sites that can be read, in the order stored.
std::vector<NamedSite> StoredSites(const SettingsStore& settings, const ZoneRules* rules);
// The stored site of that name, in any case.
std::optional<NamedSite> FindSite(const SettingsStore& settings, const std::string& name,
                                  const ZoneRules* rules);

// "Site Perth: 31 degrees 57 minutes South, 115 degrees 51 minutes East, zone Australia/Perth."
std::string SiteSentence(const NamedSite& site);
// "Sites: Perth, Tucson." or that there are none.
std::string SitesListSentence(const std::vector<NamedSite>& sites);

}  // namespace velmora
