// SPDX-License-Identifier: GPL-3.0-or-later
// What the console's command box needs from the prediction screen and its command table.
// The prediction screen implements this and registers it with the console (ConsoleLink);
// until one is registered, "P" still enters prediction mode and speaks its reply, and the
// prediction mode knows only "N" and "P".
#pragma once

#include <optional>
#include <string>

#include "session/commands.h"

namespace velmora {

class PredictionModeHooks {
 public:
  virtual ~PredictionModeHooks() = default;

  // "P" in normal mode: show the prediction screen without waiting for it. The console has
  // already set PredictMode and switched to fixed time; it returns the focus to its own window
  // afterwards.
  virtual void ShowPredictionScreen() = 0;

  // A command word typed in prediction mode. C is the box's text in capitals without outer
  // blanks; typed is the text as it stood in the box (for the "not recognized" reply). The
  // console has already raised PredictDays to 1; it speaks the returned reply as its voice
  // says (with SpeakCaption, or not at all) and, unless not spoken, empties the box.
  // Prediction mode's "N" must set PredictMode to false.
  virtual Reply PredictionCommand(const std::string& C, const std::string& typed) = 0;

  // A value entry (a number, date or time) typed in prediction mode. Returns the reply when
  // lastCommand is one of prediction mode's own value commands ("T", "D"), else empty, and
  // the console applies its own value table. The console speaks the reply in the background,
  // empties the box and clears LastCommand.
  virtual std::optional<std::string> PredictionValue(const std::string& lastCommand,
                                                     const std::string& C) = 0;
};

}  // namespace velmora
