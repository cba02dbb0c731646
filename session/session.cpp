// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

#include <utility>

#include "ephemeris/steps.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/timezone.h"

namespace velmora {

std::string VersionTextOf(const ProgramVersion& v) {
  return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
         std::to_string(v.Revision);
}

// The adapters are kept as references, so they must outlive the session. An empty systemZone is
// replaced by the operating system's query, so SystemZone can be called without a test.
Session::Session(ProgramPlatform platform, ProgramVersion version, std::string programFolder)
    : Settings(platform.settings),
      SpeechVoice(platform.voice),
      SystemClock(platform.clock),
      Boxes(platform.boxes),
      Pending(platform.pending),
      SystemZone(platform.systemZone ? std::move(platform.systemZone)
                                     : std::function<double()>(SystemZoneHoursEast)),
      Version(version),
      ProgramFolder(std::move(programFolder)) {}

StartResult Session::Start(const StartOptions& options) {
  StartResult result;
  // The zone the operating system is in now: local times follow it until one is chosen.
  steps::Set(result.systemZone, SystemZone());
  VersionText = VersionTextOf(Version);
  // Without a stored code the default in Dates stands.
  if (auto code = Settings.Integer16(keys::DFormat)) Dates.DateFormatCode = *code;
  ModeFileName = StartModeFile(Settings, options);
  UseGMT = Settings.Boolean(keys::UseGMT).value_or(false);
  DisplayWest = Settings.Text(keys::DisplayWest);
  Observing.RealTimeDisplay = true;
  // A failed read leaves ModesLoaded false: there is nothing to predict with.
  result.modes = LoadModeFile(ModeFileName, Modes);
  // The callback runs in the middle of the start, before the site and moment are set; the start
  // then goes on without a mode table.
  if (!result.modes && options.modeFileFailed) options.modeFileFailed(result.modes);
  // One reading of the clock serves both the zone's offset and the moment, so the two cannot fall
  // on different sides of a zone change.
  const DateTime now = SystemClock.Now().RoundedToSecond();
  result.zone = LoadObservation(Settings, options, {result.systemZone, Zones, now}, Observing);
  Observing.Moment() = now;
  // The moment and the site must be in place by now, as the sidereal time depends on both.
  Observing.engine.ComputeSiderealTime();
  Jis().LoadJISSettings(Settings);
  // The setting is asked for only when the options allow a server, and after the server's settings
  // have been loaded.
  if (options.startDataServer && Jis().RunJISSetting()) Jis().StartJIS();
  return result;
}

}  // namespace velmora
