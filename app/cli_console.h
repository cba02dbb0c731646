// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a terminal (velmora console): the prediction screen's part.
#pragma once

#include <string>
#include <vector>

#include "console/terminal_console.h"
#include "console/terminal_output.h"
#include "screen/prediction_window_model.h"

namespace velmora::app {

// The prediction screen without a window: its model is loaded by "P" and unloaded by "N" and
// at the end; the table of the day it shows is printed after each command that opened the
// screen or changed the day or its events; Ctrl-C cancels a running report.
class TerminalPredictionScreen : public ScreenHost, public TerminalScreen {
 public:
  explicit TerminalPredictionScreen(PredictionWindowModel& model);
  ~TerminalPredictionScreen() override;
  TerminalPredictionScreen(const TerminalPredictionScreen&) = delete;
  TerminalPredictionScreen& operator=(const TerminalPredictionScreen&) = delete;

  // ScreenHost (CloseScreen serves TerminalScreen too)
  void OpenScreen() override;
  void CloseScreen() override;
  bool ScreenLoaded() const override { return model_.Loaded(); }

  // TerminalScreen
  std::vector<std::string> AfterCommand() override;
  void Interrupt() override;

 private:
  PredictionWindowModel& model_;
  TablePrinter table_;
  bool opened_ = false;
};

}  // namespace velmora::app
