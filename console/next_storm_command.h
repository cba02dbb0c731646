// SPDX-License-Identifier: GPL-3.0-or-later
// The console's answer to "when is the next storm": the storm search with the session's
// site, mode table and the prediction window's stored limits, spoken in the zone the clock
// shows. It computes on its own engine and tables: the sky state, today's flags and the
// prediction window stay as they are.
#pragma once

#include <optional>
#include <string>

#include "ephemeris/datetime.h"

namespace velmora {

class Session;

// Storms the answer names at most.
inline constexpr int kNextStormsSpoken = 3;

// The reply for the moment `nowGmt` (the clock's time, or the fixed moment).
std::string NextStormCommandReply(const Session& session, DateTime nowGmt);

// "NS IO-B" (also after NEXT or NEXT STORM): the next storms of the mode named after the
// command word, in any case; empty when the typed command is not of that form. A name the mode
// file does not have is answered with the modes it has.
std::optional<std::string> NextStormOfModeReply(const Session& session, DateTime nowGmt,
                                                const std::string& typedUpper);

}  // namespace velmora
