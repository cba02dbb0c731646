// SPDX-License-Identifier: GPL-3.0-or-later
// What the prediction screen and prediction mode's commands ask of the console: its clock, its
// window's focus, its voice, its fixed time and the state of its command box. The console's
// model implements it; the prediction screen takes it with the observation, so the screen does
// not depend on the console.
#pragma once

#include <string>

#include "ephemeris/datetime.h"
#include "prediction/daily.h"
#include "session/commands.h"

namespace velmora {

class PredictionModeHooks;

class ConsoleLink {
 public:
  virtual ~ConsoleLink() = default;

  // The state of the command box, which prediction mode's commands read and set.
  virtual CommandBoxState& CommandBox() = 0;
  // Stops (false) or starts (true) the console's clock.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // The console's clock now in GMT, and as its shown zone shows it (whole seconds).
  virtual DateTime SystemNowGmt() const = 0;
  virtual DateTime SystemNow() const = 0;
  // Gives the keyboard focus back to the console's window.
  virtual void ReturnFocusToMainWindow() = 0;
  // The console stops its clock at the observation's moment and shows it as a fixed time.
  virtual void SwitchToFixedTime() = 0;
  // Speaks a text as it stands, waiting for the end; and a caption, rewritten for speech.
  virtual void SpeakThis(const std::string& text) = 0;
  virtual void SpeakCaption(const std::string& text) = 0;
  // Speaks the events of day pDay as the prediction grid shows them.
  virtual void SpeakPrediction(DateTime pDay, const EventTable& grid) = 0;
  // A key released in the console (Help reads the help of the current mode).
  virtual void Form_KeyUp(Key key) = 0;
  // Closes the console's window, which ends the program; Unloaded: it has been closed.
  virtual void CloseProgram() = 0;
  virtual bool Unloaded() const = 0;
  // The "not recognized" reply, with the help hint the first time in the session.
  virtual std::string NotRecognized(std::string reply) = 0;
  // The prediction mode's commands the console runs while in prediction mode.
  virtual void SetPredictionHooks(PredictionModeHooks* hooks) = 0;
  virtual PredictionModeHooks* PredictionHooks() const = 0;
};

}  // namespace velmora
