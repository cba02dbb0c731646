// SPDX-License-Identifier: GPL-3.0-or-later
// The flags the console's activity alert is tested against: today's (the GMT day of the
// running clock, made again at the first tick of each new day) and those of the fixed time's
// day, and which modes are active at a moment. The console shows and says what this finds.
#pragma once

#include <optional>
#include <string>

#include "ephemeris/datetime.h"
#include "ephemeris/engine.h"
#include "ephemeris/site.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"

namespace velmora {

class ActivityAlert {
 public:
  ActivityFlags TodayFlags;           // the current day's flags
  int FlagsDay = 0;                   // day of month TodayFlags was made for (0 = none)
  std::optional<int> FlagsDate;       // the GMT date TodayFlags was made for (whole days)
  ActivityFlags FixedFlags;           // the flags of the fixed moment's GMT day
  std::optional<int> FixedFlagsDate;  // that day (whole days), empty before a fixed time

  // Whether the clock's tick at `moment` (GMT) must make today's flags again: at the first
  // tick of each minute whose GMT date is not the flags' one. Both are compared as whole
  // values, so a clock stepped by exactly a month (same day of month, same minute) still gets
  // the new day's flags.
  bool NewDayAt(DateTime moment);
  // The next tick looks at the day again (the flags may be a fixed moment's day).
  void ForgetMinute() { lastMinute_.reset(); }

  // Today's flags for the GMT day of the engine's moment, computed on the shared minute table
  // and flags (which keep what they now hold), and copied for the alert.
  void RefreshToday(Engine& engine, MinuteTable& minutes, ActivityFlags& flags,
                    const ModeTable& modes);
  // FixedFlags for the GMT day of `fixedMoment`: cleared without modes, a copy of TodayFlags
  // on the same day, otherwise computed on an engine and minute table of their own.
  void ComputeFixed(const ObserverSite& site, DateTime fixedMoment, const ModeTable& modes);

  // The names of the modes active at `moment`, each after three blanks ("   Io-A   Io-B");
  // empty when none is. A moment of the fixed time's day is tested with that day's flags, any
  // other with today's.
  std::string ActiveModes(DateTime moment, const ModeTable& modes) const;

 private:
  std::optional<int> lastMinute_;  // whole minutes of the moment at the previous tick
};

// The whole GMT date of a moment (days since 1899-12-30), empty when it cannot be one.
std::optional<int> WholeDate(DateTime t);

}  // namespace velmora
