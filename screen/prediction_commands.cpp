// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/prediction_commands.h"

#include <cmath>
#include <filesystem>

#include "ephemeris/numtext.h"
#include "ephemeris/units.h"
#include "errors/status.h"
#include "platform/pending_events.h"
#include "platform/program_path.h"
#include "screen/prediction_window_model.h"
#include "session/datetime_entry.h"
#include "session/session.h"

namespace velmora {
namespace {

constexpr double kLimitLow = -90.0;
constexpr double kLimitHigh = 90.0;
constexpr double kMaxMinDuration = 1440.0;  // minutes: a day

std::string OnOff(bool on) { return on ? "ON." : "OFF."; }

// A report option's value: 1 for on, 0 for off, nothing else.
std::optional<bool> OptionValue(const std::string& C) {
  const double v = ReadNumber(C);
  if (v == 1.0) return true;
  if (v == 0.0) return false;
  return std::nullopt;
}

}  // namespace

PredictionModeTable::PredictionModeTable(Session& session, ConsolePorts console,
                                         PredictionWindowModel& screen, ScreenHost& host)
    : session_(session), interpreter_(console.interpreter), speaker_(console.speaker),
      console_(console.console), box_(console.interpreter.Box()), screen_(screen), host_(host) {
  interpreter_.SetPredictionDay(this);
}

PredictionModeTable::~PredictionModeTable() {
  if (interpreter_.Prediction() == this) interpreter_.SetPredictionDay(nullptr);
}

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
  if (!box_.StopSpeech) return reply;
  // Cleared first, so that the sentence is heard.
  box_.StopSpeech = false;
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
         t.box_.PredictMode = false;
         t.host_.CloseScreen();
         return std::string(kNormalModeResumed);
       }},
      {{"P"}, [](T&, auto&, Typed) { return std::string(kInPredictionMode); }},
      {{"I"},
       [](T& t, auto&, Typed) {
         t.box_.SpeakIoOnly = true;
         return std::string(kIoOnlyOn);
       }},
      {{"NI"},
       [](T& t, auto&, Typed) {
         t.box_.SpeakIoOnly = false;
         return std::string(kIoOnlyOff);
       }},
      {{"NXT"},
       [](T& t, auto&, Typed) {
         t.EnsureScreen();
         if (t.screen_.ReportRunning()) return std::string(kReportBusy);
         const DateTime D = t.StartDate().AddDays(1);
         t.screen_.PredictDay(D);
         return kStartDateIsNow + FormatDate(D, kDateMask);
       }},
      {{"FN", "F"},
       [](T& t, auto&, Typed) {
         const std::string& name = t.screen_.ReportFileName();
         if (name.empty()) return std::string(kNoReportYet);
         return kLastReportWas + name + " .";
       }},
      {{"D"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "D";
         return kDurationIs + StrNumber(t.box_.PredictDays) + " .";
       },
       {&T::TakeDuration, kDurationRefused}},
      {{"T"},
       [](T& t, auto&, Typed) {
         t.EnsureScreen();
         t.box_.LastCommand = "T";
         t.console_.ReturnFocusToMainWindow();
         return kStartDate + FormatDate(t.StartDate(), kDateMask);
       },
       {&T::TakeStartDate, kStartDateRefused}},
      {{"SR"}, [](T& t, auto&, Typed) { return t.SaveReport(); }},
      {{"R"}, [](T& t, auto&, Typed) { return t.SpeakPredictions(); }},
      {{"JM"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "JM";
         return t.LimitReply(true, kJupiterMinimumIs);
       },
       {[](T& t, const std::string& C) { return t.TakeLimit(C, true); }, kJupiterMinimumRefused}},
      {{"SM"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "SM";
         return t.LimitReply(false, kSunMaximumIs);
       },
       {[](T& t, const std::string& C) { return t.TakeLimit(C, false); }, kSunMaximumRefused}},
      {{"RHA"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "RHA";
         return std::string(kReportHourAngle) + " is " +
                OnOff(t.session_.Report.ReportIncludeHA);
       },
       {[](T& t, const std::string& C) {
          return t.TakeOption(C, &ReportSettings::ReportIncludeHA, keys::ReportIncludeHA,
                              kReportHourAngle);
        },
        kHourAngleRefused}},
      {{"RIO"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "RIO";
         return std::string(kReportIoOnly) + " is " +
                OnOff(t.session_.Report.ReportIoOnly);
       },
       {[](T& t, const std::string& C) {
          return t.TakeOption(C, &ReportSettings::ReportIoOnly, keys::ReportIoOnly, kReportIoOnly);
        },
        kIoOnlyRefused}},
      {{"RNN"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "RNN";
         return std::string(kReportNoNone) + " is " +
                OnOff(t.session_.Report.ReportNoNONE);
       },
       {[](T& t, const std::string& C) {
          return t.TakeOption(C, &ReportSettings::ReportNoNONE, keys::ReportNoNONE, kReportNoNone);
        },
        kNoNoneRefused}},
      {{"RHD"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "RHD";
         return std::string(kReportHeaderOption) + " is " +
                OnOff(t.session_.Report.ReportHeader);
       },
       {[](T& t, const std::string& C) {
          return t.TakeOption(C, &ReportSettings::ReportHeader, keys::ReportHeader,
                              kReportHeaderOption);
        },
        kHeaderRefused}},
      {{"RMD"},
       [](T& t, auto&, Typed) {
         t.box_.LastCommand = "RMD";
         return kMinDurationIs + PlainSingle(t.session_.Report.ReportMinDuration) +
                kMinutesEnd;
       },
       {[](T& t, const std::string& C) -> std::optional<std::string> {
          const double v = ReadNumber(C);
          if (!(v >= 0.0 && v <= kMaxMinDuration)) return std::nullopt;
          Session& p = t.session_;
          p.Report.ReportMinDuration = static_cast<float>(v);
          // Stored as the dialog stores its box: the text of the number.
          const std::string text = PlainSingle(p.Report.ReportMinDuration);
          p.Settings.SetText(keys::ReportMinDuration, text);
          return kMinDurationChanged + text + kMinutesEnd;
        },
        kMinDurationRefused}},
      // Reads the prediction mode's help, as F1 does.
      {{"HELP"},
       [](T& t, auto&, Typed) {
         t.console_.ReadHelp();
         return std::string();
       }},
      // Ends the program as in normal mode; the closing sentence is spoken by the unload.
      {{"Q"},
       [](T& t, auto&, Typed) {
         t.console_.CloseProgram();
         return std::string();
       },
       {},
       ReplyVoice::None},
  };
  return kRows;
}

std::optional<Reply> PredictionModeTable::Run(const std::string& C, std::string_view typed) {
  const PredictionCommandRow* row = FindCommand(Commands(), C);
  if (row == nullptr) return std::nullopt;
  return Reply{row->reply(*this, C, typed), row->voice};
}

std::string PredictionModeTable::SaveReport() {
  EnsureScreen();
  if (screen_.ReportRunning()) return kReportBusy;
  const DateTime S = StartDate();
  // The D days that "R" reads: S to S + D - 1, the last day inclusive.
  screen_.DoReport(S, S.AddDays(box_.PredictDays - 1));
  // A report that could not be written has said why; it is not reported as saved.
  if (screen_.Report().LastStatus().code == StatusCode::ReportNotSaved) return CheckStopped("");
  // The reply names the file, the folder it went to and the time base of its times.
  const PredictionReport& report = screen_.Report();
  const std::string name = std::filesystem::path(screen_.ReportFileName()).filename().string();
  return CheckStopped(kSavedReport + name + " in " + FolderForUser(report.ReportFolder, HomeFolder()) +
                      ". " + kPredictedTimesGmt);
}

std::string PredictionModeTable::SpeakPredictions() {
  EnsureScreen();
  if (screen_.ReportRunning()) return kReportBusy;
  const DateTime S = StartDate();
  // The grid is spoken as the screen shows it: a day typed into the boxes but not yet
  // predicted is predicted first, so the first day's sentence and rows belong together.
  if (screen_.PredictionDate().WholeDays() != S.WholeDays()) screen_.PredictEvents();
  const DateTime E = S.AddDays(box_.PredictDays - 1);
  // The grid's times are GMT: said once, before the first day.
  speaker_.Speak(kPredictedTimesGmt);
  DateTime P = S;
  while (!box_.StopSpeech && !console_.Unloaded() && P <= E) {
    speaker_.SpeakDay(P, screen_.EventGrid());
    // Events run once a day also when the day has no mode rows to speak, so that Escape can
    // end a long duration.
    session_.Pending.RunPending();
    P = P.AddDays(1);
    // The calendar ends with the year 9999.
    if (!P.Parts()) break;
    if (P <= E) screen_.StepToDay(P);
  }
  // The screen shows the start day again.
  screen_.PredictDay(S);
  return CheckStopped("");
}

std::optional<std::string> PredictionModeTable::TakeValue(const std::string& pending,
                                                          const std::string& C) {
  const PredictionCommandRow* row = FindCommand(Commands(), pending);
  // The normal mode's value entries stay available.
  if (row == nullptr || row->value.apply == nullptr) return std::nullopt;
  if (auto reply = row->value.apply(*this, C)) return reply;
  return RefusedValue(C, row->value.refusal);
}

std::optional<std::string> PredictionModeTable::TakeStartDate(PredictionModeTable& t,
                                                              const std::string& C) {
  t.EnsureScreen();
  if (t.screen_.ReportRunning()) return std::string(kReportBusy);
  const auto now = t.session_.Observing.Moment().Parts();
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
  if (entry && entry->hasDate && value) {
    t.screen_.PredictDay(*value);
  } else {
    t.screen_.PredictEvents();  // a time alone: the day of the boxes again
  }
  t.console_.ReturnFocusToMainWindow();
  const std::string text = value ? FormatDate(*value, kDateMask) : std::string();
  // A value that names no calendar day is refused.
  if (text.empty()) return std::nullopt;
  return kStartDateChanged + text;
}

std::string PredictionModeTable::LimitReply(bool jupiter, const char* is) {
  EnsureScreen();
  const std::string& box = jupiter ? screen_.JupiterMinimumText() : screen_.SunMaximumText();
  return is + box + kDegreesEnd;
}

std::optional<std::string> PredictionModeTable::TakeLimit(const std::string& C, bool jupiter) {
  const double v = ReadNumber(C);
  if (!(v >= kLimitLow && v <= kLimitHigh)) return std::nullopt;
  EnsureScreen();
  if (screen_.ReportRunning()) return std::string(kReportBusy);
  const float limit = static_cast<float>(v);
  std::string& box = jupiter ? screen_.JupiterMinimumText() : screen_.SunMaximumText();
  box = PlainSingle(limit);
  // Stored as the window's prediction stores it, also when the boxes hold no day to predict.
  session_.Settings.SetPlainSingle(
      jupiter ? keys::ReportJupAltMin : keys::ReportSunAltMax, limit);
  screen_.PredictEvents();
  return (jupiter ? kJupiterMinimumChanged : kSunMaximumChanged) + box + kDegreesEnd;
}

std::optional<std::string> PredictionModeTable::TakeOption(const std::string& C,
                                                           bool ReportSettings::*option,
                                                           const SettingKey& key,
                                                           const char* name) {
  const auto on = OptionValue(C);
  if (!on) return std::nullopt;
  Session& p = session_;
  p.Report.*option = *on;
  // Stored as the dialog stores a check box: its value in number-to-text form.
  p.Settings.SetNumber(key, *on ? 1.0 : 0.0);
  return std::string(name) + " changed to " + OnOff(*on);
}

std::optional<std::string> PredictionModeTable::TakeDuration(PredictionModeTable& t,
                                                             const std::string& C) {
  const double days = ReadNumber(C);
  // Any number is taken (below 1 counts as 1); one too large for a number is refused.
  if (!std::isfinite(days)) return std::nullopt;
  t.box_.PredictDays = days;
  return kDurationChanged + StrNumber(t.box_.PredictDays) + "days.";
}

}  // namespace velmora
