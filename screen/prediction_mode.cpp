#include "screen/prediction_mode.h"

#include <cmath>

#include "console/console_model.h"
#include "console/datetime_entry.h"
#include "console/program.h"
#include "ephemeris/numtext.h"
#include "ephemeris/units.h"
#include "platform/pending_events.h"
#include "screen/form3_model.h"

namespace velmora {
PredictionModeTable::PredictionModeTable(ConsoleModel& console, Form3Model& screen,
                                         ScreenHost& host)
    : console_(console), screen_(screen), host_(host) {}

void PredictionModeTable::ShowPredictionScreen() { host_.OpenScreen(); }

void PredictionModeTable::EnsureScreen() {
  if (host_.ScreenLoaded()) return;
  host_.OpenScreen();
  console_.ReturnFocusToMainWindow();
}

DateTime PredictionModeTable::StartDate() const {
  if (const auto boxes = screen_.BoxesDate()) return *boxes;
  return screen_.PredictionDate().Date();
}

std::string PredictionModeTable::CheckStopped(std::string reply) {
  if (!console_.StopSpeech) return reply;
  // Cleared first, so that the sentence is heard.
  console_.StopSpeech = false;
  return kPredictionCanceled;
}

std::string PredictionModeTable::PredictionCommand(const std::string& C,
                                                   const std::string& typed) {
  ConsoleModel& f = console_;
  if (!(f.PredictDays >= 1)) f.PredictDays = 1;
  if (C == "N") {
    f.PredictMode = false;
    host_.CloseScreen();
    return kNormalModeResumed;
  }
  if (C == "P") return kInPredictionMode;
  if (C == "I") {
    f.SpeakIoOnly = true;
    return kIoOnlyOn;
  }
  if (C == "NI") {
    f.SpeakIoOnly = false;
    return kIoOnlyOff;
  }
  if (C == "NXT") {
    EnsureScreen();
    if (screen_.ReportRunning()) return kReportBusy;
    const DateTime D = StartDate().AddDays(1);
    screen_.PutDateInBoxes(D);
    screen_.CmdPredict_Click();
    return kStartDateIsNow + FormatDate(D, kDateMask);
  }
  if (C == "FN" || C == "F") {
    const std::string& name = screen_.ReportFileName();
    if (name.empty()) return kNoReportYet;
    return kLastReportWas + name + " .";
  }
  if (C == "D") {
    f.LastCommand = "D";
    return kDurationIs + StrNumber(f.PredictDays) + " .";
  }
  if (C == "T") {
    EnsureScreen();
    f.LastCommand = "T";
    f.ReturnFocusToMainWindow();
    return kStartDate + FormatDate(StartDate(), kDateMask);
  }
  if (C == "SR") return SaveReport();
  if (C == "R") return SpeakPredictions();
  return typed + kNotRecognizedPredict;
}

std::string PredictionModeTable::SaveReport() {
  EnsureScreen();
  if (screen_.ReportRunning()) return kReportBusy;
  ReportSettings& report = console_.program().Report;
  const DateTime S = StartDate();
  report.ReportStartDate = S;
  report.ReportEndDate = S.AddDays(console_.PredictDays);
  screen_.DoReport();
  // A report that could not be written has said why; it is not reported as saved.
  if (!screen_.Report().LastError().empty()) return CheckStopped("");
  return CheckStopped(kSavedReport + screen_.ReportFileName());
}

std::string PredictionModeTable::SpeakPredictions() {
  EnsureScreen();
  if (screen_.ReportRunning()) return kReportBusy;
  ConsoleModel& f = console_;
  const DateTime S = StartDate();
  // The grid is spoken as the screen shows it: a day typed into the boxes but not yet
  // predicted is predicted first, so the first day's sentence and rows belong together.
  if (screen_.PredictionDate().WholeDays() != S.WholeDays()) screen_.CmdPredict_Click();
  const DateTime E = S.AddDays(f.PredictDays - 1);
  DateTime P = S;
  while (!f.StopSpeech && !f.Unloaded() && P <= E) {
    f.SpeakPrediction(P, screen_.Grid1());
    // Events run once a day also when the day has no mode rows to speak, so that Escape can
    // end a long duration.
    f.program().Pending.RunPending();
    P = P.AddDays(1);
    // The calendar ends with the year 9999.
    if (!P.Parts()) break;
    if (P <= E) screen_.CmdNextDay_Click();
  }
  // The screen shows the start day again.
  screen_.PutDateInBoxes(S);
  screen_.CmdPredict_Click();
  return CheckStopped("");
}

std::optional<std::string> PredictionModeTable::PredictionValue(const std::string& lastCommand,
                                                                const std::string& C) {
  ConsoleModel& f = console_;
  if (!f.PredictMode) return std::nullopt;
  if (lastCommand == "T") {
    EnsureScreen();
    if (screen_.ReportRunning()) return std::string(kReportBusy);
    const auto now = console_.program().engine.sky.Moment.Parts();
    const int referenceYear = now ? now->year : 2000;
    const auto entry = ParseDateTimeEntry(C, referenceYear);
    // The value as a date-time: a typed date or time, or a number of days after the origin.
    std::optional<DateTime> value;
    if (entry) {
      value = DateTimeFromText(C, referenceYear);
    } else if (IsNumberText(C)) {
      // Only a plain number stands for days: "2/30/2024" is neither a day nor a number.
      const double days = ReadNumber(C);
      if (std::isfinite(days)) value = DateTime(days);
    }
    if (entry && entry->hasDate && value) screen_.PutDateInBoxes(*value);
    screen_.CmdPredict_Click();
    f.ReturnFocusToMainWindow();
    const std::string text = value ? FormatDate(*value, kDateMask) : std::string();
    // A value that names no calendar day is read back.
    if (text.empty()) return C;
    return kStartDateChanged + text;
  }
  if (lastCommand == "D") {
    const double days = ReadNumber(C);
    // No range check; a value too large for a number keeps the duration.
    if (std::isfinite(days)) f.PredictDays = days;
    return kDurationChanged + StrNumber(f.PredictDays) + "days.";
  }
  return std::nullopt;
}

}  // namespace velmora
