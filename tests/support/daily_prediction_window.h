// SPDX-License-Identifier: GPL-3.0-or-later
// A report window without a screen: the report's days are shown on a DailyPrediction as the
// prediction window shows them, and the date boxes, the cancel button and the clears of the
// graph are recorded.
#pragma once

#include <string>
#include <vector>

#include "prediction/daily.h"
#include "prediction/report.h"

namespace velmora {

class DailyPredictionWindow : public ReportWindow {
 public:
  explicit DailyPredictionWindow(DailyPrediction& day) : day_(day) {}

  std::string YearText, MonthText, DayText;
  bool CancelReportVisible = false;
  int GraphClears = 0;

  void SetPredictionDate(DateTime d) override { day_.PredictionDate = d; }
  void SetDateBoxes(const std::string& y, const std::string& m, const std::string& d) override {
    YearText = y;
    MonthText = m;
    DayText = d;
  }
  void ClearGraph() override { ++GraphClears; }
  void ShowDayResult(const DayResult& result) override { day_.ShowDay(result); }
  void SetReportRunning(bool running) override { day_.ReportRunning = running; }
  void SetCancelReportVisible(bool visible) override { CancelReportVisible = visible; }
  // The notices of the run, in order (the window shows none).
  std::vector<Status> Notices;
  void Tell(const Status& notice) override { Notices.push_back(notice); }

 private:
  DailyPrediction& day_;
};

}  // namespace velmora
