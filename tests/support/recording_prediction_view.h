// SPDX-License-Identifier: GPL-3.0-or-later
// A prediction window without a screen: it counts the model's notices and answers the report
// options dialog as the test scripts it (fills the boxes, presses OK or Cancel). Without a
// script nothing is pressed, and no report begins.
#pragma once

#include <functional>

#include "screen/prediction_window_model.h"
#include "screen/report_options.h"

namespace velmora {

class RecordingPredictionView : public PredictionWindowView {
 public:
  void Refresh() override { ++refreshes; }
  void GraphChanged() override { ++graphChanges; }
  void FocusPredictButton() override { ++predictFocus; }
  void HideWindow() override { ++hides; }
  void PopupOtherScreensMenu() override { ++otherScreensMenus; }
  void PopupGridActionsMenu() override { ++gridMenus; }
  void ShowReportOptions(ReportOptionsModel& dialog) override {
    ++dialogs;
    if (answerReportOptions) answerReportOptions(dialog);
  }

  // What the user does in the report options dialog.
  std::function<void(ReportOptionsModel&)> answerReportOptions;
  int refreshes = 0, graphChanges = 0, predictFocus = 0, hides = 0, otherScreensMenus = 0,
      gridMenus = 0, dialogs = 0;
};

}  // namespace velmora
