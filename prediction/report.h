// The prediction report: the events of every day of a date range written into one text file
// (YYYYMMDDJP.TXT, CR LF line ends, one write per day block). The report drives the
// prediction window through ReportWindow, writes through ReportOutput, speaks through Voice
// and shows its cancel message through MessageBoxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/datetime.h"
#include "ephemeris/textformat.h"
#include "prediction/daily.h"
#include "prediction/report_settings.h"
#include "platform/report_file.h"

namespace velmora {

class MessageBoxes;
class PendingEvents;
class Voice;
struct ObserverSite;

// Texts of the report header that come from the program's settings and site.
struct ReportHeaderTexts {
  DateDisplay Display;        // date display format (setting "DFormat")
  std::string LongitudeText;  // as shown after "Longitude "
  std::string LatitudeText;   // as shown after "Latitude "
  std::string DisplayWest;    // the setting itself, written after the longitude
  std::string VersionText;    // 1.0.1
};

// Header texts for a site: plain decimal degrees, the longitude west when displayWest is "W",
// else east (360 - west longitude), as the console's site label shows it.
ReportHeaderTexts MakeReportHeaderTexts(const ObserverSite& site, const std::string& displayWest,
                                        int16_t dateFormatCode, const std::string& versionText);

// What the report needs of the prediction window.
class ReportWindow {
 public:
  virtual ~ReportWindow() = default;
  virtual DateTime GetPredictionDate() const = 0;
  virtual void SetPredictionDate(DateTime day) = 0;
  // The date boxes txtYear, txtMonth, txtDay.
  virtual std::string YearText() const = 0;
  virtual std::string MonthText() const = 0;
  virtual std::string DayText() const = 0;
  virtual void SetDateBoxes(const std::string& year, const std::string& month,
                            const std::string& day) = 0;
  // The limit boxes txtJupAltMin and txtSunAltMax, as they stand.
  virtual std::string JupAltMinText() const = 0;
  virtual std::string SunAltMaxText() const = 0;
  // Clears the graph picture (before each day).
  virtual void ClearGraph() = 0;
  // The daily prediction of PredictionDate; false when it refused the day.
  virtual bool DoPredictions() = 0;
  // The event table the last DoPredictions filled, and its minute table (hour angles).
  virtual const EventTable& Grid() const = 0;
  virtual const MinuteTable& Minutes() const = 0;
  // The window's ReportRunning (the minimum-duration filter acts only while it is true).
  virtual void SetReportRunning(bool running) = 0;
  virtual void SetCancelReportVisible(bool visible) = 0;
  // Shows the report options dialog modally; returns the cancel request it leaves
  // (true: not accepted; false: the report settings hold the accepted values).
  virtual bool ShowReportOptions() = 0;
  // Header texts for this run.
  virtual ReportHeaderTexts HeaderTexts() const = 0;
};


enum class ReportOutcome {
  Finished,    // "End of Report" written and the file closed
  Canceled,    // stopped by the cancel button: no "End of Report" 
  Failed,      // the file could not be created or written: not finished
  NotStarted,  // the options dialog was not accepted, or a report is already running
};

// The report file's name for its first day: YYYYMMDDJP.TXT.
std::string ReportFileNameFor(DateTime firstDay);

// Text lines of a report.
inline constexpr const char* kReportTitle = "JUPITER EVENT PREDICTIONS";
inline constexpr const char* kReportEnd = "End of Report";
inline constexpr const char* kReportUnderline = "_______________________________";

// The header block's seven writes, in order (each is written followed by CR LF).
std::vector<std::string> ReportHeaderLines(const ReportSettings& settings,
                                           const ReportHeaderTexts& texts,
                                           const std::string& jupAltMinText,
                                           const std::string& sunAltMaxText);

// One day block for the event table just computed (written when it holds a ":").
// `rowDone` runs once per grid row (the place where pending events are let run).
std::string BuildDayBlock(const EventTable& grid, const MinuteTable& minutes,
                          const ReportSettings& settings, const std::string& yearText,
                          const std::string& monthText, const std::string& dayText,
                          const std::function<void()>& rowDone = {});

class PredictionReport {
 public:
  PredictionReport(ReportWindow& window, ReportSettings& settings, ReportOutput& output,
                   Voice& voice, MessageBoxes& boxes, PendingEvents& pending);

  // Folder the file is created in, and the program's folder: ReportFileName carries the
  // folder only when the two differ.
  std::string ReportFolder = ".";
  std::string ProgramFolder = ".";

  std::string ReportFileName;  // the file of the last report started; empty until then
  bool ReportCanceled = false;  // cancel request
  bool ReportRunning = false;

  // The console's report: the range in ReportStartDate..ReportEndDate, header always, spoken
  // start and closing messages.
  ReportOutcome DoReport();
  // The report button: the options dialog first, header by ReportHeader, nothing spoken
  // except an error.
  ReportOutcome CmdReport_Click();
  // The cancel button: the running report stops at the start of the next day.
  void CmdCancelReport_Click() { ReportCanceled = true; }

  // Full path of the last report's file.
  std::string ReportPath() const;
  // Description of the last failure ("" when none).
  const std::string& LastError() const { return lastError_; }
  // Where the text of the last report was kept when it was cancelled or failed: the full
  // path, and the name as told to the user (like ReportFileName); empty when none was kept.
  const std::string& PartialPath() const { return partialPath_; }
  std::string PartialFileName() const;

 private:
  ReportOutcome Run(bool speak, bool header);
  void StartFileName();
  // Notes the failure (spoken at the end of the run: "There was an error trying to save
  // ..."); returns false.
  bool Fail(int errorNumber);
  bool Fail(const std::string& description);

  ReportWindow& window_;
  ReportSettings& settings_;
  ReportOutput& output_;
  Voice& voice_;
  MessageBoxes& boxes_;
  PendingEvents& pending_;
  std::string fileName_;  // bare file name of this run
  std::string lastError_;
  std::string partialPath_;
};

// A ReportWindow over a DailyPrediction, with date boxes and a cancel button of its own:
// the command line's window, and the tests'.
class DailyPredictionWindow : public ReportWindow {
 public:
  DailyPredictionWindow(DailyPrediction& day, ReportHeaderTexts header)
      : day_(day), header_(std::move(header)) {}

  std::string txtYear, txtMonth, txtDay;
  bool CancelReportVisible = false;
  int GraphClears = 0;
  // The options dialog: returns ReportCanceled as the dialog leaves it (default: accepted).
  std::function<bool()> OnShowReportOptions;
  // Runs after each DoPredictions (tests press cancel here).
  std::function<void()> AfterPrediction;

  DateTime GetPredictionDate() const override { return day_.PredictionDate; }
  void SetPredictionDate(DateTime d) override { day_.PredictionDate = d; }
  std::string YearText() const override { return txtYear; }
  std::string MonthText() const override { return txtMonth; }
  std::string DayText() const override { return txtDay; }
  void SetDateBoxes(const std::string& y, const std::string& m, const std::string& d) override {
    txtYear = y;
    txtMonth = m;
    txtDay = d;
  }
  std::string JupAltMinText() const override { return day_.txtJupAltMin; }
  std::string SunAltMaxText() const override { return day_.txtSunAltMax; }
  void ClearGraph() override { ++GraphClears; }
  bool DoPredictions() override {
    const bool ok = day_.DoPredictions();
    if (AfterPrediction) AfterPrediction();
    return ok;
  }
  const EventTable& Grid() const override { return day_.Grid; }
  const MinuteTable& Minutes() const override { return day_.Minutes(); }
  void SetReportRunning(bool running) override { day_.ReportRunning = running; }
  void SetCancelReportVisible(bool visible) override { CancelReportVisible = visible; }
  bool ShowReportOptions() override { return OnShowReportOptions ? OnShowReportOptions() : false; }
  ReportHeaderTexts HeaderTexts() const override { return header_; }

 private:
  DailyPrediction& day_;
  ReportHeaderTexts header_;
};

}  // namespace velmora
