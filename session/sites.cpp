// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sites.h"

#include <cmath>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "platform/settings_store.h"
#include "platform/zone_rules.h"

namespace velmora {
namespace {

// Splits at commas and trims each part. There is one more field than there are commas, so an empty
// value gives one empty field and a trailing comma gives an empty last one.
std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> out;
  std::string field;
  for (char ch : value) {
    if (ch == ',') {
      out.push_back(Trim(field));
      field.clear();
    } else {
      field += ch;
    }
  }
  out.push_back(Trim(field));
  return out;
}

// "31 degrees 57 minutes South": whole minutes, rounded.
std::string SpokenAngle(double degrees, const char* positive, const char* negative) {
  const double a = std::fabs(degrees);
  // Rounding the total before splitting it carries into the degrees: 1.995 is 119.7 minutes,
  // rounded to 120, and is said as 2 degrees, not as 1 degree 60 minutes.
  long minutes = std::lround(a * 60.0);
  const long d = minutes / 60;
  minutes %= 60;
  std::string text = std::to_string(d) + (d == 1 ? " degree" : " degrees");
  if (minutes != 0) text += " " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
  // An angle that rounds to zero gets no direction: -0.005 is said as "0 degrees".
  if (d != 0 || minutes != 0) text += std::string(" ") + (degrees < 0 ? negative : positive);
  return text;
}

}  // namespace

std::optional<NamedSite> ReadSiteEntry(const std::string& name, const std::string& value,
                                       const ZoneRules* rules, std::string* why) {
  // Every refusal leaves through here, giving the reason only to a caller that passed `why`. On
  // success `why` is not touched.
  auto refuse = [&](const std::string& reason) -> std::optional<NamedSite> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  const std::vector<std::string> f = Fields(value);
  if (Trim(name).empty()) return refuse("a site needs a name");
  // This count must be checked before f[0] and f[1] are read below.
  if (f.size() < 2 || f.size() > 3) return refuse("a site is latitude, longitude and zone");
  const CoordinateEntry lat = ReadLatitudeEntry(f[0]);
  if (lat.error != CoordinateError::None) return refuse("'" + f[0] + "' is not a latitude");
  const CoordinateEntry lon = ReadLongitudeEntry(f[1]);
  if (lon.error != CoordinateError::None) return refuse("'" + f[1] + "' is not a longitude");
  NamedSite site;
  site.name = Trim(name);
  site.latitude = lat.value;
  // West positive from -180 to 180 (the D:M forms with E read as 360 less the degrees east).
  site.longitude = lon.value > 180.0f ? lon.value - 360.0f : lon.value < -180.0f ? lon.value + 360.0f : lon.value;
  // An empty third field, as after a trailing comma, counts as no zone given and leaves site.zone
  // empty.
  if (f.size() == 3 && !f[2].empty()) {
    // A number is checked even without rules. A name is checked only with them; otherwise it is
    // kept as typed. A zone that was checked is stored in the form ZoneChoice gives it.
    if (IsNumberText(f[2]) || rules != nullptr) {
      const auto zone = ReadZoneChoice(f[2], rules);
      if (!zone) return refuse("'" + f[2] + "' is not a zone");
      site.zone = zone->Text();
    } else {
      site.zone = f[2];
    }
  }
  return site;
}

// Writes the signed form that ReadSiteEntry takes apart again: north and west positive, with the
// last comma left out when there is no zone.
std::string SiteEntryText(const NamedSite& site) {
  std::string text = PlainSingle(site.latitude) + ", " + PlainSingle(site.longitude);
  if (!site.zone.empty()) text += ", " + site.zone;
  return text;
}

std::vector<NamedSite> StoredSites(const SettingsStore& settings, const ZoneRules* rules) {
  std::vector<NamedSite> sites;
  for (const auto& [name, value] : settings.Entries(kSectionSites)) {
    // An entry that cannot be read is passed over without a reason, so one bad line does not hide
    // the other sites.
    if (auto site = ReadSiteEntry(name, value, rules)) sites.push_back(*site);
  }
  return sites;
}

std::optional<NamedSite> FindSite(const SettingsStore& settings, const std::string& name,
                                  const ZoneRules* rules) {
  for (const NamedSite& site : StoredSites(settings, rules)) {
    // The stored name was trimmed when read, so only the one asked for is trimmed here. If two
    // names differ only in case, the first stored is found.
    if (ToUpper(site.name) == ToUpper(Trim(name))) return site;
  }
  return std::nullopt;
}

// Longitude is positive to the west, so "West" is passed as the positive word: -115.85 is said as
// 115 degrees 51 minutes East.
std::string SiteSentence(const NamedSite& site) {
  return "Site " + site.name + ": " + SpokenAngle(site.latitude, "North", "South") + ", " +
         SpokenAngle(site.longitude, "West", "East") + ", zone " +
         (site.zone.empty() ? std::string("of the system") : site.zone) + ".";
}

std::string SitesListSentence(const std::vector<NamedSite>& sites) {
  if (sites.empty()) return "No sites are stored.";
  std::string text = sites.size() == 1 ? "Site: " : "Sites: ";
  for (size_t k = 0; k < sites.size(); ++k) text += (k ? ", " : "") + sites[k].name;
  return text + ".";
}

}  // namespace velmora
