// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

#include <utility>

#include "platform/timezone.h"

namespace velmora {

std::string VersionTextOf(const ProgramVersion& v) {
  return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
         std::to_string(v.Revision);
}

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

}  // namespace velmora
