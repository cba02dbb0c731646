// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/site_in_use.h"

#include "platform/settings_store.h"

namespace velmora {

std::optional<ZoneChoice> SiteInUse::Use(const NamedSite& named, ObserverSite& site,
                                         const ZoneRules* rules) {
  site.Latitude = named.latitude;
  site.Longitude = named.longitude;
  name_ = named.name;
  return ReadZoneChoice(named.zone, rules);
}

std::optional<ZoneChoice> SiteInUse::UseStored(const SettingsStore& settings, ObserverSite& site,
                                               const ZoneRules* rules) {
  // The stored latitude and longitude, range-checked as at the start; the zone is chosen apart.
  const ObserverSite stored = LoadSite(settings, site.TZOffset);
  site.Latitude = stored.Latitude;
  site.Longitude = stored.Longitude;
  name_.clear();
  return ReadZoneChoice(settings.Text(keys::ShownZone), rules);
}

}  // namespace velmora
