// SPDX-License-Identifier: GPL-3.0-or-later
// What both windows share for the life of the program: the adapters through which the
// program reaches the outside world, the observation (site, moment, fixed time) and the
// program-wide values (the settings read at start-up, the mode table, the minute table and its
// flags, the report settings). The program object is one (program/program.h); tests make
// their own, so nothing is global.
#pragma once

#include <functional>
#include <string>

#include "ephemeris/textformat.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "prediction/report_settings.h"
#include "session/jis_service.h"
#include "session/observation.h"
#include "session/start.h"

namespace velmora {

class Clock;
class MessageBoxes;
class PendingEvents;
class SettingsStore;
class Voice;
class ScreenReaderRoute;
class ProgramRunner;
class ZoneRules;

struct ProgramVersion {
  int Major = 1;
  int Minor = 0;
  int Revision = 1;
};

// major.minor.revision, plain decimal digits ("1.0.1").
std::string VersionTextOf(const ProgramVersion& v);

// The adapters through which the program reaches the outside world.
struct ProgramPlatform {
  SettingsStore& settings;
  Voice& voice;
  const Clock& clock;          // the clock, GMT, whole seconds
  MessageBoxes& boxes;
  PendingEvents& pending;
  std::function<double()> systemZone;  // the system's zone, hours EAST of Greenwich; empty: the OS query
};

class Session {
 public:
  // programFolder: where the mode file and the help files are (and reports are written).
  Session(ProgramPlatform platform, ProgramVersion version, std::string programFolder);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The start of the window and the terminal console: the operating system's zone, the
  // version text, the program-wide settings (date format, mode file name, GMT or local clock
  // boxes, longitudes west or east), real-time display, the mode table (a failure is handed to
  // options.modeFileFailed as it happens), the site and zone (LoadObservation), the present
  // moment and its sidereal time, and the data server's settings, the server started when
  // options.startDataServer and its setting RunJIS say so.
  StartResult Start(const StartOptions& options);

  // The JIS server the console starts and pushes through (a NoJisService until set).
  void SetJisService(JisService& jis) { jis_ = &jis; }
  JisService& Jis() { return *jis_; }

  SettingsStore& Settings;
  Voice& SpeechVoice;
  const Clock& SystemClock;
  MessageBoxes& Boxes;
  PendingEvents& Pending;
  std::function<double()> SystemZone;  // the operating system's zone now, hours east
  const ProgramVersion Version;
  const std::string ProgramFolder;

  // The site, the moment and the sky, live or fixed.
  Observation Observing;

  // Program-wide values.
  std::string ModeFileName;
  DateDisplay Dates;             // DateFormatCode and DateFormatLabel
  bool UseGMT = false;           // clock boxes show GMT (true) or local time
  std::string DisplayWest;       // "W": longitudes shown west, else east
  std::string VersionText;       // major.minor.revision
  bool Closing = false;          // the main window is unloading
  ModeTable Modes;
  MinuteTable Minutes;
  ActivityFlags Flags;
  ReportSettings Report;

  // Where replies go when they are to reach the user's screen reader (null: no such route,
  // the voice is the only way).
  ScreenReaderRoute* ReaderRoute = nullptr;
  // What runs the storm program (setting StormCommand); null: no program is ever run.
  ProgramRunner* StormRunner = nullptr;
  // Zone names and their rules (null: only zones given in hours are known).
  const ZoneRules* Zones = nullptr;

 private:
  NoJisService noJis_;
  JisService* jis_ = &noJis_;
};

}  // namespace velmora
