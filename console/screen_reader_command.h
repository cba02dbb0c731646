// SPDX-License-Identifier: GPL-3.0-or-later
// The command that turns the replies through the user's screen reader on and off.
#pragma once

#include <string>

namespace velmora {

class Session;

inline constexpr const char* kReaderOnText = "Replies through the screen reader ON.";
inline constexpr const char* kReaderOffText = "Replies through the screen reader OFF.";
inline constexpr const char* kNoReaderRouteText = "Replies through a screen reader are not possible here.";

// Toggles the route, stores the choice and returns the reply, which is then said the new way
// (through the screen reader when it has been turned on).
std::string ToggleScreenReaderReplies(Session& session);

}  // namespace velmora
