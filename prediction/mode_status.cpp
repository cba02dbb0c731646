// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/mode_status.h"

namespace velmora {

// Picks the user's message from the problem line that LoadModeFile left in the table.
std::string NoModesLoadedText(const ModeTable& table) {
  if (table.ProblemLine > 0) {
    return "No modes loaded: the mode file has an error at line " + std::to_string(table.ProblemLine) +
           ".";
  }
  return "No modes loaded: the mode file could not be read.";
}

}  // namespace velmora
