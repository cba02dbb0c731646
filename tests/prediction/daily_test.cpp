// SPDX-License-Identifier: GPL-3.0-or-later
// The daily prediction: altitude rule, minimum duration, event extraction, the event table and
// the steps of DoPredictions.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ephemeris/engine.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "prediction/daily.h"
#include "literal_prediction.h"
#include "recording_drawing.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"

namespace velmora {
namespace {

using Range = std::pair<int, int>;  // minutes, inclusive

// Minute table for one mode whose window (CML exactly 100) is met in the given ranges;
// Jupiter at 30 degrees and the Sun at -30 except where the low ranges put Jupiter at 5.
MinuteTable Pattern(const std::vector<Range>& met, const std::vector<Range>& low = {}) {
  MinuteTable t;
  // Minutes count from 1 to 1440, and minute 0 keeps its default value. Minute i covers the time
  // from i - 1 to i, so a run from 193 begins at 192, which is 03:12.
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    t.CML[i] = 0;
    t.Io[i] = 50;
    t.JupAlt[i] = 30;
    t.SunAlt[i] = -30;
  }
  for (auto [a, b] : met) for (int i = a; i <= b; ++i) t.CML[i] = 100;
  // Only the altitude changes here, so a minute in both lists still meets the window but is
  // excluded by the altitude rule.
  for (auto [a, b] : low) for (int i = a; i <= b; ++i) t.JupAlt[i] = 5;
  return t;
}

// Modes are counted from 1. With equal CML limits only the value 100 meets the window, and the Io
// range takes in Pattern's constant 50, so CML alone decides.
ModeTable OneMode() {
  ModeTable m;
  m.Modes[1].Name = "Io-B";
  m.Modes[1].CMLLow = 100;
  m.Modes[1].CMLHigh = 100;
  m.Modes[1].IoLow = 0;
  m.Modes[1].IoHigh = 360;
  m.ModeCount = 1;
  m.ModesLoaded = true;
  return m;
}

// The brackets keep empty cells visible, so a time in the wrong column gives a different text. The
// mode name in column 0 is left out.
std::string RowText(const EventTable& t, int row) {
  std::string s;
  for (int c = 1; c < EventTable::kColumns; ++c) s += "[" + t.Cell(row, c) + "]";
  return s;
}

struct EventCase {
  const char* what;
  std::vector<Range> met;
  std::vector<Range> low;  // Jupiter below the 10-degree limit
  bool reportRunning;
  float minDuration;
  std::vector<std::string> cells;  // columns 1..6
};

// A run of flagged minutes a to b shows as a - 1 to b: 193 to 340 gives 192 and 340, or 03:12 and
// 05:40. An end at 1440 is shown as 23:59, and no event may begin at minute 1440.
TEST(DailyEvents, ExtractionAltitudeRuleAndMinimumDuration) {
  // In the split case, minutes 150 to 160 are too low, which leaves 100 to 149 and 161 to 200:
  // 01:39 to 02:29 and 02:40 to 03:20. For the minimum duration a run counts its minutes, so 100
  // to 103 is 4 and goes at 5 or 4.5, while 100 to 104 is 5 and stays.
  const EventCase cases[] = {
      {"no active minute", {}, {}, false, 0, {"NONE", "", "", "", "", ""}},
      {"active from minute 1", {{1, 10}}, {}, false, 0, {"00:00", "00:10", "", "", "", ""}},
      {"still active at minute 1440", {{1431, 1440}}, {}, false, 0, {"23:50", "23:59", "", "", "", ""}},
      {"first active minute is 1440", {{1440, 1440}}, {}, false, 0, {"NONE", "", "", "", "", ""}},
      {"minutes 1439 and 1440", {{1439, 1440}}, {}, false, 0, {"23:58", "23:59", "", "", "", ""}},
      {"whole day", {{1, 1440}}, {}, false, 0, {"00:00", "23:59", "", "", "", ""}},
      {"03:12 to 05:40", {{193, 340}}, {}, false, 0, {"03:12", "05:40", "", "", "", ""}},
      {"excluded minutes split one run into two events", {{100, 200}}, {{150, 160}}, false, 0,
       {"01:39", "02:29", "02:40", "03:20", "", ""}},
      {"a run wholly excluded", {{100, 200}}, {{1, 1440}}, false, 0, {"NONE", "", "", "", "", ""}},
      {"four events show only three", {{10, 20}, {30, 40}, {50, 60}, {70, 80}}, {}, false, 0,
       {"00:09", "00:20", "00:29", "00:40", "00:49", "01:00"}},
      {"second event beginning at minute 1440 is not shown", {{10, 20}, {1440, 1440}}, {}, false, 0,
       {"00:09", "00:20", "", "", "", ""}},
      {"outside a report the minimum duration has no effect", {{100, 103}}, {}, false, 5,
       {"01:39", "01:43", "", "", "", ""}},
      {"in a report a 4-minute run is removed at 5", {{100, 103}}, {}, true, 5,
       {"NONE", "", "", "", "", ""}},
      {"in a report a 5-minute run stays at 5", {{100, 104}}, {}, true, 5,
       {"01:39", "01:44", "", "", "", ""}},
      {"fractional minimum 4.5 removes 4, keeps 5", {{100, 103}, {200, 204}}, {}, true, 4.5f,
       {"03:19", "03:24", "", "", "", ""}},
      {"run 1437..1440 counts as 3 minutes: removed at 4", {{1437, 1440}}, {}, true, 4,
       {"NONE", "", "", "", "", ""}},
      {"run 1437..1440 counts as 3 minutes: kept at 3", {{1437, 1440}}, {}, true, 3,
       {"23:56", "23:59", "", "", "", ""}},
      {"an excluded minute ends a run for the minimum duration", {{100, 110}}, {{105, 105}}, true, 6,
       {"NONE", "", "", "", "", ""}},
      {"both halves of a split run long enough", {{100, 110}}, {{105, 105}}, true, 5,
       {"01:39", "01:44", "01:45", "01:50", "", ""}},
      {"short runs removed, long one kept, in order", {{10, 12}, {20, 40}, {50, 51}}, {}, true, 5,
       {"00:19", "00:40", "", "", "", ""}},
  };
  const ModeTable modes = OneMode();
  for (const EventCase& c : cases) {
    const MinuteTable mt = Pattern(c.met, c.low);
    ActivityFlags flags;
    // Pattern's usual altitudes of 30 and -30 pass the limits of 10 and -5, and the low value of 5
    // does not. The flags are new for each case, so nothing is left over from the one before.
    ComputeReportEvents(mt, modes, 10.0f, -5.0f, c.reportRunning, c.minDuration, flags);
    EventTable table;
    // Row 1 has to exist before the extraction, because a new table has only its title row and
    // ignores cells outside it.
    table.SetRows(2);
    ExtractEvents(flags, 1, table, 1);
    std::string want;
    for (const auto& s : c.cells) want += "[" + s + "]";
    EXPECT_EQ(RowText(table, 1), want) << c.what;
  }
}

TEST(DailyEvents, FlagValuesOfTheAltitudeRule) {
  // Jupiter exactly at the minimum and the Sun exactly at the maximum do not exclude.
  MinuteTable mt = Pattern({{1, 1440}});
  struct Row {
    // A flag is 1 when the window is met and both altitudes pass, -1 when it is met but an
    // altitude excludes the minute, and 0 when it is not met. Minute 11 fails by one degree of
    // Jupiter, minute 12 by one degree of the Sun.
    int minute;
    int16_t jupAlt, sunAlt;
    int16_t flag;
  } rows[] = {
      {10, 10, -5, 1},  {11, 9, -5, -1}, {12, 10, -4, -1}, {13, 11, -6, 1},
      {14, 9, 0, -1},   {15, -90, 90, -1}, {16, 90, -90, 1},
  };
  for (const Row& r : rows) {
    mt.JupAlt[r.minute] = r.jupAlt;
    mt.SunAlt[r.minute] = r.sunAlt;
  }
  mt.CML[20] = 0;  // window not met: 0 whatever the altitudes
  mt.JupAlt[20] = -50;
  ActivityFlags flags;
  ComputeReportEvents(mt, OneMode(), 10.0f, -5.0f, false, 0, flags);
  for (const Row& r : rows) {
    EXPECT_EQ(flags.Get(1, r.minute), r.flag)
        << "minute " << r.minute << " jup " << r.jupAlt << " sun " << r.sunAlt;
  }
  EXPECT_EQ(flags.Get(1, 20), 0);
  EXPECT_EQ(flags.Get(1, 0), 0);
  // The minimum-duration walk leaves -1 minutes as they are and never reaches minute 0.
  ActivityFlags during;
  ComputeReportEvents(mt, OneMode(), 10.0f, -5.0f, true, 3, during);
  EXPECT_EQ(during.Get(1, 11), -1);
  // Minutes 12 and 14 are -1, so minute 13 is a run of one and shorter than the minimum of 3.
  // Minute 100 lies in the long run from 21 and stays.
  EXPECT_EQ(during.Get(1, 13), 0) << "a 1-minute run between -1 minutes is removed";
  EXPECT_EQ(during.Get(1, 100), 1);
}

TEST(DailyEvents, RunEndingAt1440KeepsItsLastMinuteFlagged) {
  // The walk stops at 1440: minutes 1437..1439 of a short run are cleared, 1440 keeps its 1
  // (and is drawn), but no event can begin there.
  ActivityFlags flags;
  // The run has four minutes, but only 1437 to 1439 are counted, and 3 is less than the minimum of
  // 4.
  ComputeReportEvents(Pattern({{1437, 1440}}), OneMode(), 10.0f, -5.0f, true, 4, flags);
  EXPECT_EQ(flags.Get(1, 1437), 0);
  EXPECT_EQ(flags.Get(1, 1439), 0);
  EXPECT_EQ(flags.Get(1, 1440), 1);
}

// ---------------------------------------------------------------- DoPredictions

struct Day : ::testing::Test {
  ObserverSite site{29.6f, 81.5f, -5.0};
  Engine engine{site};
  ModeTable modes;
  MinuteTable minutes;
  ActivityFlags flags;
  ReportSettings report;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, "/opt/velmora"};
  RecordingMessageBoxes boxes;
  testing::RecordingDrawing drawing;
  // Declared last, because members are constructed in order and this one takes the others. It
  // shares them: a test that changes the modes, the report settings or the store afterwards
  // affects the next prediction.
  DailyPrediction day{engine, modes, minutes, flags, report, settings, drawing};

  void SetUp() override {
    AddMode("Io-B", 105, 185, 80, 110);
    // This mode's window takes in every angle, so its row, number 2, depends on the altitude
    // limits and the minimum duration alone.
    AddMode("Always", 0, 360, 0, 360);
    modes.ModesLoaded = true;
    day.PredictionDate = *DateTime::FromDate(2006, 3, 15);
    // A moment far from the predicted date, so a prediction that fails to put it back is noticed.
    engine.sky.Moment = *DateTime::FromParts(2001, 2, 3, 4, 5, 6);
  }
  void AddMode(const char* name, int a, int b, int c, int d) {
    // The count is raised first, so the first mode goes to entry 1 and the count is also the index
    // of the last mode. The four numbers are the CML limits and then the Io limits.
    const int m = ++modes.ModeCount;
    modes.Modes[m].Name = name;
    modes.Modes[m].CMLLow = static_cast<int16_t>(a);
    modes.Modes[m].CMLHigh = static_cast<int16_t>(b);
    modes.Modes[m].IoLow = static_cast<int16_t>(c);
    modes.Modes[m].IoHigh = static_cast<int16_t>(d);
  }
};

TEST_F(Day, RunsTheStepsInOrderAndRestoresTheMoment) {
  ASSERT_TRUE(day.DoPredictions());
  const std::vector<std::string> want = {
      "clear+wait",    "background+ticks", "bars",     "legend 0 Io-B", "legend 1 Always",
      "hourbands -5.000000", "sunstrip", "hide wait+solid"};
  // The whole list is compared, so a missing, extra or misplaced step fails. Legends are numbered
  // from 0 although the modes count from 1.
  EXPECT_EQ(drawing.calls, want);
  EXPECT_EQ(engine.sky.Moment, *DateTime::FromParts(2001, 2, 3, 4, 5, 6));
  // The recorder keeps the flags it was given when the bars were drawn. Drawing before the
  // altitude rule or the minimum duration had been applied would leave a difference here.
  EXPECT_TRUE(drawing.barsSeen == flags) << "the bars are drawn from the finished flags";
  // The table: titles, names, seven columns, ModeCount + 1 rows.
  ASSERT_EQ(day.Grid.Rows(), 3);
  EXPECT_TRUE(day.Grid.AllRows()[0] == kEventTableTitles);
  EXPECT_EQ(day.Grid.Cell(0, 2), " End");
  EXPECT_EQ(day.Grid.Cell(1, 0), "Io-B");
  EXPECT_EQ(day.Grid.Cell(2, 0), "Always");
}

TEST_F(Day, EventsFollowTheAltitudeLimitsOfTheRealDay) {
  // A mode that is always met shows exactly the minutes in which Jupiter is high enough and
  // the Sun low enough, read straight from the day's minute table.
  struct Row {
    const char* jup;
    const char* sun;
  } rows[] = {{"10", "-5"}, {"0", "0"}, {"-90", "90"}, {"25.5", "-12"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("limits ") + r.jup + " / " + r.sun);
    day.JupiterMinimumText = r.jup;
    day.SunMaximumText = r.sun;
    ASSERT_TRUE(day.DoPredictions());
    const float jmin = static_cast<float>(std::stod(r.jup)), smax = static_cast<float>(std::stod(r.sun));
    std::vector<std::string> want;
    int i = 0;
    // Both comparisons include the limit itself: a minute exactly at the Jupiter minimum or the
    // Sun maximum counts.
    auto ok = [&](int k) { return minutes.JupAlt[k] >= jmin && minutes.SunAlt[k] <= smax; };
    // Six cells are three begin and end pairs, and later runs of the day are not shown.
    while (want.size() < 6) {
      while (i < 1440 && !(i > 0 && ok(i))) ++i;
      if (i >= 1440) break;
      // The first minute of the run is i, and its begin time is one less. Minute 0 is skipped
      // above, so this is never negative.
      want.push_back(FormatMinuteOfDay(i - 1));
      while (i < 1440 && ok(i)) ++i;
      // Here i is the first minute after the run, so i - 1 is its last. If the run lasts to the
      // end of the day, i is 1440 and the text is 23:59.
      want.push_back(FormatMinuteOfDay(i - 1));
      if (i >= 1440) break;
    }
    if (want.empty()) want.push_back("NONE");
    // The unused columns are compared as empty cells, so a stale time left in the grid fails too.
    want.resize(6);
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(day.Grid.Cell(2, c), want[c - 1]) << "column " << c;
  }
}

// A limit is the number at the start of its text: leading blanks and text after the number are
// dropped, so " 10.50 deg" gives 10.5. A text without a number, or a number too large such as
// 1e400, gives 0. Values beyond 90 degrees are kept, not clamped. The box then shows the number's
// plain form, and that form is what is stored.
TEST_F(Day, LimitTextsAreReadStoredAndWrittenBack) {
  // Each row follows the one before: a limit is written only when its text changed.
  struct Row {
    const char* jupText;
    const char* sunText;
    float jup, sun;
    const char* jupStored;
    const char* sunStored;
    std::vector<std::vector<std::string>> writes;
  } rows[] = {
      {"10", "-5", 10, -5, "10", "-5",
       {{"Settings", "ReportJupAltMin", "10"}, {"settings", "ReportSunAltMax", "-5"}}},
      {" 10.50 deg", "-5.5x", 10.5f, -5.5f, "10.5", "-5.5",
       {{"Settings", "ReportJupAltMin", "10.5"}, {"settings", "ReportSunAltMax", "-5.5"}}},
      {"10.5", "-5", 10.5f, -5, "10.5", "-5", {{"settings", "ReportSunAltMax", "-5"}}},
      {"abc", "", 0, 0, "0", "0",
       {{"Settings", "ReportJupAltMin", "0"}, {"settings", "ReportSunAltMax", "0"}}},
      {"1e400", "-1e400", 0, 0, "0", "0", {}},
      {"-120", "95", -120, 95, "-120", "95",
       {{"Settings", "ReportJupAltMin", "-120"}, {"settings", "ReportSunAltMax", "95"}}},
      {"-120", "95", -120, 95, "-120", "95", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.jupText) + " / " + r.sunText);
    // The log holds only this row's writes, while the stored values remain. So the 1e400 row,
    // which again gives 0 and 0, is expected to write nothing.
    backend.writes.clear();
    day.JupiterMinimumText = r.jupText;
    day.SunMaximumText = r.sunText;
    ASSERT_TRUE(day.DoPredictions());
    EXPECT_EQ(day.JupAltMin, r.jup);
    EXPECT_EQ(day.SunAltMax, r.sun);
    EXPECT_EQ(day.JupiterMinimumText, r.jupStored);
    EXPECT_EQ(day.SunMaximumText, r.sunStored);
    // The comparison also fixes the order, Jupiter before the Sun, and the spelling of the section
    // names.
    EXPECT_EQ(backend.writes, r.writes);
  }
}

// A limit the store could not save still holds for the next day computed (a report reads its
// limits back after every day).
TEST_F(Day, LimitsThatCannotBeSavedHoldForTheSession) {
  backend.failWrites = "the disk is read-only";
  day.JupiterMinimumText = "12";
  day.SunMaximumText = "-7";
  // A failed save does not fail the prediction: the day is still computed and true is returned.
  ASSERT_TRUE(day.DoPredictions());
  EXPECT_EQ(day.JupiterMinimumText, "12");
  EXPECT_EQ(day.SunMaximumText, "-7");
  EXPECT_EQ(day.JupAltMin, 12.0f);
  EXPECT_EQ(day.SunAltMax, -7.0f);
  // Nothing reached the store, so the limits checked above can only come from memory.
  EXPECT_TRUE(backend.writes.empty());
}

TEST_F(Day, DatesBefore1900AreRefusedAndNothingChanges) {
  ASSERT_TRUE(day.DoPredictions());
  // Copies of a computed day. The refused prediction must leave all three tables equal to them.
  const EventTable grid = day.Grid;
  const ActivityFlags before = flags;
  const MinuteTable mt = minutes;
  drawing.calls.clear();
  backend.writes.clear();
  day.PredictionDate = *DateTime::FromDate(1899, 12, 31);
  // A new limit text shows that the date is checked before the limits are read: otherwise 33 would
  // have been written to the store.
  day.JupiterMinimumText = "33";
  // The window shows the refusal the prediction returns.
  const Status refused = day.DoPredictions();
  // DoPredictions only returns the refusal, and the message box appears through this call. That
  // keeps the prediction usable where no window should open.
  ShowStatus(boxes, refused);
  EXPECT_FALSE(refused);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Dates Prior to 1900 are not permitted.");
  EXPECT_EQ(boxes.shown[0].title, "Velmora Speaking Edition");
  EXPECT_EQ(boxes.shown[0].icon, MessageIcon::None);
  EXPECT_TRUE(day.Grid == grid);
  EXPECT_TRUE(flags == before);
  EXPECT_TRUE(minutes == mt);
  EXPECT_TRUE(drawing.calls.empty());
  EXPECT_TRUE(backend.writes.empty());
  EXPECT_EQ(day.JupiterMinimumText, "33");
  // 1900-01-01 itself is computed.
  day.PredictionDate = *DateTime::FromDate(1900, 1, 1);
  // The first permitted day, so the check must refuse dates before it and not the day itself.
  EXPECT_TRUE(day.DoPredictions());
}

TEST_F(Day, ModeRowsOfTheTable) {
  struct Row {
    const char* what;
    int modeCount;
    bool loaded;
    int rows;
  } rows[] = {
      {"two modes", 2, true, 3},
      {"six modes", 6, true, 7},
      {"ten modes: only six rows", 10, true, 7},
      {"no modes loaded: the title row alone", 10, false, 1},
      {"none at all", 0, true, 1},
  };
  // SetUp has added two modes, so these fill entries 3 to 10. The loop below then sets only the
  // count and the loaded mark, and the entries stay in place.
  for (int m = 3; m <= 10; ++m) AddMode(("M" + std::to_string(m)).c_str(), 0, 360, 0, 360);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    modes.ModeCount = static_cast<int16_t>(r.modeCount);
    modes.ModesLoaded = r.loaded;
    drawing.calls.clear();
    ASSERT_TRUE(day.DoPredictions());
    // With modes loaded, the table has the title row and one row for each mode up to six. Without
    // them only the title row remains, whatever the count says.
    EXPECT_EQ(day.Grid.Rows(), r.rows);
    EXPECT_TRUE(day.Grid.AllRows()[0] == kEventTableTitles);
    int legends = 0;
    // rfind with position 0 can match only at the start of the text, so this adds 1 for each call
    // that begins with "legend".
    for (const auto& c : drawing.calls) legends += c.rfind("legend", 0) == 0;
    EXPECT_EQ(legends, r.rows - 1);
    // These rows lie outside the table, where a cell reads as empty.
    for (int m = 7; m <= 10; ++m) EXPECT_EQ(day.Grid.Cell(m, 0), "");
  }
}

TEST_F(Day, MinimumDurationActsOnlyWhileAReportRuns) {
  // With a minimum longer than the day every event goes, but only during a report.
  report.ReportMinDuration = 2000;
  // No altitude lies outside -90 to 90, so these limits exclude nothing and only the minimum
  // duration can remove the event.
  day.JupiterMinimumText = "-90";
  day.SunMaximumText = "90";
  ASSERT_TRUE(day.DoPredictions());
  EXPECT_EQ(day.Grid.Cell(2, 1), "00:00");
  // Nothing else changes between the two predictions, so the difference in the table comes from
  // this mark alone.
  day.ReportRunning = true;
  ASSERT_TRUE(day.DoPredictions());
  EXPECT_EQ(day.Grid.Cell(2, 1), "NONE");
  EXPECT_EQ(day.Grid.Cell(1, 1), "NONE");
}

// The window's prediction and a day predicted as a value, then shown on the window (as a
// report shows its days), leave the same tables, boxes, settings and drawing.
TEST_F(Day, PredictedValueShownOnTheWindowEqualsTheWindowsOwnPrediction) {
  struct Row {
    const char* what;
    const char* jup;
    const char* sun;
    bool reportRunning;
    float minDuration;
  } rows[] = {
      {"no limits", "0", "0", false, 0},
      {"limits as typed", "10.0", "-5.50", false, 0},
      {"during a report, minimum duration", "5", "-12", true, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    report.ReportMinDuration = r.minDuration;
    day.ReportRunning = r.reportRunning;
    day.JupiterMinimumText = r.jup;
    day.SunMaximumText = r.sun;
    // Read before the first prediction, which may replace them. They are put back later because a
    // limit is written only when its text changes; otherwise the second way would have nothing to
    // write and the logs would differ.
    const std::string jupStored = settings.Text(keys::ReportJupAltMin);
    const std::string sunStored = settings.Text(keys::ReportSunAltMax);
    backend.writes.clear();
    drawing.calls.clear();
    ASSERT_TRUE(day.DoPredictions());
    // Everything the first way leaves is copied, since the second way uses the same grid, tables,
    // recorder and store.
    const EventTable grid = day.Grid;
    const MinuteTable mt = minutes;
    const ActivityFlags fl = flags;
    const auto calls = drawing.calls;
    const auto writes = backend.writes;
    const std::string jupShown = day.JupiterMinimumText, sunShown = day.SunMaximumText;

    // Back to the typed texts and a clean store, with other tables shown.
    day.JupiterMinimumText = r.jup;
    day.SunMaximumText = r.sun;
    settings.SetText(keys::ReportJupAltMin, jupStored);
    settings.SetText(keys::ReportSunAltMax, sunStored);
    // Cleared after the two SetText calls, so that any writes they caused do not count as writes
    // of the day shown.
    backend.writes.clear();
    drawing.calls.clear();
    // Emptying the shared tables and the grid makes the comparisons below meaningful: equal
    // contents must have been filled in again.
    minutes = MinuteTable{};
    flags = ActivityFlags{};
    day.Grid = EventTable{};
    // Predict takes numbers, not the texts of the boxes. LimitValue reads a text as the window
    // does, and the report mark and the minimum duration travel with the limits.
    const DayLimits limits{LimitValue(r.jup), LimitValue(r.sun), r.reportRunning, r.minDuration};
    const auto result = Predict(day.Context(), day.PredictionDate, limits);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Day, day.PredictionDate);
    EXPECT_TRUE(result->Grid == grid);
    EXPECT_TRUE(result->Minutes == mt);
    EXPECT_TRUE(result->Flags == fl);
    // This puts the value on the window, with the effects DoPredictions had: the tables filled,
    // the limits stored, the boxes rewritten and the day drawn.
    day.ShowDay(*result);
    EXPECT_TRUE(day.Grid == grid);
    EXPECT_TRUE(minutes == mt) << "the shared minute table holds the day";
    EXPECT_TRUE(flags == fl) << "the shared flags hold the day";
    EXPECT_EQ(drawing.calls, calls);
    EXPECT_EQ(backend.writes, writes);
    EXPECT_EQ(day.JupiterMinimumText, jupShown);
    EXPECT_EQ(day.SunMaximumText, sunShown);
  }
}

TEST_F(Day, PredictLeavesTheMomentAndRefusesDaysBefore1900) {
  const DateTime moment = engine.sky.Moment;
  struct Row {
    const char* what;
    DateTime date;
    bool computed;
  } rows[] = {
      {"1899-12-31", *DateTime::FromDate(1899, 12, 31), false},
      {"1900-01-01", *DateTime::FromDate(1900, 1, 1), true},
      {"2006-03-15 at noon", DateTime::FromDate(2006, 3, 15)->AddDays(0.5), true},
      {"past the calendar", DateTime(1e7), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The noon row shows that a time of day is dropped from the result's Day. The last row is ten
    // million days, more than 27,000 years, and gives an empty result instead of a day.
    const auto result = Predict(day.Context(), r.date, DayLimits{});
    EXPECT_EQ(result.has_value(), r.computed);
    if (result) {
      EXPECT_EQ(result->Day, r.date.Date());
    }
    // Checked after each row, so the moment must also survive a refused date.
    EXPECT_EQ(engine.sky.Moment, moment);
  }
  EXPECT_TRUE(boxes.shown.empty()) << "the value function shows no message";
}

TEST(EventTable, CellsOutsideTheTableAreEmptyAndIgnored) {
  EventTable t;
  EXPECT_EQ(t.Rows(), 1);
  // A new table has only row 0, the titles, so row 1 does not exist yet. Column 7 is one past the
  // last. These writes are dropped without growing the table.
  t.SetCell(1, 1, "x");
  t.SetCell(0, 7, "x");
  t.SetCell(-1, 0, "x");
  EXPECT_EQ(t.Cell(1, 1), "");
  EXPECT_EQ(t.Cell(0, 7), "");
  t.SetRows(3);
  t.SetCell(2, 6, "23:59");
  EXPECT_EQ(t.Cell(2, 6), "23:59");
  // The title row cannot be removed: asking for 0 rows leaves 1.
  t.SetRows(0);
  EXPECT_EQ(t.Rows(), 1);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(DailyAgainstTheLiteralAlgorithm, EveryCellOfManyDaysSitesAndLimits) {
  ModeTable modes;
  // Io-C runs from 300 to 20 and so passes through 0. The seventh mode is one more than the table
  // has rows for and must not appear in it.
  const EmissionMode set[] = {{"Io-A", 200, 270, 205, 260}, {"Io-B", 105, 185, 80, 110},
                              {"Io-C", 300, 20, 225, 260},  {"Io-D", 0, 200, 95, 130},
                              {"Non-Io-A", 230, 280, 0, 360}, {"Wide", 0, 360, 100, 300},
                              {"Seventh", 0, 360, 0, 360}};
  for (int m = 0; m < 7; ++m) modes.Modes[m + 1] = set[m];
  modes.ModeCount = 7;
  modes.ModesLoaded = true;
  struct Row {
    float lat, lon, jup, sun;
  } sites[] = {{29.6f, 81.5f, 10, -5}, {-33.9f, -151.2f, 0, 0}, {69.6f, -19.0f, 5, -12},
               {0, 0, -90, 90}, {51.5f, 0.1f, 20.5f, -0.5f}};
  int days = 0, events = 0;
  for (const Row& s : sites) {
    ObserverSite site{s.lat, s.lon, 0};
    // The engine belongs to one site, so each site gets its own, along with new tables and an
    // empty store.
    Engine engine(site);
    MinuteTable minutes;
    ActivityFlags flags;
    ReportSettings report;
    MemorySettingsBackend backend;
    SettingsStore store(backend, "/opt/velmora");
    RecordingMessageBoxes boxes;
    NoPredictionDrawing drawing;
    DailyPrediction day(engine, modes, minutes, flags, report, store, drawing);
    for (int k = 0; k < 40; ++k) {
      const DateTime d = DateTime(38790.0 + 37.0 * k);  // every 37th day from 2006-03-15
      day.PredictionDate = d;
      // The limits go in as text, the way the boxes supply them, while the literal algorithm below
      // gets the numbers. The text form must therefore lose nothing that matters to the
      // comparison.
      day.JupiterMinimumText = PlainSingle(s.jup);
      day.SunMaximumText = PlainSingle(s.sun);
      ASSERT_TRUE(day.DoPredictions());
      const auto want = testing::LiteralEventRows(site, d, modes, s.jup, s.sun);
      // The sizes are compared first, because the loops index the expected rows by the grid's row
      // count.
      ASSERT_EQ(day.Grid.Rows(), static_cast<int>(want.size()));
      for (int r = 0; r < day.Grid.Rows(); ++r) {
        for (int c = 0; c < 7; ++c) {
          ASSERT_EQ(day.Grid.Cell(r, c), want[r][c])
              << FormatDate(d, "YYYY-MM-DD") << " lat " << s.lat << " row " << r << " column " << c;
          // Adds 1 for each mode row whose first begin cell is not NONE. It counts rows with
          // events, not the events themselves, and skips the title row.
          events += c == 1 && r > 0 && want[r][c] != "NONE";
        }
      }
      ++days;
    }
  }
  // Five sites with 40 days each.
  EXPECT_EQ(days, 200);
  EXPECT_GT(events, 300) << "the days must hold events for the comparison to mean anything";
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A memory store that counts what is read from it.
class CountingBackend : public MemorySettingsBackend {
 public:
  // Counts the read and passes it on, so the store gets the same answers as from the plain
  // backend.
  std::optional<std::string> Read(const std::string& section, const std::string& key) override {
    ++reads;
    return MemorySettingsBackend::Read(section, key);
  }
  int reads = 0;
};

// The days of a report shown with ShowReportDay leave the boxes, the limits, the tables and the
// drawing as ShowDay leaves them day after day, with the store read on the first day only and
// nothing drawn on the days that are not drawn.
TEST(ShowReportDay, ShowsTheDaysAsShowDayWithTheStoreReadOnTheFirstDayOnly) {
  // Besides plain numbers, the texts include more digits than a float holds, a text without a
  // number, an empty one, and 1e39, which is beyond the range of a float.
  const char* limits[][2] = {{"10", "-5"}, {"-5.5", "0"}, {"12.34567", "-0.1234567"},
                             {"abc", "1e39"}, {"", "-90"}};
  ObserverSite site{29.6f, 81.5f, 0.0};
  ModeTable modes = OneMode();
  // OneMode accepts a single degree of CML. The wider window gives computed days far more minutes
  // that can meet it.
  modes.Modes[1].CMLLow = 0;
  modes.Modes[1].CMLHigh = 200;
  ReportSettings report;
  RecordingMessageBoxes boxes;
  for (const auto& l : limits) {
    SCOPED_TRACE(std::string(l[0]) + " / " + l[1]);
    Engine e(site);
    MinuteTable mA, mB;
    ActivityFlags fA, fB;
    // Each prediction has its own tables, store and recorder, so neither can pass by seeing what
    // the other left. The engine and the modes are shared.
    MemorySettingsBackend plainBackend;
    CountingBackend countingBackend;
    SettingsStore plainStore(plainBackend, "/opt/velmora"), countingStore(countingBackend, "/opt/velmora");
    testing::RecordingDrawing drawA, drawB;
    DailyPrediction shown(e, modes, mA, fA, report, plainStore, drawA);
    DailyPrediction reported(e, modes, mB, fB, report, countingStore, drawB);
    for (DailyPrediction* d : {&shown, &reported}) {
      d->JupiterMinimumText = l[0];
      d->SunMaximumText = l[1];
    }
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      const DateTime day = *DateTime::FromDate(2006, 3, 15 + k);
      // One result serves both, so a difference can come only from the way it is shown. The limits
      // are read from the boxes each day, which after the first day hold the texts written back.
      const auto result = Predict(PredictionContext{e, modes}, day, shown.LimitsOfBoxes());
      ASSERT_TRUE(result);
      drawA.calls.clear();
      drawB.calls.clear();
      shown.ShowDay(*result);
      const bool draw = k == 0 || k == 3;
      // The second argument marks the first day, when the store may be read, and the third asks
      // for the drawing. Day 3 is drawn to show that drawing on a later day needs no read either.
      reported.ShowReportDay(*result, k == 0, draw);
      EXPECT_EQ(reported.JupiterMinimumText, shown.JupiterMinimumText);
      EXPECT_EQ(reported.SunMaximumText, shown.SunMaximumText);
      EXPECT_EQ(reported.JupAltMin, shown.JupAltMin);
      EXPECT_EQ(reported.SunAltMax, shown.SunAltMax);
      EXPECT_TRUE(reported.Grid == shown.Grid);
      EXPECT_TRUE(reported.Minutes() == shown.Minutes());
      EXPECT_TRUE(reported.Flags() == shown.Flags());
      EXPECT_EQ(reported.ShownDate(), shown.ShownDate());
      EXPECT_EQ(drawB.calls, draw ? drawA.calls : std::vector<std::string>{});
      // Reads up to the end of the first day are allowed and forgotten here; the check after the
      // loop covers the other five days.
      if (k == 0) countingBackend.reads = 0;
    }
    EXPECT_EQ(countingBackend.reads, 0) << "the store is not read after the first day";
    // The day not drawn, drawn afterwards, is drawn as ShowDay draws it.
    drawB.calls.clear();
    // This is the day of the last pass, 15 + 5 = 20, which was shown without drawing. drawA still
    // holds what ShowDay drew for it, so the two logs can be compared.
    const auto last = Predict(PredictionContext{e, modes}, *DateTime::FromDate(2006, 3, 20),
                              shown.LimitsOfBoxes());
    reported.DrawDay(*last);
    EXPECT_EQ(drawB.calls, drawA.calls);
  }
}

}  // namespace
}  // namespace velmora
