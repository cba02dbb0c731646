// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/prediction_window_model.h"

#include <utility>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/units.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "screen/printout.h"
#include "screen/report_options.h"
#include "session/interpreter.h"
#include "session/session.h"

namespace velmora {
namespace {

constexpr long long kFirstPermittedYear = 1900;
// Box numbers are whole 16-bit numbers after rounding.
constexpr long long kBoxMin = -32768;
constexpr long long kBoxMax = 32767;
// Altitude limits are corrected into -90..90 after a prediction.
constexpr double kLimitLow = -90.0;
constexpr double kLimitHigh = 90.0;
constexpr int kSecondsPerMinute = 60;

std::optional<long long> BoxNumber(const std::string& text) {
  return RoundHalfEven(ReadNumber(text), kBoxMin, kBoxMax);
}

}  // namespace

PredictionWindowModel::PredictionWindowModel(Session& session, ConsoleControl& console, Printer& printer,
                       std::string reportFolder, PacedPendingEvents::Now reportClock)
    : session_(session),
      console_(console),
      printer_(printer),
      day_(session.Observing.engine, session.Modes, session.Minutes, session.Flags, session.Report,
           session.Settings, graph_),
      reportEvents_(session.Pending, kReportEventInterval, std::move(reportClock)),
      report_(
          *this,
          [this](DateTime day, const DayLimits& limits) {
            return Predict(day_.Context(), day, limits);
          },
          reportOutput_, session.SpeechVoice, reportEvents_) {
  report_.ProgramFolder = session.ProgramFolder;
  report_.ReportFolder = reportFolder.empty() ? session.ProgramFolder : std::move(reportFolder);
}

void PredictionWindowModel::SetView(PredictionWindowView* view) {
  view_ = view;
  if (view_ && graphBehind_ && !ReportRunning()) {
    day_.DrawDay(reportDay_);
    graphBehind_ = false;
  }
}

void PredictionWindowModel::Notify() {
  if (view_) view_->Refresh();
}

void PredictionWindowModel::NotifyGraph() {
  if (view_) view_->GraphChanged();
}

// ---------------------------------------------------------------- form events

void PredictionWindowModel::Load() {
  Session& p = session_;
  // The console's clock stops (its window starts it again when activated in real time).
  console_.SetTimerEnabled(false);
  // One legend label per predicted mode.
  ModeLabelVisible.fill(false);
  for (int i = 0; i < p.Modes.PredictedModeCount(); ++i) ModeLabelVisible[static_cast<size_t>(i)] = true;
  p.Report.ReportIncludeHA = p.Settings.Number(keys::ReportIncludeHA) == 1.0;
  p.Observing.engine.SaveMoment();
  // The console's moment, live or fixed.
  day_.PredictionDate = p.Observing.ShownMoment();
  PutDateInBoxes(day_.PredictionDate);
  ArrangeDateBoxes();
  graph_.WaitVisible = false;
  graph_.Clear();
  day_.JupiterMinimumText = p.Settings.Text(keys::ReportJupAltMin);
  day_.SunMaximumText = p.Settings.Text(keys::ReportSunAltMax);
  WindowCaption = kPredictionWindowTitle;
  GridRow = GridCol = GridRowSel = GridColSel = 1;
  loaded_ = true;
  unloadAfterReport_ = false;
  DoPredictions();
}

void PredictionWindowModel::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  if (!session_.Closing) session_.Observing.engine.RestoreMoment();
}

bool PredictionWindowModel::QueryUnload() {
  if (!ReportRunning()) return true;
  // The report stops at the start of its next day; the screen closes after it.
  report_.CancelReport();
  unloadAfterReport_ = true;
  return false;
}

void PredictionWindowModel::CloseBoxPressed() {
  if (host_) {
    host_->CloseScreen();
  } else if (QueryUnload()) {
    Unload();
  }
}

void PredictionWindowModel::KeyReachedWindow() { console_.ReturnFocusToMainWindow(); }

// ---------------------------------------------------------------- dates

void PredictionWindowModel::PutDateInBoxes(DateTime d) {
  const auto parts = d.Parts();
  if (!parts) return;
  YearText = PlainNumber(parts->year);
  MonthText = PlainNumber(parts->month);
  DayText = PlainNumber(parts->day);
  Notify();
}

void PredictionWindowModel::ArrangeDateBoxes() {
  const auto layout = DateBoxLayoutFor(session_.Dates.DateFormatCode);
  if (!layout) return;  // any other code leaves caption and boxes unchanged
  DateFormatCaption = layout->label;
  DateBoxOrder = layout->order;
  Notify();
}

std::optional<DateTime> PredictionWindowModel::BoxesDate() const {
  const auto y = BoxNumber(YearText), m = BoxNumber(MonthText), d = BoxNumber(DayText);
  if (!y || !m || !d) return std::nullopt;
  return DateTime::FromDate(*y, *m, *d);
}

void PredictionWindowModel::ShowDateMessage(const std::string& text, bool exclamation) {
  session_.Boxes.Show(text, kSettingsApplication,
                      exclamation ? MessageIcon::Exclamation : MessageIcon::None);
}

bool PredictionWindowModel::BoxesHoldValidDate() {
  const auto y = BoxNumber(YearText), m = BoxNumber(MonthText), d = BoxNumber(DayText);
  // The year test uses the number typed, before any roll-over.
  if (y && *y < kFirstPermittedYear) {
    ShowDateMessage(kDatePriorTo1900Text, false);
    return false;
  }
  std::optional<DateTime> date;
  if (y && m && d) date = DateTime::FromDate(*y, *m, *d);
  if (!date) {
    // Numbers beyond whole 16-bit values, or a date past the calendar's end (year 9999).
    std::string typed;
    for (DateBoxKind box : DateBoxOrder) {
      if (!typed.empty()) typed += kDateSeparator;
      typed += Trim(box == DateBoxKind::Year ? YearText : box == DateBoxKind::Month ? MonthText : DayText);
    }
    ShowDateMessage(typed + kNotValidDateSuffix, true);
    return false;
  }
  day_.PredictionDate = *date;
  return true;
}

// ---------------------------------------------------------------- buttons

void PredictionWindowModel::LimitCorrection(std::string& box) {
  const double v = ReadNumber(box);
  if (v < kLimitLow) {
    box = "-90";
  } else if (v > kLimitHigh) {
    box = "90";
  }
}

void PredictionWindowModel::PredictEvents() {
  if (ReportRunning()) return;
  if (!BoxesHoldValidDate()) return;
  PredictShownDay();
}

void PredictionWindowModel::PredictDay(DateTime day) {
  if (ReportRunning()) return;
  const auto parts = day.Parts();
  const auto date = parts ? DateTime::FromDate(parts->year, parts->month, parts->day) : std::nullopt;
  if (!date) {
    // Past the calendar's end: the boxes keep the day they hold, and that day is predicted.
    PredictEvents();
    return;
  }
  PutDateInBoxes(*date);
  if (parts->year < kFirstPermittedYear) {
    ShowDateMessage(kDatePriorTo1900Text, false);
    return;
  }
  day_.PredictionDate = *date;
  PredictShownDay();
}

void PredictionWindowModel::StepToDay(DateTime day) {
  if (ReportRunning()) return;
  ClearGraph();
  if (day.Parts()) {
    day_.PredictionDate = day;
    PutDateInBoxes(day);
  }
  DoPredictions();
}

void PredictionWindowModel::PredictShownDay() {
  ClearGraph();
  DoPredictions();
  // The prediction used the typed limits; the corrected texts count from the next one.
  LimitCorrection(day_.JupiterMinimumText);
  LimitCorrection(day_.SunMaximumText);
  Notify();
}

void PredictionWindowModel::StepDays(double days) {
  if (ReportRunning()) return;
  ClearGraph();
  // A valid entry becomes the day to step from; one before 1900 leaves the previous day.
  BoxesHoldValidDate();
  const DateTime next = day_.PredictionDate.AddDays(days);
  if (next.Parts()) {
    day_.PredictionDate = next;
    PutDateInBoxes(next);
  }
  DoPredictions();
}

void PredictionWindowModel::NextDay() { StepDays(1); }
void PredictionWindowModel::PreviousDay() { StepDays(-1); }

void PredictionWindowModel::ShowToday() {
  if (ReportRunning()) return;
  day_.PredictionDate = console_.SystemNowGmt();
  PutDateInBoxes(day_.PredictionDate);
  if (view_) view_->FocusPredictButton();
  PredictEvents();
}

void PredictionWindowModel::Exit() {
  if (ReportRunning()) return;
  if (view_) view_->HideWindow();
  console_.ReturnFocusToMainWindow();
  if (host_) {
    host_->CloseScreen();
  } else {
    Unload();
  }
}

void PredictionWindowModel::AfterReport() {
  Notify();
  NotifyGraph();
  if (!unloadAfterReport_) return;
  unloadAfterReport_ = false;
  if (host_) {
    host_->CloseScreen();
  } else {
    Unload();
  }
}

void PredictionWindowModel::StartReport() {
  if (ReportRunning()) return;
  // The day the window shows, from its date boxes: the dialog's default start.
  if (const auto day = BoxesDate()) day_.PredictionDate = *day;
  // The options dialog; only an accepted OK clears the cancel request.
  report_.ReportCanceled = ShowReportOptions();
  if (report_.ReportCanceled) {
    SetReportRunning(false);
  } else {
    report_.WriteReport(MakeReportRequest());
  }
  AfterReport();
}

void PredictionWindowModel::DoReport() {
  if (ReportRunning()) return;
  report_.DoReport(MakeReportRequest());
  AfterReport();
}

void PredictionWindowModel::DoReport(DateTime first, DateTime last) {
  if (ReportRunning()) return;
  session_.Report.ReportStartDate = first;
  session_.Report.ReportEndDate = last;
  DoReport();
}

ReportRequest PredictionWindowModel::MakeReportRequest() const {
  const ReportSettings& options = session_.Report;
  ReportRequest request;
  request.First = options.ReportStartDate;
  request.Last = options.ReportEndDate;
  request.Options = options;
  const DayLimits limits = day_.LimitsOfBoxes();
  request.JupAltMin = limits.JupAltMin;
  request.SunAltMax = limits.SunAltMax;
  request.JupAltMinText = day_.JupiterMinimumText;
  request.SunAltMaxText = day_.SunMaximumText;
  request.Header = HeaderTexts();
  return request;
}

void PredictionWindowModel::CancelReport() { report_.CancelReport(); }

void PredictionWindowModel::PrintPrediction() {
  if (ReportRunning()) return;
  const ReportHeaderTexts site = HeaderTexts();
  DateDisplay display = session_.Dates;
  // The page carries the day of the table printed (after a report PredictionDate is
  // already on the following day).
  const PrintoutTexts texts{DateText(day_.ShownDate(), display), site.LongitudeText,
                            site.DisplayWest,  site.LatitudeText,
                            day_.JupiterMinimumText, day_.SunMaximumText,
                            session_.VersionText};
  if (!PrintPredictionPage(printer_, session_.Pending, texts, day_.Grid)) return;
  // Reading the cells left the grid on its last cell.
  GridRow = GridRowSel = day_.Grid.Rows() - 1;
  GridCol = GridColSel = EventTable::kColumns - 1;
  Notify();
}

// ---------------------------------------------------------------- graph

void PredictionWindowModel::GraphPointerMoved(double x) {
  PointerX = x;
  const PointerReadOut r = ReadOutAt(session_.Minutes, x);
  TimeAxisCaption = r.TimeAxisCaption;
  JupiterHourAngleCaption = r.JupiterHourAngleCaption;
  JupiterElevationCaption = r.JupiterElevationCaption;
  SunElevationCaption = r.SunElevationCaption;
  Notify();
}

void PredictionWindowModel::SetPointerMinute(int minute) {
  // The day's minutes, 00:00 to 23:59: 24:00 would read as the next day's 00:00.
  if (minute < 0) minute = 0;
  if (minute > kMinutesPerDay - 1) minute = kMinutesPerDay - 1;
  GraphPointerMoved(static_cast<double>(minute * kSecondsPerMinute));
}

void PredictionWindowModel::MovePointerMinutes(int minutes) {
  SetPointerMinute(PointerMinute(PointerX) + minutes);
}

void PredictionWindowModel::GraphPressed(MouseButton button, double x) {
  if (button != MouseButton::Right || ReportRunning()) return;
  const DateTime shown = day_.ShownDate();
  if (!(shown.Days() > 0)) return;
  PointerX = x;
  // The moment pointed at on the day the graph shows, to the whole second.
  day_.PredictionDate = DateTime(shown.WholeDays() + x / kSecondsPerDay).RoundedToSecond();
  WindowCaption = std::string(kViewsTitlePrefix) + FormatDate(day_.PredictionDate, kMomentMask) +
                  kViewsTitleSuffix;
  Notify();
  if (view_) view_->PopupOtherScreensMenu();
}

void PredictionWindowModel::UpdateOtherViews() {
  session_.Observing.HandOver(day_.PredictionDate);
  console_.SwitchToFixedTime();
}

// ---------------------------------------------------------------- grid

void PredictionWindowModel::GridPressed(MouseButton button, int row, int col) {
  if (ReportRunning()) return;
  GridRow = GridRowSel = row;
  GridCol = GridColSel = col;
  WindowCaption = PlainNumber(GridColSel) + "    " + PlainNumber(GridRowSel);
  Notify();
  const std::string& cell = day_.Grid.Cell(GridRow, GridCol);
  if (button == MouseButton::Right && GridColSel >= 1 && GridRowSel >= 1 && cell != kNoEventText &&
      !cell.empty()) {
    if (view_) view_->PopupGridActionsMenu();
  }
}

void PredictionWindowModel::GridCellChanged(int row, int col) {
  GridRow = GridRowSel = row;
  GridCol = GridColSel = col;
}

void PredictionWindowModel::AddToPlanner() {
  if (GridColSel >= 1 && GridRowSel >= 1) {
    WindowCaption = day_.Grid.Cell(GridRow, GridCol);
    Notify();
  }
}

// ---------------------------------------------------------------- the report's window

void PredictionWindowModel::SetPredictionDate(DateTime day) { day_.PredictionDate = day; }

void PredictionWindowModel::SetDateBoxes(const std::string& year, const std::string& month,
                              const std::string& day) {
  YearText = year;
  MonthText = month;
  DayText = day;
  // A running report's boxes are shown with its day's frame.
  if (!ReportRunning()) Notify();
}

void PredictionWindowModel::ClearGraph() {
  // A running report's graph keeps the last day drawn until the next frame draws another.
  if (ReportRunning()) return;
  graph_.Clear();
  graphBehind_ = false;
  NotifyGraph();
}

bool PredictionWindowModel::DoPredictions() {
  const Status status = day_.DoPredictions();
  // A refused day is told at once, before the window shows anything else.
  ShowStatus(session_.Boxes, status);
  const bool ok = status.Ok();
  if (ok) graphBehind_ = false;
  Notify();
  NotifyGraph();
  return ok;
}

void PredictionWindowModel::ShowDayResult(const DayResult& result) {
  if (!ReportRunning()) {
    day_.ShowDay(result);
    graphBehind_ = false;
    Notify();
    NotifyGraph();
    return;
  }
  // Only a window that shows the graph has it drawn, at most as often as it paints; the first
  // day is always shown.
  const bool first = reportDays_++ == 0;
  const bool due = view_ != nullptr && view_->ReportFrameDue();
  const bool frame = view_ != nullptr && (first || due);
  day_.ShowReportDay(result, first, frame);
  if (frame) {
    graphBehind_ = false;
    Notify();
    NotifyGraph();
  } else {
    reportDay_ = result;
    graphBehind_ = true;
  }
}

void PredictionWindowModel::SetReportRunning(bool running) {
  day_.ReportRunning = running;
  if (running) {
    reportDays_ = 0;
    reportEvents_.Restart();
  } else if (graphBehind_ && view_) {
    // The report's last day, drawn at its end.
    day_.DrawDay(reportDay_);
    graphBehind_ = false;
    NotifyGraph();
  }
  Notify();
}

void PredictionWindowModel::Tell(const Status& notice) { ShowStatus(session_.Boxes, notice); }

void PredictionWindowModel::SetCancelReportVisible(bool visible) {
  CancelReportVisible = visible;
  Notify();
}

bool PredictionWindowModel::ShowReportOptions() {
  ReportOptionsModel dialog(session_.Settings, session_.Report, report_.ReportCanceled,
                            day_.PredictionDate, console_.SystemNow(), session_.Boxes);
  dialog.Load();
  if (view_) view_->ShowReportOptions(dialog);
  // Loading set the cancel request; only an accepted OK cleared it.
  return report_.ReportCanceled;
}

ReportHeaderTexts PredictionWindowModel::HeaderTexts() const {
  return MakeReportHeaderTexts(session_.Observing.Site, session_.DisplayWest, session_.Dates.DateFormatCode,
                               session_.VersionText);
}

}  // namespace velmora
