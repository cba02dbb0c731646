// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen's owner in the program: the prediction window's model, its Qt window while it is
// loaded, and prediction mode's table, which is the command interpreter's prediction day.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "screen/prediction_window_model.h"
#include "screen/prediction_window.h"
#include "screen/prediction_commands.h"

namespace velmora {

class Printer;
class Session;

class PredictionScreen : public ScreenHost {
 public:
  // The screen shares the session's observation and reaches the command box and the console
  // through `console`. reportFolder: where report files go (empty: the program's folder).
  PredictionScreen(Session& session, ConsolePorts console, Printer& printer,
                   std::string reportFolder = {});
  ~PredictionScreen() override;
  PredictionScreen(const PredictionScreen&) = delete;
  PredictionScreen& operator=(const PredictionScreen&) = delete;

  // ScreenHost: loads the model and shows its window; unloads it and closes the window.
  void OpenScreen() override;
  void CloseScreen() override;
  bool ScreenLoaded() const override { return model_.Loaded(); }

  PredictionWindowModel& Model() { return model_; }
  PredictionModeTable& ModeTable() { return table_; }
  // The window while the screen is loaded, else null.
  PredictionWindow* Window() const { return window_.data(); }

 private:
  // A letter typed on the prediction window's grid, graph or buttons goes to the console's
  // command box, which takes the focus.
  void TypeToConsole(const QKeyEvent& key);

  Session& session_;
  ConsolePorts console_;
  PredictionWindowModel model_;
  PredictionModeTable table_;
  QPointer<PredictionWindow> window_;
  // Windows closed and waiting for the event loop to delete them: deleted with the screen if
  // it goes first, since a window's destructor still reaches the model.
  std::vector<QPointer<PredictionWindow>> closing_;
};

}  // namespace velmora
