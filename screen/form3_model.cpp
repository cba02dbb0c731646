// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/form3_model.h"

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

// Empty when the rounded number lies outside kBoxMin..kBoxMax; callers take that as a date that
// cannot be formed. A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
std::optional<long long> BoxNumber(const std::string& text) {
  return RoundHalfEven(ReadNumber(text), kBoxMin, kBoxMax);
}

}  // namespace

Form3Model::Form3Model(Session& session, ConsoleControl& console, Printer& printer,
                       std::string reportFolder)
    : session_(session),
      console_(console),
      printer_(printer),
      day_(session.Observing.engine, session.Modes, session.Minutes, session.Flags, session.Report,
           session.Settings, graph_),
      reportEvents_(session.Pending, kReportEventInterval),
      report_(
          *this,
          [this](DateTime day, const DayLimits& limits) {
            return Predict(day_.Context(), day, limits);
          },
          reportOutput_, session.SpeechVoice, reportEvents_) {
  report_.ProgramFolder = session.ProgramFolder;
  report_.ReportFolder = reportFolder.empty() ? session.ProgramFolder : std::move(reportFolder);
}

void Form3Model::SetView(Form3View* view) {
  view_ = view;
  if (view_ && graphBehind_ && !ReportRunning()) {
    day_.DrawDay(reportDay_);
    graphBehind_ = false;
  }
}

// Without a view, as in a headless run, the state still changes and the notice is dropped.
void Form3Model::Notify() {
  if (view_) view_->Refresh();
}

void Form3Model::NotifyGraph() {
  if (view_) view_->GraphChanged();
}

// ---------------------------------------------------------------- form events

void Form3Model::Form_Load() {
  Session& p = session_;
  // 1. The console's clock stops (its window starts it again when activated in real time).
  console_.SetTimerEnabled(false);
  // 2. One legend label per predicted mode.
  LBLModeVisible.fill(false);
  for (int i = 0; i < p.Modes.PredictedModeCount(); ++i) LBLModeVisible[static_cast<size_t>(i)] = true;
  // 3.
  p.Report.ReportIncludeHA = p.Settings.Number(keys::ReportIncludeHA) == 1.0;
  // 4.
  p.Observing.engine.SaveMoment();
  // 5. The console's moment, live or fixed.
  day_.PredictionDate = p.Observing.ShownMoment();
  PutDateInBoxes(day_.PredictionDate);
  // 6.
  ArrangeDateBoxes();
  graph_.WaitVisible = false;
  graph_.Clear();
  // 7.
  day_.txtJupAltMin = p.Settings.Text(keys::ReportJupAltMin);
  day_.txtSunAltMax = p.Settings.Text(keys::ReportSunAltMax);
  WindowCaption = kForm3Title;
  GridRow = GridCol = GridRowSel = GridColSel = 1;
  loaded_ = true;
  unloadAfterReport_ = false;
  // 8.
  DoPredictions();
}

void Form3Model::Form_Unload() {
  if (!loaded_) return;
  loaded_ = false;
  if (!session_.Closing) session_.Observing.engine.RestoreMoment();
}

bool Form3Model::QueryUnload() {
  if (!ReportRunning()) return true;
  // The report stops at the start of its next day; the screen closes after it.
  report_.CmdCancelReport_Click();
  unloadAfterReport_ = true;
  return false;
}

void Form3Model::Form_Close() {
  // The host is not asked twice: its CloseScreen does the QueryUnload test itself, as
  // HeadlessScreen shows. Without a host the test is made here.
  if (host_) {
    host_->CloseScreen();
  } else if (QueryUnload()) {
    Form_Unload();
  }
}

void Form3Model::Form_KeyPress() { console_.ReturnFocusToMainWindow(); }

// ---------------------------------------------------------------- dates

void Form3Model::PutDateInBoxes(DateTime d) {
  const auto parts = d.Parts();
  // A date without calendar parts leaves the boxes as they are.
  if (!parts) return;
  txtYear = PlainNumber(parts->year);
  txtMonth = PlainNumber(parts->month);
  txtDay = PlainNumber(parts->day);
  Notify();
}

void Form3Model::ArrangeDateBoxes() {
  const auto layout = DateBoxLayoutFor(session_.Dates.DateFormatCode);
  if (!layout) return;  // any other code leaves caption and boxes unchanged
  LBLDateFormat = layout->label;
  DateBoxOrder = layout->order;
  Notify();
}

// Shows no message and applies no 1900 limit, unlike ChkValidDate, so it can be asked without
// disturbing the user.
std::optional<DateTime> Form3Model::BoxesDate() const {
  const auto y = BoxNumber(txtYear), m = BoxNumber(txtMonth), d = BoxNumber(txtDay);
  if (!y || !m || !d) return std::nullopt;
  return DateTime::FromDate(*y, *m, *d);
}

void Form3Model::ShowDateMessage(const std::string& text, bool exclamation) {
  session_.Boxes.Show(text, kSettingsApplication,
                      exclamation ? MessageIcon::Exclamation : MessageIcon::None);
}

// PredictionDate changes only on success; after a refusal it still holds the earlier day, which
// StepDays relies on. Year 1899 with month 13 is refused, although it would roll over into 1900.
bool Form3Model::ChkValidDate() {
  const auto y = BoxNumber(txtYear), m = BoxNumber(txtMonth), d = BoxNumber(txtDay);
  // The year test uses the number typed, before any roll-over.
  if (y && *y < kFirstPermittedYear) {
    ShowDateMessage(kDatePriorTo1900Text, false);
    return false;
  }
  // A year of 40000 is beyond kBoxMax, so y is empty, the 1900 test above is passed over and the
  // message below is the one shown.
  std::optional<DateTime> date;
  if (y && m && d) date = DateTime::FromDate(*y, *m, *d);
  if (!date) {
    // Numbers beyond whole 16-bit values, or a date past the calendar's end (year 9999).
    std::string typed;
    // The typed texts are joined in the order the boxes are shown: with month, day, year and the
    // entries 99999, 5, 2024 the message starts with 99999. An empty first box adds no leading
    // separator.
    for (DateBoxKind box : DateBoxOrder) {
      if (!typed.empty()) typed += kDateSeparator;
      typed += Trim(box == DateBoxKind::Year ? txtYear : box == DateBoxKind::Month ? txtMonth : txtDay);
    }
    ShowDateMessage(typed + kNotValidDateSuffix, true);
    return false;
  }
  day_.PredictionDate = *date;
  return true;
}

// ---------------------------------------------------------------- buttons

void Form3Model::LimitCorrection(std::string& box) {
  // 95 becomes 90 and -100 becomes -90. A value within the limits, both ends included, keeps the
  // text exactly as typed.
  const double v = ReadNumber(box);
  if (v < kLimitLow) {
    box = "-90";
  } else if (v > kLimitHigh) {
    box = "90";
  }
}

void Form3Model::CmdPredict_Click() {
  if (ReportRunning()) return;
  if (!ChkValidDate()) return;
  PredictShownDay();
}

void Form3Model::PredictDay(DateTime day) {
  if (ReportRunning()) return;
  // Rebuilding the date from its parts drops the time of day, so PredictionDate matches what the
  // boxes can show.
  const auto parts = day.Parts();
  const auto date = parts ? DateTime::FromDate(parts->year, parts->month, parts->day) : std::nullopt;
  if (!date) {
    // Past the calendar's end: the boxes keep the day they hold, and that day is predicted.
    CmdPredict_Click();
    return;
  }
  // The boxes are filled before the year test, so a refused day can be seen beside its message
  // while PredictionDate keeps the earlier one.
  PutDateInBoxes(*date);
  if (parts->year < kFirstPermittedYear) {
    ShowDateMessage(kDatePriorTo1900Text, false);
    return;
  }
  day_.PredictionDate = *date;
  PredictShownDay();
}

void Form3Model::StepToDay(DateTime day) {
  if (ReportRunning()) return;
  ClearGraph();
  // A day without calendar parts is passed over, and the day already held is predicted again.
  if (day.Parts()) {
    day_.PredictionDate = day;
    PutDateInBoxes(day);
  }
  DoPredictions();
}

void Form3Model::PredictShownDay() {
  ClearGraph();
  DoPredictions();
  // The prediction used the typed limits; the corrected texts count from the next one.
  LimitCorrection(day_.txtJupAltMin);
  LimitCorrection(day_.txtSunAltMax);
  Notify();
}

void Form3Model::StepDays(double days) {
  if (ReportRunning()) return;
  ClearGraph();
  // A valid entry becomes the day to step from; one before 1900 leaves the previous day.
  ChkValidDate();
  // With 10 March held and the year 1850 typed, the message appears and "Next Day" then goes to 11
  // March of the day held, not of the year typed.
  const DateTime next = day_.PredictionDate.AddDays(days);
  if (next.Parts()) {
    day_.PredictionDate = next;
    PutDateInBoxes(next);
  }
  DoPredictions();
}

void Form3Model::CmdNextDay_Click() { StepDays(1); }
void Form3Model::CmdPrevious_Click() { StepDays(-1); }

void Form3Model::cmdNow_Click() {
  if (ReportRunning()) return;
  day_.PredictionDate = console_.SystemNowGmt();
  PutDateInBoxes(day_.PredictionDate);
  if (view_) view_->FocusPredictButton();
  CmdPredict_Click();
}

void Form3Model::CmdExit_Click() {
  if (ReportRunning()) return;
  if (view_) view_->HideWindow();
  console_.ReturnFocusToMainWindow();
  if (host_) {
    host_->CloseScreen();
  } else {
    Form_Unload();
  }
}

void Form3Model::AfterReport() {
  Notify();
  NotifyGraph();
  if (!unloadAfterReport_) return;
  // Cleared before the screen closes, so the request is used up once.
  unloadAfterReport_ = false;
  if (host_) {
    host_->CloseScreen();
  } else {
    Form_Unload();
  }
}

void Form3Model::CmdReport_Click() {
  if (ReportRunning()) return;
  // 1. The day the window shows, from its date boxes: the dialog's default start.
  if (const auto day = BoxesDate()) day_.PredictionDate = *day;
  // 2. The options dialog; only an accepted OK clears the cancel request.
  report_.ReportCanceled = ShowReportOptions();
  if (report_.ReportCanceled) {
    SetReportRunning(false);
  } else {
    report_.WriteReport(MakeReportRequest());
  }
  AfterReport();
}

void Form3Model::DoReport() {
  if (ReportRunning()) return;
  report_.DoReport(MakeReportRequest());
  AfterReport();
}

void Form3Model::DoReport(DateTime first, DateTime last) {
  if (ReportRunning()) return;
  session_.Report.ReportStartDate = first;
  session_.Report.ReportEndDate = last;
  DoReport();
}

ReportRequest Form3Model::MakeReportRequest() const {
  const ReportSettings& options = session_.Report;
  ReportRequest request;
  request.First = options.ReportStartDate;
  request.Last = options.ReportEndDate;
  request.Options = options;
  const DayLimits limits = day_.LimitsOfBoxes();
  request.JupAltMin = limits.JupAltMin;
  request.SunAltMax = limits.SunAltMax;
  request.JupAltMinText = day_.txtJupAltMin;
  request.SunAltMaxText = day_.txtSunAltMax;
  request.Header = HeaderTexts();
  return request;
}

void Form3Model::CmdCancelReport_Click() { report_.CmdCancelReport_Click(); }

void Form3Model::CmdPredictPrint_Click() {
  if (ReportRunning()) return;
  const ReportHeaderTexts site = HeaderTexts();
  DateDisplay display = session_.Dates;
  // The page carries the day of the table printed (after a report PredictionDate is
  // already on the following day).
  const PrintoutTexts texts{DateText(day_.ShownDate(), display), site.LongitudeText,
                            site.DisplayWest,  site.LatitudeText,
                            day_.txtJupAltMin, day_.txtSunAltMax,
                            session_.VersionText};
  if (!PrintPredictionPage(printer_, session_.Pending, texts, day_.Grid)) return;
  // Reading the cells left the grid on its last cell.
  GridRow = GridRowSel = day_.Grid.Rows() - 1;
  GridCol = GridColSel = EventTable::kColumns - 1;
  Notify();
}

// ---------------------------------------------------------------- graph

void Form3Model::Picture1_MouseMove(double x) {
  PointerX = x;
  const PointerReadOut r = ReadOutAt(session_.Minutes, x);
  LBLTime = r.LBLTime;
  LBLJupHA = r.LBLJupHA;
  LBLJupAlt = r.LBLJupAlt;
  LBLSunAlt = r.LBLSunAlt;
  Notify();
}

void Form3Model::SetPointerMinute(int minute) {
  // The day's minutes, 00:00 to 23:59: 24:00 would read as the next day's 00:00.
  if (minute < 0) minute = 0;
  if (minute > kMinutesPerDay - 1) minute = kMinutesPerDay - 1;
  Picture1_MouseMove(static_cast<double>(minute * kSecondsPerMinute));
}

void Form3Model::MovePointerMinutes(int minutes) {
  // Starts from the whole minute under the pointer, so a place the mouse left between two minutes
  // is brought to a minute by the first key.
  SetPointerMinute(PointerMinute(PointerX) + minutes);
}

void Form3Model::Picture1_MouseDown(MouseButton button, double x) {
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

void Form3Model::UpdateOtherViews() {
  session_.Observing.HandOver(day_.PredictionDate);
  console_.SwitchToFixedTime();
}

// ---------------------------------------------------------------- grid

void Form3Model::Grid1_MouseDown(MouseButton button, int row, int col) {
  if (ReportRunning()) return;
  GridRow = GridRowSel = row;
  GridCol = GridColSel = col;
  // The column comes first: a press on row 2, column 3 shows 3 and then 2.
  WindowCaption = PlainNumber(GridColSel) + "    " + PlainNumber(GridRowSel);
  Notify();
  const std::string& cell = day_.Grid.Cell(GridRow, GridCol);
  // The menu belongs to cells that hold an event time; titles, empty cells and kNoEventText get
  // none.
  if (button == MouseButton::Right && GridColSel >= 1 && GridRowSel >= 1 && cell != kNoEventText &&
      !cell.empty()) {
    if (view_) view_->PopupGridActionsMenu();
  }
}

void Form3Model::Grid1_CurrentCellChanged(int row, int col) {
  // No notice is sent, because the move came from the window's grid, which already shows it.
  GridRow = GridRowSel = row;
  GridCol = GridColSel = col;
}

void Form3Model::mnuAddToPlanner_Click() {
  if (GridColSel >= 1 && GridRowSel >= 1) {
    WindowCaption = day_.Grid.Cell(GridRow, GridCol);
    Notify();
  }
}

// ---------------------------------------------------------------- the report's window

void Form3Model::SetPredictionDate(DateTime day) { day_.PredictionDate = day; }

void Form3Model::SetDateBoxes(const std::string& year, const std::string& month,
                              const std::string& day) {
  txtYear = year;
  txtMonth = month;
  txtDay = day;
  // A running report's boxes are shown with its day's frame.
  if (!ReportRunning()) Notify();
}

void Form3Model::ClearGraph() {
  // A running report's graph keeps the last day drawn until the next frame draws another.
  if (ReportRunning()) return;
  graph_.Clear();
  graphBehind_ = false;
  NotifyGraph();
}

bool Form3Model::DoPredictions() {
  const Status status = day_.DoPredictions();
  // A refused day is told at once, before the window shows anything else.
  ShowStatus(session_.Boxes, status);
  const bool ok = status.Ok();
  if (ok) graphBehind_ = false;
  Notify();
  NotifyGraph();
  return ok;
}

void Form3Model::ShowDayResult(const DayResult& result) {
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

void Form3Model::SetReportRunning(bool running) {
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

void Form3Model::Tell(const Status& notice) { ShowStatus(session_.Boxes, notice); }

void Form3Model::SetCancelReportVisible(bool visible) {
  CmdCancelReportVisible = visible;
  Notify();
}

bool Form3Model::ShowReportOptions() {
  ReportOptionsModel dialog(session_.Settings, session_.Report, report_.ReportCanceled,
                            day_.PredictionDate, console_.SystemNow(), session_.Boxes);
  dialog.Form_Load();
  if (view_) view_->ShowReportOptions(dialog);
  // Loading set the cancel request; only an accepted OK cleared it.
  return report_.ReportCanceled;
}

ReportHeaderTexts Form3Model::HeaderTexts() const {
  return MakeReportHeaderTexts(session_.Observing.Site, session_.DisplayWest, session_.Dates.DateFormatCode,
                               session_.VersionText);
}

}  // namespace velmora
