// SPDX-License-Identifier: GPL-3.0-or-later
// Normal mode's commands as data: one table of rows (the words that name a command, what it
// does and what it answers, and for a command that asks for a value the value entry that takes
// it, with the accepted range in words), handed to the command interpreter
// (session/interpreter.h) as its normal mode's CommandTable.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "session/commands.h"
#include "session/interpreter.h"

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

// Normal mode's table over the console it drives, as the interpreter runs it.
class NormalCommandTable : public CommandTable {
 public:
  explicit NormalCommandTable(ConsoleModel& console) : console_(console) {}
  std::optional<Reply> Run(const std::string& C, std::string_view typed) override;
  std::optional<std::string> TakeValue(const std::string& pending, const std::string& C) override;
  bool AsksForValue(std::string_view word) const override;
  // A coordinate with a hemisphere letter after LAT or LNG, a zone name after TZ.
  bool IsValueOf(std::string_view pending, const std::string& C) const override;
  // The next storms of one mode ("NS IO-B") and a named site ("SITE PERTH").
  std::optional<std::string> Fallback(const std::string& C) override;

 private:
  ConsoleModel& console_;
};

}  // namespace velmora
