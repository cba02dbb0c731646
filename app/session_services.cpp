// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session_services.h"

#include <string>

#include "platform/voice.h"
#include "program/program.h"

namespace velmora::app {

// Connects the data server, storm runner and zone rules to the program. The session is given the
// addresses of members of this object, so it must outlive their use.
SessionServices::SessionServices(Program& program, PendingEvents& pending, Voice& voice,
                                 std::ostream& err, const std::optional<NamedSite>& site)
    : jis_(jisClock_, pending, [&program] { return program.console.JisRecord(); }, err) {
  // Holds a reference to voice, which must live as long as notices can come.
  jis_.Notice = [&voice](const std::string& sentence) { voice.Speak(sentence, SpeakMode::Background); };
  program.session.SetJisService(jis_);
  program.session.StormRunner = &stormRunner_;
  program.session.Zones = &zoneRules_;
  program.console.Site().StartSite = site;
}

}  // namespace velmora::app
