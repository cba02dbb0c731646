// SPDX-License-Identifier: GPL-3.0-or-later
// The daily prediction: for one GMT day, the minutes in which each mode's window is met,
// less those in which Jupiter is too low or the Sun too high, turned into at most three
// begin/end pairs per mode in the day's event table. The drawing of the day graph goes
// through PredictionDrawing, which the prediction window implements.
#pragma once

#include <optional>

#include <array>
#include <string>
#include <vector>

#include "ephemeris/datetime.h"
#include "errors/status.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "prediction/report_settings.h"

namespace velmora {

class Engine;
class SettingsStore;

// The text cells of the prediction grid: 7 columns, row 0 and column 0 fixed (titles).
// Row 0: "", "Begin", " End", "Begin", " End", "Begin", " End". Row m: the name of mode m,
// then up to three begin/end pairs "hh:mm", or "NONE" in column 1; cells without an event
// are empty.
class EventTable {
 public:
  static constexpr int kColumns = 7;
  using Row = std::array<std::string, kColumns>;

  EventTable() : rows_(1) {}

  int Rows() const { return static_cast<int>(rows_.size()); }
  // Sets the row count (at least 1); rows that stay keep their cells, new rows are empty.
  void SetRows(int count);
  // The cell's text; the empty text outside the table.
  const std::string& Cell(int row, int column) const;
  // Writes a cell; a cell outside the table is ignored.
  void SetCell(int row, int column, const std::string& text);
  const std::vector<Row>& AllRows() const { return rows_; }

  friend bool operator==(const EventTable&, const EventTable&) = default;

 private:
  std::vector<Row> rows_;
};

// Titles of row 0, columns 0..6.
extern const EventTable::Row kEventTableTitles;
// Text of a mode row without any event.
inline constexpr const char* kNoEventText = "NONE";
// Text of the wait label while a day is computed.
inline constexpr const char* kWaitText = "Calculating Please Wait....";
// Message when the prediction date is before 1900.
inline constexpr const char* kDatePriorTo1900Text = "Dates Prior to 1900 are not permitted.";
// Message when the prediction date is not a calendar date.
inline constexpr const char* kDateNotValidText = "The day is not a valid date.";

// Why a day is not predicted: DateBefore1900 (kDatePriorTo1900Text), DateNotValid for a moment
// that is no calendar date; Ok for a day that is predicted.
Status DayRefusal(DateTime day);

// The drawing steps of the daily prediction, in the order DoPredictions calls them.
class PredictionDrawing {
 public:
  virtual ~PredictionDrawing() = default;
  // Clear the graph picture and show the wait label.
  virtual void ClearGraphAndShowWait() = 0;
  // Background coloured by Jupiter's altitude per minute, then the 20-minute and hour ticks.
  virtual void DrawBackgroundAndTicks(const MinuteTable& minutes) = 0;
  // One bar row per mode slot wherever its flag is not 0 (1 or -1).
  virtual void DrawModeBars(const ActivityFlags& flags) = 0;
  // Caption of legend label index (0..5) = the name of mode index + 1.
  virtual void SetLegendCaption(int index, const std::string& name) = 0;
  // HourBar: the GMT and local hour bands (local = GMT hour + tzOffset hours east).
  virtual void DrawHourBands(double tzOffset) = 0;
  // SunAltBar's drawing: the Sun visibility strip.
  virtual void DrawSunStrip(const MinuteTable& minutes) = 0;
  // End of the prediction: hide the wait label, drawing style back to solid lines.
  virtual void HideWaitAndSolidLines() = 0;
};

// Draws nothing (the command line).
class NoPredictionDrawing : public PredictionDrawing {
 public:
  void ClearGraphAndShowWait() override {}
  void DrawBackgroundAndTicks(const MinuteTable&) override {}
  void DrawModeBars(const ActivityFlags&) override {}
  void SetLegendCaption(int, const std::string&) override {}
  void DrawHourBands(double) override {}
  void DrawSunStrip(const MinuteTable&) override {}
  void HideWaitAndSolidLines() override {}
};

// Flags of minutes 1..1440 for the predicted modes: 1 = window met and not excluded,
// 0 = not met, -1 = met but Jupiter below jupAltMin or the Sun above sunAltMax. While a
// report runs (reportRunning) and reportMinDuration > 0, runs of 1 shorter than
// reportMinDuration minutes become 0 (a run is cut at minute 1440).
void ComputeReportEvents(const MinuteTable& minutes, const ModeTable& modes, float jupAltMin,
                         float sunAltMax, bool reportRunning, float reportMinDuration,
                         ActivityFlags& flags);

// Writes the events of mode m (1..kFlagModes) from its flags into row `row` of the table,
// columns 1..6: at most three begin/end pairs, or "NONE".
void ExtractEvents(const ActivityFlags& flags, int m, EventTable& table, int row);

// What a day's prediction computes with: the engine whose sky state the minute table is
// computed on (its Moment is left as found; its other sky quantities stay as computed for the
// day, as the console expects after a prediction) and the modes to predict.
struct PredictionContext {
  Engine& engine;
  const ModeTable& modes;
};

// The limits a day's prediction applies.
struct DayLimits {
  float JupAltMin = 0.0f;          // degrees: minutes with Jupiter below are excluded
  float SunAltMax = 0.0f;          // degrees: minutes with the Sun above are excluded
  bool ReportRunning = false;      // the minimum-duration filter acts only during a report
  float ReportMinDuration = 0.0f;  // minutes; 0 = no filter
};

// A day's prediction: its minute table, the flags of its minutes and its event table.
struct DayResult {
  DateTime Day;  // the date predicted (0h)
  MinuteTable Minutes;
  ActivityFlags Flags;
  EventTable Grid;
  // IoRelated[m]: the mode of grid row m is Io-related (IsIoRelated); [0], the title row, false.
  std::array<bool, kFlagModes + 1> IoRelated{};
};

// The leading number of a limit text as a single; 0 when it has none or it does not fit.
float LimitValue(const std::string& text);
// A limit as its box shows it after a prediction: read back from its plain text (up to seven
// significant digits).
float LimitAsShown(float limit);

// The predicted events of the date of `day`, derived from the minute table and flags of that
// date. Empty (nothing computed) when DayRefusal refuses the day (before 1900, or no calendar
// date); a caller that tells the user why asks DayRefusal.
std::optional<DayResult> Predict(const PredictionContext& ctx, DateTime day,
                                 const DayLimits& limits);

// One day's prediction as the prediction window runs it. The window's state that the
// computing steps read and write is held here; the window shows it.
class DailyPrediction {
 public:
  DailyPrediction(Engine& engine, const ModeTable& modes, MinuteTable& minutes,
                  ActivityFlags& flags, const ReportSettings& report, SettingsStore& settings,
                  PredictionDrawing& drawing);

  DateTime PredictionDate;            // the day predicted (only its date counts)
  std::string JupiterMinimumText = "0";     // text of the Jupiter altitude limit box
  std::string SunMaximumText = "0";     // text of the Sun altitude limit box
  float JupAltMin = 0.0f;             // degrees: minutes with Jupiter below are excluded
  float SunAltMax = 0.0f;             // degrees: minutes with the Sun above are excluded
  bool ReportRunning = false;         // true only while a report is written
  EventTable Grid;                    // the day's event table
  // The day the event table and graph show: that of the last prediction made. It differs
  // from PredictionDate after a report, which leaves PredictionDate on the following day.
  std::optional<DateTime> PredictedDate;
  // PredictedDate, or PredictionDate before the first prediction.
  DateTime ShownDate() const { return PredictedDate ? *PredictedDate : PredictionDate; }

  // The day of PredictionDate: minute table, flags, limits and their settings, the event
  // table and the graph. Leaves the engine's Moment as it found it. Returns DayRefusal's status
  // (and changes nothing) when the date is before 1900 or cannot be decomposed: the window
  // shows it.
  Status DoPredictions();
  // The limits of the boxes' texts and the report state, as the next prediction applies them.
  DayLimits LimitsOfBoxes() const;
  // Shows a day predicted elsewhere (a report's day) as DoPredictions shows its own: the
  // shared minute table and flags, the limits' round trip through the settings store, the
  // event table and the graph.
  void ShowDay(const DayResult& result);
  // A day of a running report shown as ShowDay shows it, the graph drawn only when `draw`. The
  // limits go through the settings store on the report's first day only: the report does not
  // change them while it runs, so on the days after it their texts take the same round trip
  // without the store (read back from their plain text).
  void ShowReportDay(const DayResult& result, bool firstDay, bool draw);
  // Draws a day shown earlier without its drawing (the last of a report's days, at its end).
  void DrawDay(const DayResult& result);
  // The shared prediction context: the window's engine and modes.
  PredictionContext Context() { return {engine_, modes_}; }

  // Swaps the drawing (the window plugs in its graph).
  void SetDrawing(PredictionDrawing& drawing) { drawing_ = &drawing; }

  const ModeTable& Modes() const { return modes_; }
  const MinuteTable& Minutes() const { return minutes_; }
  const ActivityFlags& Flags() const { return flags_; }
  Engine& engine() { return engine_; }
  SettingsStore& settings() { return settings_; }

 private:
  Engine& engine_;
  const ModeTable& modes_;
  MinuteTable& minutes_;
  ActivityFlags& flags_;
  const ReportSettings& report_;
  SettingsStore& settings_;
  PredictionDrawing* drawing_;

  // The limits of the boxes, stored in the settings when they changed.
  void StoreLimits();
  // After the computation: the tables, the graph and the limits read back.
  void Show(const DayResult& result);
  // The tables the window shows: the shared minute table and flags, and the event table.
  void ShowTables(const DayResult& result);
  // The graph of a day: its background and ticks, bars, legend, hour bands and Sun strip.
  void DrawTables(const DayResult& result);
  // The limits read back from the settings store into the boxes.
  void ReadLimitsBack();
};

}  // namespace velmora
