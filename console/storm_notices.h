// SPDX-License-Identifier: GPL-3.0-or-later
// What the console says of the storms it follows on the clock: the warning before each storm,
// a storm running at start-up, a storm missed while the clock was away, and the storm
// program's start and end ("Recorder started for Io-A."). Also the storms the console follows:
// today's and tomorrow's prediction for its site, modes and the prediction window's limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prediction/next_storm.h"
#include "session/storm_watch.h"

namespace velmora {

class Session;

// The sentence for a notice of the storm watch, or nothing when the console says nothing of it
// (a begin or end on time: the activity alert tells those).
std::optional<std::string> StormNoticeSentence(const WatchNotice& notice, bool showGmt,
                                               double tzOffsetHours);

// The storms that have not ended at 0h GMT of `date`, of that date and the next, for the
// session's site and modes and the prediction window's stored limits.
std::vector<PredictedStorm> SessionStormsOf(const Session& session, DateTime date);
// What those storms depend on, as one text: a change means they are predicted again.
std::string SessionStormSource(const Session& session);

// The reply to TONIGHT: the night after `nowGmt` (the clock's time or the fixed moment) at the
// session's site, with its modes and the prediction window's stored limits, in the shown zone.
std::string TonightCommandReply(const Session& session, DateTime nowGmt);

// The reply to the storm warning command: "Storm warning 10 minutes before." or "Storm
// warning off."
std::string StormWarningReply(int leadMinutes);

}  // namespace velmora
