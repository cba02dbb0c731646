// SPDX-License-Identifier: GPL-3.0-or-later
// The site the console observes from: the stored one (Latitude, Longitude, ShownZone), or a
// named site for this run (SITE NAME, velmora --site) whose latitude, longitude and zone are
// used while the stored values stay as they are. SITE HOME goes back to the stored site.
#pragma once

#include <optional>
#include <string>

#include "ephemeris/site.h"
#include "platform/zone_rules.h"
#include "session/sites.h"

namespace velmora {

class SettingsStore;

class SiteInUse {
 public:
  // The named site the start takes (velmora --site); empty: the stored site.
  std::optional<NamedSite> StartSite;

  // The start took StartSite (if any) as the site in use.
  void Started() { name_ = StartSite ? StartSite->name : std::string(); }
  // Takes a named site: its latitude and longitude into `site`. Returns the zone it names, to
  // be chosen as the shown zone (empty: the operating system's).
  std::optional<ZoneChoice> Use(const NamedSite& named, ObserverSite& site,
                                const ZoneRules* rules);
  // Back to the stored site: the stored latitude and longitude into `site`. Returns the stored
  // zone (ShownZone), to be chosen as the shown zone (empty: the operating system's).
  std::optional<ZoneChoice> UseStored(const SettingsStore& settings, ObserverSite& site,
                                      const ZoneRules* rules);

  // The named site in use; empty while it is the stored site.
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace velmora
