// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction report: the events of every day of a date range written into one text file
// (YYYYMMDDJP.TXT, CR LF line ends, one write per day block). The report drives the
// prediction window through ReportWindow (which also shows its notices: a cancel, a day
// before 1900), writes through ReportOutput and speaks through Voice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/datetime.h"
#include "ephemeris/textformat.h"
#include "errors/status.h"
#include "prediction/daily.h"
#include "prediction/report_settings.h"
#include "platform/report_file.h"

namespace velmora {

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
  // "precise" when the report was computed on the precise sky (written after the version);
  // empty under the classic model, whose header stays as it always was.
  std::string SkyModelText;
};

// Header texts for a site: plain decimal degrees, the longitude west when displayWest is "W",
// else east (the negated west longitude), as the console's site label shows it.
ReportHeaderTexts MakeReportHeaderTexts(const ObserverSite& site, const std::string& displayWest,
                                        int16_t dateFormatCode, const std::string& versionText);

// What the report tells the prediction window while it runs: the day it shows, the day's
// prediction, and the state of the cancel button.
class ReportWindow {
 public:
  virtual ~ReportWindow() = default;
  virtual void SetPredictionDate(DateTime day) = 0;
  // The date boxes (year, month, day).
  virtual void SetDateBoxes(const std::string& year, const std::string& month,
                            const std::string& day) = 0;
  // Clears the graph picture (before each day).
  virtual void ClearGraph() = 0;
  // The day just predicted, shown as the window shows a prediction of its own.
  virtual void ShowDayResult(const DayResult& result) = 0;
  // The window's ReportRunning.
  virtual void SetReportRunning(bool running) = 0;
  virtual void SetCancelReportVisible(bool visible) = 0;
  // A notice the user is to see at this point of the run, before it goes on: the report
  // cancelled (ReportCanceled, with the name of the part kept), a day before 1900 refused
  // (DateBefore1900). The window shows it as a box, and returns once it is dismissed.
  virtual void Tell(const Status& notice) = 0;
};

// The daily prediction the report runs for each day of its range.
using DayPredictor =
    std::function<std::optional<DayResult>(DateTime day, const DayLimits& limits)>;

// One report: its range, its options and the limits its days are predicted with.
struct ReportRequest {
  DateTime First;          // first day, whole day, inclusive
  DateTime Last;           // last day, whole day, inclusive
  ReportSettings Options;  // filters, header, hour angles, minimum duration (its dates unused)
  float JupAltMin = 0.0f;  // degrees: minutes with Jupiter below are excluded
  float SunAltMax = 0.0f;  // degrees: minutes with the Sun above are excluded
  // The limits' texts as their boxes show them, for the header.
  std::string JupAltMinText = "0";
  std::string SunAltMaxText = "0";
  ReportHeaderTexts Header;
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
// ioRelated[m] tells whether the mode of row m is Io-related (what ReportIoOnly keeps).
// `rowDone` runs once per grid row (the place where pending events are let run).
std::string BuildDayBlock(const EventTable& grid, const std::array<bool, kFlagModes + 1>& ioRelated,
                          const MinuteTable& minutes,
                          const ReportSettings& settings, const std::string& yearText,
                          const std::string& monthText, const std::string& dayText,
                          const std::function<void()>& rowDone = {});

class PredictionReport {
 public:
  PredictionReport(ReportWindow& window, DayPredictor predict, ReportOutput& output, Voice& voice,
                   PendingEvents& pending);

  // Folder the file is created in, and the program's folder: ReportFileName carries the
  // folder only when the two differ.
  std::string ReportFolder = ".";
  std::string ProgramFolder = ".";

  std::string ReportFileName;  // the file of the last report started; empty until then
  bool ReportCanceled = false;  // cancel request
  bool ReportRunning = false;

  // How a report run ends (also held as LastStatus()):
  //   Ok               "End of Report" written and the file in place under its name;
  //   ReportCanceled   stopped by the cancel button, no "End of Report": the notice the window
  //                    was told ("Report ... Canceled by User."), the file its full path;
  //   ReportNotSaved   the file could not be created, written or kept, or a day was refused:
  //                    the cause as told after "There was an error trying to save ...", its
  //                    run-time error number when it has one, the file its full path;
  //   ReportNotStarted a report is already running (that run goes on, LastStatus() untouched).
  // The console's report: header always, spoken start and closing messages; an earlier cancel
  // request is cleared first.
  Status DoReport(const ReportRequest& request);
  // The report button's run once its options dialog was accepted: header by the options'
  // ReportHeader, nothing spoken except an error.
  Status WriteReport(const ReportRequest& request);
  // The cancel button: the running report stops at the start of the next day.
  void CancelReport() { ReportCanceled = true; }

  // Full path of the last report's file.
  std::string ReportPath() const;
  // How the last report run ended (Ok until one has run).
  const Status& LastStatus() const { return lastStatus_; }
  // Where the text of the last report was kept when it was cancelled or failed: the full
  // path, and the name as told to the user (like ReportFileName); empty when none was kept.
  const std::string& PartialPath() const { return partialPath_; }
  std::string PartialFileName() const;

 private:
  Status Run(const ReportRequest& request, bool speak, bool header);
  void StartFileName(DateTime firstDay);
  // Notes the failure as the run's status (its cause is spoken at the end of the run: "There
  // was an error trying to save ..."); returns false. The cause is the run-time error's text,
  // or `description` when one is given.
  bool Fail(int errorNumber, const std::string& description = {});
  bool Fail(const std::string& description);

  ReportWindow& window_;
  DayPredictor predict_;
  ReportOutput& output_;
  Voice& voice_;
  PendingEvents& pending_;
  std::string fileName_;  // bare file name of this run
  Status lastStatus_;
  std::string partialPath_;
};

// A ReportWindow that shows nothing and drops its notices (a window of its own that shows
// some of it derives from it).
class NoReportWindow : public ReportWindow {
 public:
  void Tell(const Status&) override {}
  void SetPredictionDate(DateTime) override {}
  void SetDateBoxes(const std::string&, const std::string&, const std::string&) override {}
  void ClearGraph() override {}
  void ShowDayResult(const DayResult&) override {}
  void SetReportRunning(bool) override {}
  void SetCancelReportVisible(bool) override {}
};

}  // namespace velmora
