// SPDX-License-Identifier: GPL-3.0-or-later
// Prediction mode's commands: its command words ("N", "P", "I", "NI", "NXT", "FN"/"F", "D",
// "T", "SR", "R", the two altitude limits "JM" and "SM", the report options "RHA", "RIO", "RNN",
// "RHD" and "RMD", "HELP" and "Q") and their value entries ("T" a start date, "D" a duration in
// days, the limits in degrees, the options 1 or 0, the minimum duration in minutes). The
// command interpreter runs this table while PredictMode is true; it drives the prediction
// screen.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ephemeris/datetime.h"
#include "platform/settings_store.h"
#include "prediction/report_settings.h"
#include "session/commands.h"
#include "session/interpreter.h"

namespace velmora {

class PredictionWindowModel;
class Session;
class ScreenHost;

inline constexpr const char* kIoOnlyOn = "'I' 'O' related storms only will be predicted.";
inline constexpr const char* kIoOnlyOff = "All storms will be predicted.";
inline constexpr const char* kStartDateIsNow = "Prediction Start Date is Now. ";
inline constexpr const char* kLastReportWas = "Last Saved Prediction Report was ";
inline constexpr const char* kNoReportYet = "No prediction report has been saved yet.";
inline constexpr const char* kDurationIs = "Prediction Duration in Days is ";
inline constexpr const char* kStartDate = "Prediction Start Date ";
inline constexpr const char* kSavedReport = "Saved Report ";
// Said once before "R" reads the days: the time base of every time that follows.
inline constexpr const char* kPredictedTimesGmt = "Predicted times GMT.";
inline constexpr const char* kPredictionCanceled = "Prediction Reed canceled.";
inline constexpr const char* kStartDateChanged = "Prediction Start Date. ";
inline constexpr const char* kDurationChanged = "Prediction Duration changed to ";
// What follows a refused value of "T" and "D".
inline constexpr std::string_view kStartDateRefused =
    "is not a date. Prediction start date is a date such as 12/25/2026.";
inline constexpr std::string_view kDurationRefused =
    "is out of range. Prediction duration is a number of days such as 3.";
// The prediction window's altitude limits.
inline constexpr const char* kJupiterMinimumIs = "Jupiter Minimum Altitude is ";
inline constexpr const char* kJupiterMinimumChanged = "Jupiter Minimum Altitude changed to ";
inline constexpr const char* kSunMaximumIs = "Sun Maximum Altitude is ";
inline constexpr const char* kSunMaximumChanged = "Sun Maximum Altitude changed to ";
inline constexpr const char* kDegreesEnd = " degrees.";
inline constexpr std::string_view kJupiterMinimumRefused =
    "is out of range. Jupiter minimum altitude is from -90 to 90 degrees.";
inline constexpr std::string_view kSunMaximumRefused =
    "is out of range. Sun maximum altitude is from -90 to 90 degrees.";
// The report options of the options dialog: each option's name, then " is ON." or " is OFF."
// when asked, " changed to ON." or " changed to OFF." when set.
inline constexpr const char* kReportHourAngle = "Report Hour Angle";
inline constexpr const char* kReportIoOnly = "Report 'I' 'O' Related Events Only";
inline constexpr const char* kReportNoNone = "Report Exclude NONE Entries";
inline constexpr const char* kReportHeaderOption = "Report Header";
inline constexpr std::string_view kHourAngleRefused =
    "is out of range. Report hour angle is 1 for on or 0 for off.";
inline constexpr std::string_view kIoOnlyRefused =
    "is out of range. Report 'I' 'O' related events only is 1 for on or 0 for off.";
inline constexpr std::string_view kNoNoneRefused =
    "is out of range. Report exclude NONE entries is 1 for on or 0 for off.";
inline constexpr std::string_view kHeaderRefused =
    "is out of range. Report header is 1 for on or 0 for off.";
inline constexpr const char* kMinDurationIs = "Report Minimum Duration is ";
inline constexpr const char* kMinDurationChanged = "Report Minimum Duration changed to ";
inline constexpr const char* kMinutesEnd = " minutes.";
inline constexpr std::string_view kMinDurationRefused =
    "is out of range. Report minimum duration is from 0 to 1440 minutes.";
// While a report is written the screen follows the report, not the command box.
inline constexpr const char* kReportBusy =
    "A prediction report is being generated. Press Cancel Report to stop it.";

class PredictionModeTable;
using PredictionCommandRow = CommandRow<PredictionModeTable>;

// The prediction day's side of the interpreter: prediction mode's table over the screen it
// drives. While it lives it is the interpreter's PredictionDay.
class PredictionModeTable : public PredictionDay {
 public:
  // Prediction mode's commands, in lookup order (no menu prefix applies in this mode).
  static std::span<const PredictionCommandRow> Commands();

  PredictionModeTable(Session& session, ConsolePorts console, PredictionWindowModel& screen,
                      ScreenHost& host);
  ~PredictionModeTable() override;
  PredictionModeTable(const PredictionModeTable&) = delete;
  PredictionModeTable& operator=(const PredictionModeTable&) = delete;

  void ShowPredictionScreen() override;
  std::optional<Reply> Run(const std::string& C, std::string_view typed) override;
  std::optional<std::string> TakeValue(const std::string& pending, const std::string& C) override;

  // The start date S: the date of the screen's boxes (numbers rounded, rolling over); the
  // screen's day when the boxes do not form one.
  DateTime StartDate() const;

 private:
  // The screen is loaded (and shown) before a command that reads or drives it.
  void EnsureScreen();
  std::string SpeakPredictions();
  std::string SaveReport();
  // After "R" and "SR": Escape pressed meanwhile turns the reply into the cancel sentence.
  std::string CheckStopped(std::string reply);
  // The value entries of "T" (the start date) and "D" (the duration in days).
  static std::optional<std::string> TakeStartDate(PredictionModeTable& t, const std::string& C);
  static std::optional<std::string> TakeDuration(PredictionModeTable& t, const std::string& C);
  // An altitude limit typed after "JM" or "SM", from -90 to 90 degrees: written into the
  // window's box and stored as the window stores it, and the day predicted again with it.
  std::optional<std::string> TakeLimit(const std::string& C, bool jupiter);
  std::string LimitReply(bool jupiter, const char* is);
  // A report option typed as 1 (on) or 0 (off): set and stored as the options dialog does.
  std::optional<std::string> TakeOption(const std::string& C, bool ReportSettings::*option,
                                        const SettingKey& key, const char* name);

  Session& session_;
  CommandInterpreter& interpreter_;
  Speaker& speaker_;
  ConsoleControl& console_;
  CommandBoxState& box_;  // the interpreter's command box
  PredictionWindowModel& screen_;
  ScreenHost& host_;
};

}  // namespace velmora
