// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a subcommand, read in the order they stand: flags (options without a value,
// e.g. --json) and options followed by a value (--date 2026-12-19, or --date=2026-12-19). Each
// one is handed to the subcommand as it is met, so the first wrong argument is the one
// reported, whatever it is.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ephemeris/precise_sky.h"

namespace velmora::app {

struct OptionNames {
  std::vector<std::string> flags;   // options without a value
  std::vector<std::string> valued;  // options followed by a value
  // How an argument that is not an option is refused: "unexpected argument X" (true) or
  // "unknown option X".
  bool positionalIsUnexpected = true;
};

// Reads `args`: calls take(option, value) for each option in turn (value empty for a flag).
// An argument that is not among `names`, an option whose value is missing or a flag given a
// value (--json=1) is refused with one line "velmora COMMAND: ..." on `err`, followed by the
// command's usage line. False when an argument was refused or take returned false (take
// writes its own line).
bool ReadOptions(const std::vector<std::string>& args, const OptionNames& names,
                 const std::string& command, std::ostream& err,
                 const std::function<bool(const std::string& option, const std::string& value)>& take);

// --model precise|classic: the sky model of this command (over $VELMORA_SKY_MODEL and the
// setting) into `model`. False after one line "velmora COMMAND: ..." on `err` for any other
// value.
bool TakeModelOption(const std::string& value, const std::string& command, std::ostream& err,
                     std::optional<SkyModel>& model);

}  // namespace velmora::app
