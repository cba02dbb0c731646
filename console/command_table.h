// SPDX-License-Identifier: GPL-3.0-or-later
// The command box's commands as data: each mode has one table of rows (the words that name a
// command, what it does and what it answers, and for a command that asks for a value the
// value entry that takes it, with the accepted range in words), and one typed entry point
// (ConsoleModel::Execute) that looks a typed line up in the table of the current mode.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "session/commands.h"

namespace velmora {

class ConsoleModel;

// Normal mode's table, in lookup order (the first row listing a word wins).
using NormalCommandRow = CommandRow<ConsoleModel>;
std::span<const NormalCommandRow> NormalCommands();
// The words of the latitude and longitude commands, whose values may carry a hemisphere letter.
bool IsCoordinateCommand(std::string_view word);
// The words of the time zone command, whose value may be a zone name, and what a zone name
// typed after it looks like: a name with a slash ("AUSTRALIA/PERTH"), UTC, or SYSTEM (the
// operating system's zone again).
bool IsZoneCommand(std::string_view word);
bool LooksLikeZoneName(std::string_view typed);
// "SITE NAME": switches to the stored site of that name (HOME: back to the stored Latitude and
// Longitude, unless a site is named so) and says it; empty for another command.
std::optional<std::string> SiteCommandReply(ConsoleModel& m, const std::string& C);

// The one- and two-letter words of the Jupiter and Sun menus: typed alone they are prefixed
// with the menu selected by "J" or "S" (Jupiter unless the Sun menu is selected). "I" and
// "C" belong to the Jupiter menu only, and only while it is selected.
inline constexpr std::array<std::string_view, 8> kMenuWords = {"A", "E",  "H", "HA",
                                                               "RS", "RA", "D", "*"};
inline constexpr std::array<std::string_view, 2> kJupiterMenuOnlyWords = {"I", "C"};

}  // namespace velmora
