// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing that records the steps the daily prediction takes.
#pragma once

#include <string>
#include <vector>

#include "prediction/daily.h"

namespace velmora::testing {

// Appends one text entry per drawing call to `calls`, so a test can compare the order of steps as
// plain strings, and copies the flags of the latest mode bars call into `barsSeen`.
class RecordingDrawing : public PredictionDrawing {
 public:
  void ClearGraphAndShowWait() override { calls.push_back("clear+wait"); }
  void DrawBackgroundAndTicks(const MinuteTable&) override { calls.push_back("background+ticks"); }
  void DrawModeBars(const ActivityFlags& f) override {
    calls.push_back("bars");
    barsSeen = f;
  }
  void SetLegendCaption(int index, const std::string& name) override {
    calls.push_back("legend " + std::to_string(index) + " " + name);
  }
  // std::to_string prints a double with six decimals, so -5 is recorded as "hourbands -5.000000".
  void DrawHourBands(double tz) override { calls.push_back("hourbands " + std::to_string(tz)); }
  void DrawSunStrip(const MinuteTable&) override { calls.push_back("sunstrip"); }
  void HideWaitAndSolidLines() override { calls.push_back("hide wait+solid"); }

  std::vector<std::string> calls;
  ActivityFlags barsSeen;
};

}  // namespace velmora::testing
