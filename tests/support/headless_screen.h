// SPDX-License-Identifier: GPL-3.0-or-later
// A screen without a window: the host that loads and unloads the prediction screen's model
// only, counting the requests.
#pragma once

#include "screen/prediction_window_model.h"

namespace velmora {

class HeadlessScreen : public ScreenHost {
 public:
  explicit HeadlessScreen(PredictionWindowModel& screen) : screen_(screen) { screen.SetHost(this); }
  void OpenScreen() override {
    ++opens;
    if (!screen_.Loaded()) screen_.Load();
  }
  void CloseScreen() override {
    ++closes;
    if (screen_.QueryUnload()) screen_.Unload();
  }
  bool ScreenLoaded() const override { return screen_.Loaded(); }
  int opens = 0;
  int closes = 0;

 private:
  PredictionWindowModel& screen_;
};

}  // namespace velmora
