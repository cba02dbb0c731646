#include "screen/prediction_mode.h"

#include <cmath>

#include "console/console_model.h"
#include "console/datetime_entry.h"
#include "console/program.h"
#include "ephemeris/numtext.h"
#include "platform/pending_events.h"
#include "screen/form3_model.h"

namespace velmora {
namespace {

constexpr const char* kReplyDateMask = "MM/DD/YYYY";

}  // namespace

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

// To add a command, add a row: its words, the function that does what it does and returns the
// reply, and for a command that asks for a value (it sets LastCommand to its word) the value
// row that takes the value and the words that say what is accepted.
std::span<const PredictionCommandRow> PredictionModeTable::Commands() {
  using T = PredictionModeTable;
  using Typed = std::string_view;
  static constexpr PredictionCommandRow kRows[] = {
      {{"N"},
       [](T& t, auto&, Typed) {
         t.console_.PredictMode = false;
         t.host_.CloseScreen();
         return std::string(kNormalModeResumed);
       }},
      {{"P"}, [](T&, auto&, Typed) { return std::string(kInPredictionMode); }},
      {{"I"},
       [](T& t, auto&, Typed) {
         t.console_.SpeakIoOnly = true;
         return std::string(kIoOnlyOn);
       }},
      {{"NI"},
       [](T& t, auto&, Typed) {
         t.console_.SpeakIoOnly = false;
         return std::string(kIoOnlyOff);
       }},
      {{"NXT"},
       [](T& t, auto&, Typed) {
         t.EnsureScreen();
         if (t.screen_.ReportRunning()) return std::string(kReportBusy);
         const DateTime D = t.StartDate().AddDays(1);
         t.screen_.PutDateInBoxes(D);
         t.screen_.CmdPredict_Click();
         return kStartDateIsNow + FormatDate(D, kReplyDateMask);
       }},
      {{"FN", "F"},
       [](T& t, auto&, Typed) {
         const std::string& name = t.screen_.ReportFileName();
         if (name.empty()) return std::string(kNoReportYet);
         return kLastReportWas + name + " .";
       }},
      {{"D"},
       [](T& t, auto&, Typed) {
         t.console_.LastCommand = "D";
         return kDurationIs + StrNumber(t.console_.PredictDays) + " .";
       },
       {&T::TakeDuration, kDurationRefused}},
      {{"T"},
       [](T& t, auto&, Typed) {
         t.EnsureScreen();
         t.console_.LastCommand = "T";
         t.console_.ReturnFocusToMainWindow();
         return kStartDate + FormatDate(t.StartDate(), kReplyDateMask);
       },
       {&T::TakeStartDate, kStartDateRefused}},
      {{"SR"}, [](T& t, auto&, Typed) { return t.SaveReport(); }},
      {{"R"}, [](T& t, auto&, Typed) { return t.SpeakPredictions(); }},
  };
  return kRows;
}

std::string PredictionModeTable::PredictionCommand(const std::string& C,
                                                   const std::string& typed) {
  if (!(console_.PredictDays >= 1)) console_.PredictDays = 1;
  if (const PredictionCommandRow* row = FindCommand(Commands(), C)) {
    return row->reply(*this, C, typed);
  }
  return typed + kNotRecognizedPredict;
}

std::string PredictionModeTable::SaveReport() {
  EnsureScreen();
  if (screen_.ReportRunning()) return kReportBusy;
  ReportSettings& report = console_.program().Report;
  const DateTime S = StartDate();
  // The D days that "R" reads: S to S + D - 1, the last day inclusive.
  report.ReportStartDate = S;
  report.ReportEndDate = S.AddDays(console_.PredictDays - 1);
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
  if (!console_.PredictMode) return std::nullopt;
  const PredictionCommandRow* row = FindCommand(Commands(), lastCommand);
  // The normal mode's value entries stay available.
  if (row == nullptr || row->value.apply == nullptr) return std::nullopt;
  if (auto reply = row->value.apply(*this, C)) return reply;
  return RefusedValue(C, row->value.refusal);
}

std::optional<std::string> PredictionModeTable::TakeStartDate(PredictionModeTable& t,
                                                              const std::string& C) {
  t.EnsureScreen();
  if (t.screen_.ReportRunning()) return std::string(kReportBusy);
  const auto now = t.console_.program().engine.sky.Moment.Parts();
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
  if (entry && entry->hasDate && value) t.screen_.PutDateInBoxes(*value);
  t.screen_.CmdPredict_Click();
  t.console_.ReturnFocusToMainWindow();
  const std::string text = value ? FormatDate(*value, kReplyDateMask) : std::string();
  // A value that names no calendar day is refused.
  if (text.empty()) return std::nullopt;
  return kStartDateChanged + text;
}

std::optional<std::string> PredictionModeTable::TakeDuration(PredictionModeTable& t,
                                                             const std::string& C) {
  const double days = ReadNumber(C);
  // Any number is taken (below 1 counts as 1); one too large for a number is refused.
  if (!std::isfinite(days)) return std::nullopt;
  t.console_.PredictDays = days;
  return kDurationChanged + StrNumber(t.console_.PredictDays) + "days.";
}

}  // namespace velmora
