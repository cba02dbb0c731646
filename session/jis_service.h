// SPDX-License-Identifier: GPL-3.0-or-later
// What the console asks of the JIS data server (start-up, shutdown and the clock tick).
#pragma once

#include <string>

#include "ephemeris/datetime.h"
#include "session/observation.h"

namespace velmora {

class SettingsStore;

// The live values one JIS record is built from: the sky at the moment (the record sends its
// elevations, azimuths, CML III and Io phase), the sidereal-time label and the active modes.
struct JisRecordInput {
  DateTime Moment;          // GMT
  SkySnapshot Sky;
  std::string LMSTCaption;  // the sidereal-time label as shown: " LMST: hh:mm:ss"
  // The names of the modes active at the moment (ActivityAlert::ActiveModes); empty when none.
  std::string ActiveNames;
};

class JisService {
 public:
  virtual ~JisService() = default;
  // Reads "RunJIS", "PushJIS", "JISIP", "JISPort", "JISMin" in that order.
  virtual void LoadJISSettings(const SettingsStore& settings) = 0;
  virtual bool RunJISSetting() const = 0;  // "RunJIS" non-zero
  virtual void StartJIS() = 0;
  virtual void StopJIS() = 0;
  virtual void SendJISInfo() = 0;
  // The clock tick's step: sends when "PushJIS" is non-zero and systemNow is later than
  // LastJISSend + "JISMin"/1440 days.
  virtual void PeriodicPush(DateTime systemNow) = 0;
};

// A server that is never started (tests of the console, and builds without networking).
class NoJisService : public JisService {
 public:
  void LoadJISSettings(const SettingsStore&) override {}
  bool RunJISSetting() const override { return false; }
  void StartJIS() override {}
  void StopJIS() override {}
  void SendJISInfo() override {}
  void PeriodicPush(DateTime) override {}
};

}  // namespace velmora
