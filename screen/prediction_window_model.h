// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen as a model: the day shown, the date and limit boxes, the event grid,
// the graph as data, the pointer read-outs, the report state, and the procedures of its
// buttons, menus and form events. The Qt window (prediction_window.h) renders what this holds
// and forwards clicks, keys and pointer moves; it decides nothing.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ephemeris/datetime.h"
#include "ephemeris/textformat.h"
#include "platform/pending_events.h"
#include "prediction/daily.h"
#include "prediction/report.h"
#include "screen/graph.h"

namespace velmora {

class ConsoleControl;
class Session;
class Printer;
class ReportOptionsModel;

// How often a running report lets the window's events run: often enough that the cancel button
// answers at once, rarely enough that the report does not wait on the window system.
inline constexpr std::chrono::milliseconds kReportEventInterval{2};

inline constexpr const char* kPredictionWindowTitle = "Jupiter Radio Noise Storm Predictions";
inline constexpr const char* kViewsTitlePrefix = "Velmora Predictions  ";
inline constexpr const char* kViewsTitleSuffix = " UT";
inline constexpr const char* kNotValidDateSuffix = " is not a valid date.";

// Captions of the screen's fixed controls.
inline constexpr const char* kLBLDate = "GMT Date:";
inline constexpr const char* kCmdNow = "now";
inline constexpr const char* kCmdPredict = "Predict Events";
inline constexpr const char* kCmdNextDay = "Next Day";
inline constexpr const char* kCmdPrevious = "Previous Day";
inline constexpr const char* kLabel7 = "GMT";
inline constexpr const char* kLabel2 = "LOCAL";
inline constexpr const char* kSunStripLabel = "Sun Visiblity";
inline constexpr const char* kLabel6 = "Exclude times when Sun altitude is above:";
inline constexpr const char* kLabel9 = "Exclude times when Jupiter altitude is below:";
inline constexpr const char* kDegLabel = "deg.";
inline constexpr const char* kCmdReport = "Report";
inline constexpr const char* kCmdCancelReport = "Cancel  Report";
inline constexpr const char* kCmdCancelReportTip = "Stop the Report in Progress.";
inline constexpr const char* kCmdPredictPrint = "Print";
inline constexpr const char* kCmdExit = "Exit";
inline constexpr const char* kLabel3 = "Blue background indicates Jupiter is below the horizon.";
inline constexpr const char* kMnuOtherScreens = "OtherScreens";
inline constexpr const char* kMnuShowForThisTime = "Show Available Views for this time.";
inline constexpr const char* kMnuGridActions = "grid actions";
inline constexpr const char* kMnuAddToPlanner = "Add Selected Event to Planner";

using DateBoxKind = DateField;
enum class MouseButton { Left, Right, Middle };

// What the model tells its window. Every call is a notice; none calls back into the model,
// except ShowReportOptions, which runs the dialog's model until it unloads.
class PredictionWindowView {
 public:
  virtual ~PredictionWindowView() = default;
  // Texts, captions, visibility, the grid or the report state changed.
  virtual void Refresh() = 0;
  // The picture or the strip changed.
  virtual void GraphChanged() = 0;
  virtual void FocusPredictButton() = 0;
  virtual void HideWindow() = 0;
  // Pop-up menus at the pointer (or at the keyboard cursor).
  virtual void PopupOtherScreensMenu() = 0;
  virtual void PopupGridActionsMenu() = 0;
  // formReportOptions, modal; returns when the dialog has unloaded.
  virtual void ShowReportOptions(ReportOptionsModel& dialog) = 0;
  // Asked once for each day of a running report: whether the window shows this day (a frame).
  // A window that paints answers true a few times a second; the days between are computed and
  // written without being drawn or shown, and the last one is drawn when the report ends.
  virtual bool ReportFrameDue() { return true; }
};

// Opens and closes the screen: the window's owner. The model asks it to unload (Exit, the close
// box); the prediction mode asks it to open and close.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;
  // Loads the screen when it is not loaded, and shows it.
  virtual void OpenScreen() = 0;
  // Unloads the screen (after a running report has ended).
  virtual void CloseScreen() = 0;
  virtual bool ScreenLoaded() const = 0;
};

class PredictionWindowModel : public ReportWindow {
 public:
  // The screen reads and sets the session's observation and values, and asks the console
  // through `console`. reportFolder: where report files are written. reportClock: the steady
  // clock by which a running report lets the session's events run, at most once per
  // kReportEventInterval.
  PredictionWindowModel(Session& session, ConsoleControl& console, Printer& printer, std::string reportFolder,
                        PacedPendingEvents::Now reportClock = SteadyNow);
  PredictionWindowModel(const PredictionWindowModel&) = delete;
  PredictionWindowModel& operator=(const PredictionWindowModel&) = delete;

  // A view that comes after a report without one is shown the report's last day.
  void SetView(PredictionWindowView* view);
  PredictionWindowView* View() const { return view_; }
  void SetHost(ScreenHost* host) { host_ = host; }

  // ---- Public state of the window ----
  DateTime& PredictionDate() { return day_.PredictionDate; }
  DateTime PredictionDate() const { return day_.PredictionDate; }
  // The day the grid and graph show (the last day predicted).
  DateTime ShownDate() const { return day_.ShownDate(); }
  const std::string& ReportFileName() const { return report_.ReportFileName; }
  bool ReportCanceled() const { return report_.ReportCanceled; }
  bool ReportRunning() const { return report_.ReportRunning; }
  const EventTable& EventGrid() const { return day_.Grid; }
  const PredictionGraph& Graph() const { return graph_; }
  PredictionGraph& Graph() { return graph_; }
  DailyPrediction& Day() { return day_; }
  PredictionReport& Report() { return report_; }

  // ---- Controls ----
  std::string YearText, MonthText, DayText;
  std::string& JupiterMinimumText() { return day_.JupiterMinimumText; }
  std::string& SunMaximumText() { return day_.SunMaximumText; }
  std::string DateFormatCaption = "YYYY  MM  DD";
  std::array<DateBoxKind, 3> DateBoxOrder{DateBoxKind::Year, DateBoxKind::Month,
                                          DateBoxKind::Day};
  std::array<bool, kFlagModes> ModeLabelVisible{};
  std::string TimeAxisCaption = "GMT:";
  std::string JupiterHourAngleCaption = "Jup HA";
  std::string JupiterElevationCaption = "Jup Alt";
  std::string SunElevationCaption = "Sun Alt";
  bool CancelReportVisible = false;
  std::string WindowCaption = kPredictionWindowTitle;
  // The grid's current cell and the end of its selection (row 0 and column 0 are the titles).
  int GridRow = 1, GridCol = 1, GridRowSel = 1, GridColSel = 1;
  // The pointer's place on the graph, in seconds after 0h GMT (the keyboard moves it too).
  double PointerX = 0.0;

  // ---- Form events ----
  void Load();
  void Unload();
  bool Loaded() const { return loaded_; }
  // A close request (close box, prediction mode's "N"): false while a report runs, which is
  // then cancelled; the screen closes when the report has ended.
  bool QueryUnload();
  // A key that reached the window itself: the focus goes to the console.
  void KeyReachedWindow();
  // The window's close box.
  void CloseBoxPressed();

  // ---- Procedures and buttons ----
  bool BoxesHoldValidDate();
  void ArrangeDateBoxes();
  void PredictEvents();
  void NextDay();
  void PreviousDay();
  void ShowToday();
  void Exit();
  void StartReport();
  void CancelReport();
  void PrintPrediction();
  // The console's report: ReportStartDate..ReportEndDate, spoken messages.
  void DoReport();
  // The console's report of first..last: the range becomes ReportStartDate and ReportEndDate.
  void DoReport(DateTime first, DateTime last);
  // "Predict Events" for a day given as a value: the day goes into the boxes, as the user
  // sees it, and is predicted; a day before 1900 is refused with the boxes' message.
  void PredictDay(DateTime day);
  // Shows and predicts a day given as a value, as "Next Day" does for the day it steps to.
  void StepToDay(DateTime day);
  // The day of the date boxes (numbers rounded, rolling over); empty when it cannot be formed.
  std::optional<DateTime> BoxesDate() const;
  // Writes the year, month and day of a date into the boxes (plain decimal numbers).
  void PutDateInBoxes(DateTime d);

  // ---- Graph ----
  void GraphPointerMoved(double x);
  void GraphPressed(MouseButton button, double x);
  // Keyboard cursor on the graph: moves the pointer by whole minutes and shows the read-outs.
  void MovePointerMinutes(int minutes);
  void SetPointerMinute(int minute);
  void UpdateOtherViews();
  void ShowForThisTime() { UpdateOtherViews(); }

  // ---- Grid ----
  void GridPressed(MouseButton button, int row, int col);
  // The keyboard moved the current cell.
  void GridCellChanged(int row, int col);
  void AddToPlanner();

  // The console's report of ReportStartDate..ReportEndDate, as a request: the report
  // settings, the limits of the boxes and the header texts.
  ReportRequest MakeReportRequest() const;
  ReportHeaderTexts HeaderTexts() const;

  // ---- ReportWindow ----
  void SetPredictionDate(DateTime day) override;
  void SetDateBoxes(const std::string& year, const std::string& month,
                    const std::string& day) override;
  void ClearGraph() override;
  void ShowDayResult(const DayResult& result) override;
  void SetReportRunning(bool running) override;
  void SetCancelReportVisible(bool visible) override;
  void Tell(const Status& notice) override;

 private:
  void Notify();
  void NotifyGraph();
  void StepDays(double days);
  // The prediction of PredictionDate as "Predict Events" runs it, limits corrected after.
  void PredictShownDay();
  void LimitCorrection(std::string& box);
  void AfterReport();
  void ShowDateMessage(const std::string& text, bool exclamation);
  // The day's prediction, with the window's notices.
  bool DoPredictions();
  // The report options dialog, modal; returns the cancel request it leaves.
  bool ShowReportOptions();

  Session& session_;
  ConsoleControl& console_;
  Printer& printer_;
  PredictionGraph graph_;
  DailyPrediction day_;
  FileReportOutput reportOutput_;
  PacedPendingEvents reportEvents_;
  PredictionReport report_;
  // The report's days shown so far, and the last one while the graph does not show it yet.
  int reportDays_ = 0;
  bool graphBehind_ = false;
  DayResult reportDay_;
  PredictionWindowView* view_ = nullptr;
  ScreenHost* host_ = nullptr;
  bool loaded_ = false;
  bool unloadAfterReport_ = false;
};

}  // namespace velmora
