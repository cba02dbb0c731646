// SPDX-License-Identifier: GPL-3.0-or-later
// One help text read line by line (F1, HELP): the lines as loaded and the line read next. Each
// step says one line and lets pending events run, so Escape between two lines ends the
// reading. The console holds one for normal mode and one for prediction mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class PendingEvents;
class Speaker;

class HelpReader {
 public:
  std::vector<std::string> Lines;  // the help as loaded (two empty lines end it)
  int Index = 0;                   // the line read next

  // One step of the reading, from line `newRun` when given: Index's line is said unless it
  // is blank, pending events run, and Index moves on. False when there is nothing to read,
  // when `stopSpeech` was set (it is cleared: the stop has been taken), or after the last
  // line, which sets Index back to 1.
  bool Step(std::optional<int> newRun, bool& stopSpeech, Speaker& speaker, PendingEvents& pending);
};

}  // namespace velmora
