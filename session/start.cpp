// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/start.h"

#include "platform/settings_store.h"
#include "session/observation.h"

namespace velmora {

// Settles where a run observes from and which zone its local times use, by laying the command line
// over the stored settings one layer at a time, so that the later assignment wins. The site goes
// into the caller's observation, while the zone is returned.
std::optional<ZoneChoice> LoadObservation(const SettingsStore& settings,
                                          const StartOptions& options, const ZoneContext& zone,
                                          Observation& observation) {
  const ObserverSite stored = LoadSite(settings, zone.systemHours);
  ObserverSite& site = observation.Site;
  site.Latitude = stored.Latitude;
  site.Longitude = stored.Longitude;
  site.Model = stored.Model;
  if (options.site) {
    site.Latitude = options.site->latitude;
    site.Longitude = options.site->longitude;
  }
  if (options.latitude) site.Latitude = *options.latitude;
  if (options.longitude) site.Longitude = *options.longitude;
  if (options.model) site.Model = *options.model;

  std::optional<ZoneChoice> chosen;
  // The first source that applies decides alone: a named site whose zone reads as nothing does not
  // fall through to the stored zone.
  if (options.zone) {
    chosen = options.zone;
  } else if (options.site) {
    // A named site without a zone shows local times in the operating system's.
    chosen = ReadZoneChoice(options.site->zone, zone.rules);
  } else if (options.storedZone) {
    chosen = ReadZoneChoice(settings.Text(keys::ShownZone), zone.rules);
  }
  // Set first as the fallback: it stays when no zone was chosen or OffsetAt gives nothing.
  site.TZOffset = stored.TZOffset;
  if (chosen) {
    if (const auto hours = chosen->OffsetAt(zone.now, zone.rules)) site.TZOffset = *hours;
  }
  return chosen;
}

std::string StartModeFile(const SettingsStore& settings, const StartOptions& options) {
  return options.modeFile.empty() ? settings.Text(keys::ModeFileName) : options.modeFile;
}

}  // namespace velmora
