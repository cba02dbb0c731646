// The program object: everything that lives from start-up to the end of the program. One is
// created in main (tests create their own) and passed by reference; nothing is global.
#pragma once

#include <functional>
#include <string>

#include "console/console_model.h"
#include "console/jis_service.h"
#include "ephemeris/engine.h"
#include "ephemeris/site.h"
#include "ephemeris/textformat.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "prediction/report_settings.h"

namespace velmora {

class Clock;
class MessageBoxes;
class PendingEvents;
class SettingsStore;
class Voice;
class ScreenReaderRoute;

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
  const Clock& clock;          // local clock time, whole seconds
  MessageBoxes& boxes;
  PendingEvents& pending;
  std::function<double()> systemZone;  // the system's zone, hours EAST of Greenwich; empty: the OS query
};

class Program {
 public:
  // programFolder: where the mode file and the help files are (and reports are written).
  Program(ProgramPlatform platform, ProgramVersion version, std::string programFolder);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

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

  // Program-wide values.
  ObserverSite Site;
  Engine engine{Site};           // Moment, LMST, the sky state
  std::string ModeFileName;
  DateDisplay Dates;             // DateFormatCode and DateFormatLabel
  bool UseGMT = false;           // clock boxes show GMT (true) or local time
  std::string DisplayWest;       // "W": longitudes shown west, else east
  std::string VersionText;       // major.minor.revision
  bool RealTimeDisplay = false;  // displays show live values (true) or the fixed snapshot
  bool Closing = false;          // the main window is unloading
  ModeTable Modes;
  MinuteTable Minutes;
  ActivityFlags Flags;
  ReportSettings Report;

  // Where replies go when they are to reach the user's screen reader (null: no such route,
  // the voice is the only way).
  ScreenReaderRoute* ReaderRoute = nullptr;

  // The main window.
  ConsoleModel Form1;

 private:
  NoJisService noJis_;
  JisService* jis_ = &noJis_;
};

}  // namespace velmora
