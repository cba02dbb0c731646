// SPDX-License-Identifier: GPL-3.0-or-later
// The start of a run, the same for the window, the terminal console and every subcommand:
// the site from the settings with what the command line says over it, the zone local times
// are shown in, the mode file and (for the consoles) the data server. What differs per caller
// is given in StartOptions; how a failure reaches the user is the caller's (a box, a spoken
// notice, a line on standard error).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ephemeris/datetime.h"
#include "ephemeris/precise_sky.h"
#include "errors/status.h"
#include "platform/zone_rules.h"
#include "session/sites.h"

namespace velmora {

class Observation;
class SettingsStore;

struct StartOptions {
  // --site NAME: the named site's latitude, longitude and zone over the stored site's.
  std::optional<NamedSite> site;
  // --lat (degrees north) and --lon (degrees WEST), over the stored and the named site.
  std::optional<float> latitude;
  std::optional<float> longitude;
  // --model: the sky model over $VELMORA_SKY_MODEL and the setting.
  std::optional<SkyModel> model;
  // --tz: the zone local times are shown in, over the named site's.
  std::optional<ZoneChoice> zone;
  // Without --tz or --site, the zone the user chose and kept (setting ShownZone): the window
  // and the terminal console show local times there; a subcommand shows them only with --tz.
  bool storedZone = false;
  // --modes: the mode file; empty: the stored ModeFileName.
  std::string modeFile;
  // The consoles run the data server (when its setting RunJIS asks for it); a subcommand never.
  bool startDataServer = false;
  // Called at once when the mode file cannot be used (the window shows its box, the terminal
  // says it); empty: the status is only returned.
  std::function<void(const Status&)> modeFileFailed;
};

// What the zone is read against: the operating system's zone now (hours east), the zone
// names' rules (null: only zones in hours are known) and the moment a named zone's offset is
// taken at (GMT).
struct ZoneContext {
  double systemHours = 0.0;
  const ZoneRules* rules = nullptr;
  DateTime now;
};

// The site of the run into `observation`: the stored latitude and longitude (a stored value
// out of range gives the key's default), then the named site's, then --lat and --lon; the sky
// model of the run, then --model. The zone local times are shown in is --tz, else the named
// site's (none when it names none), else with storedZone the stored ShownZone; the site's
// TZOffset is that zone's offset now, or the system's when there is none (or the rules do not
// know its name). Returns the zone chosen (empty: local times follow the operating system's).
// The moment is left as it was.
std::optional<ZoneChoice> LoadObservation(const SettingsStore& settings,
                                          const StartOptions& options, const ZoneContext& zone,
                                          Observation& observation);

// The mode file of the run: --modes, else the stored ModeFileName.
std::string StartModeFile(const SettingsStore& settings, const StartOptions& options);

// What Session::Start leaves to its caller.
struct StartResult {
  Status modes;                     // how the mode file was read (Ok, or why not)
  std::optional<ZoneChoice> zone;   // LoadObservation's zone choice
  double systemZone = 0.0;          // the operating system's zone at the start, hours east
};

}  // namespace velmora
