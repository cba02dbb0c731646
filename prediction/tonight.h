// SPDX-License-Identifier: GPL-3.0-or-later
// The coming night at the site: from the next sunset (or now, when the Sun is already down)
// to the following sunrise, where sunset and sunrise are the minutes at which the Sun passes
// the Sun limit of the prediction (as its minute table has it, whole degrees), and the
// predicted storms of that night with Jupiter's altitude at each begin. A night that runs
// across GMT midnight is one night.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/datetime.h"
#include "ephemeris/site.h"
#include "prediction/modes.h"
#include "prediction/next_storm.h"

namespace velmora {

// GMT days after the current one searched for the night's end.
inline constexpr int kTonightDaysAhead = 2;

struct TonightStorm {
  PredictedStorm storm;
  int jupAlt = 0;  // Jupiter's altitude at the begin, whole degrees (floor)
};

struct Tonight {
  bool night = false;           // false: the Sun stays above the limit through the days searched
  bool sunDownAtStart = false;  // the Sun was already down at `now`: the night starts then
  DateTime start;               // GMT: the sunset, or `now`
  std::optional<DateTime> sunrise;  // GMT; none when the Sun stays down through the days searched
  std::vector<TonightStorm> storms;  // not ended at `now`, in time order
};

// The night after `now` (GMT) with the prediction's limits (degrees): storms count minutes
// with Jupiter at least jupAltMin high and the Sun at most sunAltMax, and the night is while
// the Sun is at most sunAltMax. Computed on its own engine and tables.
Tonight TonightAt(const ObserverSite& site, const ModeTable& modes, DateTime now, float jupAltMin,
                  float sunAltMax);

// "Tonight, sunset 19:12, sunrise 05:40 local time. Io-B from 03:05 to 05:09, Jupiter 44
// degrees up. One storm." in local time tzOffsetHours east of GMT.
std::string TonightText(const Tonight& tonight, double tzOffsetHours);
// The same sentences one by one: the night, each storm, the count.
std::vector<std::string> TonightSentences(const Tonight& tonight, double tzOffsetHours);

}  // namespace velmora
