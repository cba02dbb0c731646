// SPDX-License-Identifier: GPL-3.0-or-later
// What the window and the terminal console give the program's session beside its platform:
// the data server, the runner of the storm program, the system's zone database, and the
// --site the console starts with.
#pragma once

#include <iosfwd>
#include <optional>

#include "console/jis_server.h"
#include "platform/posix/program_runner.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_zone_rules.h"
#include "session/sites.h"

namespace velmora {
class PendingEvents;
class Program;
class Voice;
}  // namespace velmora

namespace velmora::app {

// Made after the program and kept while it runs: the session holds pointers to its parts.
class SessionServices {
 public:
  // The data server's record is the console's; its state (a port in use, listening after
  // all) is said through `voice` in the background, and the error stream has its line too.
  SessionServices(Program& program, PendingEvents& pending, Voice& voice, std::ostream& err,
                  const std::optional<NamedSite>& site);
  SessionServices(const SessionServices&) = delete;
  SessionServices& operator=(const SessionServices&) = delete;

 private:
  QtClock jisClock_;
  JisServer jis_;
  // The storm program (setting StormCommand) is run without a shell.
  PosixProgramRunner stormRunner_;
  // Zone names typed with TZ or stored as ShownZone, from the system's zone database.
  QtZoneRules zoneRules_;
};

}  // namespace velmora::app
