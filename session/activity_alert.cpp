// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/activity_alert.h"

#include <cmath>


namespace velmora {

std::optional<int> WholeDate(DateTime t) {
  const double d = std::floor(t.Days());
  if (!std::isfinite(d) || std::fabs(d) > 1e7) return std::nullopt;
  return static_cast<int>(d);
}

bool ActivityAlert::NewDayAt(DateTime moment) {
  const double minutes = std::floor(moment.Days() * kMinutesPerDay);
  if (!std::isfinite(minutes) || std::fabs(minutes) >= 2e9) return false;
  const int minute = static_cast<int>(minutes);
  if (lastMinute_ == minute) return false;
  lastMinute_ = minute;
  return FlagsDate != WholeDate(moment);
}

void ActivityAlert::RefreshToday(Engine& engine, MinuteTable& minutes, ActivityFlags& flags,
                                 const ModeTable& modes) {
  ComputeMinuteTable(engine, minutes, engine.sky.Moment);
  ComputeActivityFlags(minutes, modes, flags);
  for (int i = 1; i <= modes.ModeCount; ++i) {
    for (int m = 1; m <= kMinutesPerDay; ++m) TodayFlags.Set(i, m, flags.Get(i, m));
  }
  const DateTime day = engine.sky.Moment;
  if (const auto parts = day.Parts()) FlagsDay = parts->day;
  FlagsDate = WholeDate(day);
}

void ActivityAlert::ComputeFixed(const ObserverSite& site, DateTime fixedMoment,
                                 const ModeTable& modes) {
  FixedFlagsDate = WholeDate(fixedMoment);
  if (!modes.ModesLoaded) {
    FixedFlags.Clear();
    return;
  }
  if (FlagsDate && FixedFlagsDate == FlagsDate) {
    FixedFlags = TodayFlags;
    return;
  }
  // An engine and minute table of its own: the shared ones keep what they describe.
  Engine scratch(site);
  scratch.sky.Moment = fixedMoment;
  MinuteTable table;
  ComputeMinuteTable(scratch, table, fixedMoment);
  FixedFlags.Clear();
  ComputeActivityFlags(table, modes, FixedFlags);
}

std::string ActivityAlert::ActiveModes(DateTime moment, const ModeTable& modes) const {
  std::string names;
  const auto parts = moment.Parts();
  if (!parts) return names;
  const bool fixedDay = FixedFlagsDate && WholeDate(moment) == FixedFlagsDate &&
                        WholeDate(moment) != FlagsDate;
  const ActivityFlags& flags = fixedDay ? FixedFlags : TodayFlags;
  // Flag i describes the minute that begins i - 1 minutes after 0h GMT: the minute hh:mm is
  // flag hh * 60 + mm + 1 (so 00:00 is the day's first flag, not the never-written flag 0).
  const int minute = parts->hour * 60 + parts->minute + 1;
  for (int i = 1; i <= modes.ModeCount; ++i) {
    if (flags.Get(i, minute) == 1) names += "   " + modes.Mode(i).Name;
  }
  return names;
}

}  // namespace velmora
