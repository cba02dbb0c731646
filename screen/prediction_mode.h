// The console's prediction mode: its command words ("N", "P", "I", "NI", "NXT", "FN"/"F", "D",
// "T", "SR", "R") and its two value entries ("T" a start date, "D" a duration in days). The
// console's interpreter calls this while PredictMode is true; it drives the prediction screen.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/command_table.h"
#include "console/prediction_hooks.h"
#include "ephemeris/datetime.h"

namespace velmora {

class ConsoleModel;
class Form3Model;
class ScreenHost;

inline constexpr const char* kNormalModeResumed = "Normal Mode Resumed. ";
inline constexpr const char* kInPredictionMode = "You are in prediction mode.";
inline constexpr const char* kIoOnlyOn = "'I' 'O' related storms only will be predicted.";
inline constexpr const char* kIoOnlyOff = "All storms will be predicted.";
inline constexpr const char* kStartDateIsNow = "Prediction Start Date is Now. ";
inline constexpr const char* kLastReportWas = "Last Saved Prediction Report was ";
inline constexpr const char* kNoReportYet = "No prediction report has been saved yet.";
inline constexpr const char* kDurationIs = "Prediction Duration in Days is ";
inline constexpr const char* kStartDate = "Prediction Start Date ";
inline constexpr const char* kSavedReport = "Saved Report ";
inline constexpr const char* kPredictionCanceled = "Prediction Reed canceled.";
inline constexpr const char* kNotRecognizedPredict =
    " not recognized. You are in Predict Mode. Type N for normal mode.";
inline constexpr const char* kStartDateChanged = "Prediction Start Date. ";
inline constexpr const char* kDurationChanged = "Prediction Duration changed to ";
// What follows a refused value of "T" and "D".
inline constexpr std::string_view kStartDateRefused =
    "is not a date. Prediction start date is a date such as 12/25/2026.";
inline constexpr std::string_view kDurationRefused =
    "is out of range. Prediction duration is a number of days such as 3.";
// While a report is written the screen follows the report, not the command box.
inline constexpr const char* kReportBusy =
    "A prediction report is being generated. Press Cancel Report to stop it.";

class PredictionModeTable;
using PredictionCommandRow = CommandRow<PredictionModeTable>;

class PredictionModeTable : public PredictionModeHooks {
 public:
  // Prediction mode's commands, in lookup order (no menu prefix applies in this mode).
  static std::span<const PredictionCommandRow> Commands();

  PredictionModeTable(ConsoleModel& console, Form3Model& screen, ScreenHost& host);

  void ShowPredictionScreen() override;
  std::string PredictionCommand(const std::string& C, const std::string& typed) override;
  std::optional<std::string> PredictionValue(const std::string& lastCommand,
                                             const std::string& C) override;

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

  ConsoleModel& console_;
  Form3Model& screen_;
  ScreenHost& host_;
};

}  // namespace velmora
