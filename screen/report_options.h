// SPDX-License-Identifier: GPL-3.0-or-later
// The report options dialog (formReportOptions) as a model: the first and last day of the
// report and five options, checked on OK and stored in the report settings and the settings
// store. The Qt dialog (report_options_dialog.h) shows what this holds.
#pragma once

#include <string>
#include <vector>

#include "ephemeris/datetime.h"

namespace velmora {

class MessageBoxes;
class SettingsStore;
struct ReportSettings;

inline constexpr const char* kReportOptionsTitle = "Report Options";
inline constexpr const char* kInvalidStartYear = "Invalid Start Year";
inline constexpr const char* kInvalidEndYear = "Invalid End Year";
inline constexpr const char* kInvalidEndMonth = "Invalid End Month";
inline constexpr const char* kInvalidStartMonth = "Invalid Start Month";
inline constexpr const char* kInvalidEndDay = "Invalid End Day";
inline constexpr const char* kInvalidStartDay = "Invalid Start Day";
inline constexpr const char* kEndBeforeStart =
    "You entered a which occurs ending date before the start date.";

// Controls in keyboard order, with their captions and tool tips.
struct ReportOptionsControl {
  const char* name;
  const char* caption;  // text of a button, label or check box; "" for a text box
  const char* toolTip;  // "" when none
};
const std::vector<ReportOptionsControl>& ReportOptionsControls();

class ReportOptionsModel {
 public:
  // predictionDate: the prediction window's day (the default start); now: the current date and
  // time, used when the window holds no day; reportCanceled: the window's cancel request.
  ReportOptionsModel(SettingsStore& settings, ReportSettings& report, bool& reportCanceled,
                     DateTime predictionDate, DateTime now, MessageBoxes& boxes);

  // ---- Controls ----
  std::string StartYearText, StartMonthText, StartDayText;
  std::string EndYearText, EndMonthText, EndDayText;
  std::string MinimumDurationText;
  int chkHA = 0;  // check boxes: 0 unticked, 1 ticked
  int chkIoOnly = 0;
  int chkNoNONE = 0;
  int chkHeader = 0;
  std::string DateFormatCaption = "YYYY      MM     DD";

  // Loading: the default range (the window's day to the first day of the following month) and
  // the stored options; sets ReportCanceled.
  void Load();
  // Checks the boxes and, when they pass, stores the settings and unloads the dialog.
  void Accept();
  void Cancel();
  // The window's close box: unloads without storing anything.
  void CloseBoxPressed() { unloaded_ = true; }

  bool Unloaded() const { return unloaded_; }
  // The box the last refused OK found wrong (by object name: txtSYear ... txtEDay; txtEYear when the end is
  // before the start); empty after an OK that passed.
  const std::string& FaultyBox() const { return faultyBox_; }

 private:
  SettingsStore& settings_;
  ReportSettings& report_;
  bool& reportCanceled_;
  DateTime predictionDate_;
  DateTime now_;
  MessageBoxes& boxes_;
  bool unloaded_ = false;
  std::string faultyBox_;
};

}  // namespace velmora
