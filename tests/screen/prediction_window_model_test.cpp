// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen's model: opening, the date boxes and their check, the buttons, the
// limit correction, the graph and grid menus and the window titles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ephemeris/numtext.h"
#include "screen/prediction_window_model.h"
#include "screen/report_options.h"
#include "screen_fixture.h"
#include "tests/support/recording_prediction_view.h"

namespace velmora::testing_screen {
namespace {

// One row of the date check's table: the three boxes as typed, then either predictionDate or
// message filled in. The valid flag tells the test which of the two to compare, and the other
// stays empty.
struct BoxesCase {
  std::string year, month, day;
  bool valid;
  std::string predictionDate;  // YYYY-MM-DD when valid
  std::string message;         // the message shown when not valid
};

TEST(PredictionWindowLoad, RealTimeShowsTheConsolesMomentAndPredicts) {
  ScreenFixture s;
  PredictionWindowModel& m = s.model();
  // The clock is started first so that the check for a stopped clock can only pass through
  // OpenScreen.
  s.console().SetTimerEnabled(true);
  // Half an hour before midnight, so a day rounded up would show as 16. The boxes and the grid
  // must use the calendar day 15, and the last check shows that opening leaves this moment
  // untouched.
  s.program().session.Observing.engine.sky.Moment = *DateTime::FromParts(2006, 3, 15, 23, 30, 0);
  s.host->OpenScreen();
  EXPECT_FALSE(s.console().ClockRunning) << "opening stops the console's clock";
  EXPECT_EQ(m.YearText, "2006");
  EXPECT_EQ(m.MonthText, "3");
  EXPECT_EQ(m.DayText, "15");
  EXPECT_EQ(m.WindowCaption, "Jupiter Radio Noise Storm Predictions");
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 15))));
  // Four modes: four legend labels with their names.
  const std::array<bool, 6> visible{true, true, true, true, false, false};
  EXPECT_EQ(m.ModeLabelVisible, visible);
  EXPECT_EQ(m.Graph().LegendCaption[2], "Io-Wide");
  EXPECT_EQ(s.program().session.Observing.engine.sky.Moment, *DateTime::FromParts(2006, 3, 15, 23, 30, 0));
}

TEST(PredictionWindowLoad, FixedTimeShowsTheFixedMoment) {
  ScreenFixture s;
  // With the real-time display off, opening takes its date from FixedMoment instead of the sky's
  // moment. The two differ here, so the wrong source would show.
  s.program().session.Observing.RealTimeDisplay = false;
  s.program().session.Observing.FixedMoment = *DateTime::FromParts(2010, 12, 31, 8, 0, 0);
  s.host->OpenScreen();
  EXPECT_EQ(s.model().YearText + "/" + s.model().MonthText + "/" + s.model().DayText, "2010/12/31");
}

TEST(PredictionWindowLoad, LimitBoxesComeFromTheSettingsAndIncludeHAIsRead) {
  ScreenFixture s;
  // The settings must be written before OpenScreen, because opening is what copies them into the
  // limit boxes and the session. The leading space in " 1" must not stop the hour angle option
  // from being read as true.
  s.f.settings.SetText(keys::ReportJupAltMin, "10");
  s.f.settings.SetText(keys::ReportSunAltMax, "-5.5");
  s.f.settings.SetText(keys::ReportIncludeHA, " 1");
  s.host->OpenScreen();
  EXPECT_EQ(s.model().JupiterMinimumText(), "10");
  EXPECT_EQ(s.model().SunMaximumText(), "-5.5");
  EXPECT_TRUE(s.program().session.Report.ReportIncludeHA);
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 15), "10", "-5.5")));
}

TEST(PredictionWindowUnload, RestoresTheSavedMomentUnlessTheProgramCloses) {
  ScreenFixture s;
  const DateTime opened = s.program().session.Observing.engine.sky.Moment;
  s.host->OpenScreen();
  // The moment is moved while the screen is open, as the console could do. Closing must put back
  // the one saved at opening.
  s.program().session.Observing.engine.sky.Moment = DateTime(opened.Days() + 1);
  s.host->CloseScreen();
  EXPECT_EQ(s.program().session.Observing.engine.sky.Moment, opened);

  // The second round starts from the restored moment. With Closing set, the unload skips the
  // restore, so the moved moment stays.
  s.host->OpenScreen();
  s.program().session.Observing.engine.sky.Moment = DateTime(opened.Days() + 2);
  s.program().session.Closing = true;
  s.host->CloseScreen();
  EXPECT_EQ(s.program().session.Observing.engine.sky.Moment, DateTime(opened.Days() + 2));
}

TEST(BoxesHoldValidDate, RollOverTheYearTestAndDatesThatCannotBeFormed) {
  // Month and day may run past their ends: in the leap year 2024, 2/30 is one day after 2/29 and
  // gives 3/1, and day 0 is the last day of the month before. The 1900 limit tests the typed year,
  // so 1899/13/1 is refused although it would roll over to 1900/1/1. The result must also be
  // formable: 9999/13/1 would be in the year 10000. Day 40000 is refused too, although counting on
  // would only reach the year 2133.
  const std::vector<BoxesCase> cases = {
      {"2024", "2", "30", true, "2024-03-01", ""},
      {"2024", "13", "1", true, "2025-01-01", ""},
      {"2024", "3", "0", true, "2024-02-29", ""},
      {"2024", "1", "32", true, "2024-02-01", ""},
      {"2024.5", "2.5", "3.5", true, "2024-02-04", ""},  // halves to the even neighbour
      {"1900", "1", "1", true, "1900-01-01", ""},
      {"1899", "12", "31", false, "", "Dates Prior to 1900 are not permitted."},
      {"abc", "1", "1", false, "", "Dates Prior to 1900 are not permitted."},
      {"", "", "", false, "", "Dates Prior to 1900 are not permitted."},
      {"1899", "13", "1", false, "", "Dates Prior to 1900 are not permitted."},  // typed year
      {"10000", "1", "1", false, "", "10000/1/1 is not a valid date."},
      {"9999", "13", "1", false, "", "9999/13/1 is not a valid date."},
      {"2024", "1", "40000", false, "", "2024/1/40000 is not a valid date."},
      {"2024", "1e30", "1", false, "", "2024/1e30/1 is not a valid date."},
  };
  for (const auto& c : cases) {
    // A new fixture for each row keeps the list of shown messages at zero or one entry.
    ScreenFixture s;
    PredictionWindowModel& m = s.model();
    // A known day that no row produces, so a refused entry can be seen to leave PredictionDate
    // alone.
    m.PredictionDate() = Day(2001, 1, 1);
    m.YearText = c.year;
    m.MonthText = c.month;
    m.DayText = c.day;
    const bool ok = m.BoxesHoldValidDate();
    const std::string label = c.year + "/" + c.month + "/" + c.day;
    EXPECT_EQ(ok, c.valid) << label;
    if (c.valid) {
      EXPECT_EQ(FormatIso8601(m.PredictionDate()).substr(0, 10), c.predictionDate) << label;
      EXPECT_TRUE(s.f.boxes.shown.empty()) << label;
    } else {
      EXPECT_EQ(m.PredictionDate(), Day(2001, 1, 1)) << label << ": the day stays";
      ASSERT_EQ(s.f.boxes.shown.size(), 1u) << label;
      EXPECT_EQ(s.f.boxes.shown[0].text, c.message) << label;
      EXPECT_EQ(s.f.boxes.shown[0].title, kSettingsApplication) << label;
      // The icon follows from which message is shown: a date that cannot be formed has the
      // exclamation mark, the 1900 message has no icon.
      const bool exclamation = c.message.find("not a valid date") != std::string::npos;
      EXPECT_EQ(s.f.boxes.shown[0].icon,
                exclamation ? MessageIcon::Exclamation : MessageIcon::None)
          << label;
    }
  }
}

TEST(PredictButton, PredictsTheRolledOverDayAndLeavesTheBoxesAsTyped) {
  ScreenFixture s;
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  m.YearText = "2024";
  m.MonthText = "2";
  m.DayText = "30";
  // Predicting rolls 2024/2/30 over to 3/1 in PredictionDate only and does not write the boxes
  // back.
  m.PredictEvents();
  EXPECT_EQ(m.PredictionDate(), Day(2024, 3, 1));
  EXPECT_EQ(m.MonthText + "/" + m.DayText, "2/30");
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2024, 3, 1))));
  // The step reads the boxes again, still 2/30, rolls them to 3/1 and adds one day. Unlike the
  // prediction, a step writes its result, 3/2, into the boxes.
  m.NextDay();
  EXPECT_EQ(m.YearText + "/" + m.MonthText + "/" + m.DayText, "2024/3/2");
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2024, 3, 2))));
}

TEST(PredictButton, Before1900ChangesNothing) {
  ScreenFixture s;
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  // The grid and the number of graph items are kept from before the refused entry, since the
  // refusal must come before anything is cleared or drawn.
  const auto grid = RowTexts(m.EventGrid());
  const auto items = m.Graph().Items().size();
  m.YearText = "1899";
  m.PredictEvents();
  ASSERT_EQ(s.f.boxes.shown.size(), 1u);
  EXPECT_EQ(s.f.boxes.shown[0].text, "Dates Prior to 1900 are not permitted.");
  EXPECT_EQ(m.PredictionDate().WholeDays(), Day(2006, 3, 15).WholeDays());
  EXPECT_EQ(RowTexts(m.EventGrid()), grid);
  EXPECT_EQ(m.Graph().Items().size(), items) << "the graph is not cleared";
}

TEST(PredictButton, LimitsOutsideNinetyAreCorrectedAfterThePrediction) {
  struct Case {
    std::string jup, sun, jupAfter, sunAfter;
  };
  // Values beyond the range stop at its nearer end, so -120 becomes -90 and 95 becomes 90. The
  // ends themselves stay, and text that is no number, or none at all, becomes 0. A value within
  // range keeps its text, as 10.5 does.
  const std::vector<Case> cases = {
      {"-120", "0", "-90", "0"},
      {"95", "91", "90", "90"},
      {"90", "-90", "90", "-90"},
      {"x", "", "0", "0"},
      {"10.5", "-5", "10.5", "-5"},
  };
  for (const auto& c : cases) {
    ScreenFixture s;
    s.host->OpenScreen();
    PredictionWindowModel& m = s.model();
    // The limits are typed after opening, because opening fills both boxes from the settings and
    // would overwrite them.
    m.JupiterMinimumText() = c.jup;
    m.SunMaximumText() = c.sun;
    m.PredictEvents();
    EXPECT_EQ(m.JupiterMinimumText(), c.jupAfter) << c.jup;
    EXPECT_EQ(m.SunMaximumText(), c.sunAfter) << c.sun;
    // The prediction itself used the typed values.
    EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 15), c.jup, c.sun))) << c.jup;
  }
}

TEST(StepDays, NextAndPreviousStepFromTheBoxesOrFromTheShownDay) {
  ScreenFixture s;
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  m.PreviousDay();
  EXPECT_EQ(m.YearText + "/" + m.MonthText + "/" + m.DayText, "2006/3/14");
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 14))));
  m.YearText = "2006";
  m.MonthText = "12";
  m.DayText = "31";
  m.NextDay();
  EXPECT_EQ(m.YearText + "/" + m.MonthText + "/" + m.DayText, "2007/1/1");
  // An entry before 1900: the message, then a step from the previous day.
  m.YearText = "1800";
  // Only the year is wrong, but the whole entry is refused and PredictionDate stays at 2007/1/1.
  // The step goes on from there to 1/2 and replaces the refused text in the boxes.
  m.NextDay();
  ASSERT_EQ(s.f.boxes.shown.size(), 1u);
  EXPECT_EQ(s.f.boxes.shown[0].text, "Dates Prior to 1900 are not permitted.");
  EXPECT_EQ(m.YearText + "/" + m.MonthText + "/" + m.DayText, "2007/1/2");
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2007, 1, 2))));
}

TEST(StepDays, KeepTheTimeOfDayOfTheShownDay) {
  ScreenFixture s;
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  m.YearText = "abc";  // refused: steps from PredictionDate as it is
  // Valid boxes would set the day at 00:00, so the time of day can only survive when the entry is
  // refused. The step then adds exactly one day to 18:00.
  m.PredictionDate() = *DateTime::FromParts(2006, 3, 15, 18, 0, 0);
  m.NextDay();
  EXPECT_EQ(FormatIso8601(m.PredictionDate()), "2006-03-16T18:00:00Z");
}

TEST(TodayButton, ShowsTheGmtDateEvenWhenTheLocalDateIsTheDayBefore) {
  // 20:30 local at 5 hours west of Greenwich is 01:30 GMT of the next day.
  ScreenFixture s(Local(2006, 3, 16, 1, 30, 0));  // the clock reads GMT
  // If the offset were applied to the clock's 01:30, the result would be 20:30 on the 15th. The
  // expected 16th shows that the button leaves it out.
  s.program().session.Observing.Site.TZOffset = -5;
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  m.ShowToday();
  EXPECT_EQ(m.YearText + "/" + m.MonthText + "/" + m.DayText, "2006/3/16");
  EXPECT_EQ(m.PredictionDate(), Day(2006, 3, 16)) << "Predict Events sets the day at 00:00";
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 16))));
}

TEST(ExitButton, ReturnsToTheConsoleAndUnloads) {
  ScreenFixture s;
  s.host->OpenScreen();
  s.program().session.Observing.RealTimeDisplay = true;
  // The timer is switched off so that a running clock after Exit is Exit's own doing. It restarts
  // because the real-time display is on.
  s.console().SetTimerEnabled(false);
  // Counted as a difference, so that activations made before Exit do not matter.
  const int activations = s.f.view.activations;
  s.model().Exit();
  EXPECT_FALSE(s.model().Loaded());
  EXPECT_EQ(s.f.view.activations, activations + 1);
  EXPECT_TRUE(s.console().ClockRunning) << "the console's clock runs again in real time";
  EXPECT_TRUE(s.console().Box().PredictMode == false) << "Exit alone does not enter or leave a mode";
}

TEST(PredictionWindowKeyPress, SendsTheFocusToTheConsole) {
  ScreenFixture s;
  s.host->OpenScreen();
  const int focus = s.f.view.focusRequests;
  s.model().KeyReachedWindow();
  EXPECT_EQ(s.f.view.focusRequests, focus + 1);
}

TEST(ArrangeDateBoxes, LabelAndOrderFollowTheDateFormat) {
  struct Case {
    int16_t code;
    std::string label;
    std::array<DateBoxKind, 3> order;
  };
  using K = DateBoxKind;
  const std::vector<Case> cases = {
      {0, "YYYY  MM  DD", {K::Year, K::Month, K::Day}},
      {1, "MM  DD  YYYY", {K::Month, K::Day, K::Year}},
      {2, "DD  MM  YYYY", {K::Day, K::Month, K::Year}},
      {7, "DD  MM  YYYY", {K::Day, K::Month, K::Year}},  // unchanged from the row before
  };
  // One fixture serves all rows on purpose: code 7 is not a known format and leaves the label and
  // order as they were, so its row depends on the row for code 2 just before it.
  ScreenFixture s;
  for (const auto& c : cases) {
    s.program().session.Dates.DateFormatCode = c.code;
    s.model().ArrangeDateBoxes();
    EXPECT_EQ(s.model().DateFormatCaption, c.label) << c.code;
    EXPECT_EQ(s.model().DateBoxOrder, c.order) << c.code;
  }
}

TEST(GraphMenu, RightPressPicksTheMomentAndHandsItToTheConsole) {
  ScreenFixture s;
  RecordingPredictionView view;
  s.model().SetView(&view);
  s.program().session.Observing.RealTimeDisplay = false;
  s.program().session.Observing.FixedMoment = Day(2006, 3, 5);
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  // The position is in seconds of the day: 43200 is 12:00:00 and 21600 is 06:00:00. A left press
  // opens no menu and leaves the title alone.
  m.GraphPressed(MouseButton::Left, 43200);
  EXPECT_EQ(view.otherScreensMenus, 0);
  EXPECT_EQ(m.WindowCaption, "Jupiter Radio Noise Storm Predictions");
  m.GraphPressed(MouseButton::Right, 43200);
  EXPECT_EQ(view.otherScreensMenus, 1);
  EXPECT_EQ(FormatIso8601(m.PredictionDate()), "2006-03-05T12:00:00Z");
  EXPECT_EQ(m.WindowCaption, "Velmora Predictions  03/05/2006 12:00:00 UT");
  // The grid keeps its day.
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 5))));

  // Turned on first, so that ShowForThisTime can be seen to turn it off. Otherwise the console
  // would not stay at the picked moment.
  s.program().session.Observing.RealTimeDisplay = true;
  m.ShowForThisTime();
  EXPECT_FALSE(s.program().session.Observing.RealTimeDisplay);
  EXPECT_EQ(s.program().session.Observing.engine.sky.Moment, *DateTime::FromParts(2006, 3, 5, 12, 0, 0));
  EXPECT_EQ(s.program().session.Observing.FixedMoment, *DateTime::FromParts(2006, 3, 5, 12, 0, 0))
      << "the console takes the moment as its fixed time";
  // A second press at 06:00 replaces the time of day, not adds to it.
  m.GraphPressed(MouseButton::Right, 21600);
  EXPECT_EQ(FormatIso8601(m.PredictionDate()), "2006-03-05T06:00:00Z");
  // The next change of day sets the time back to 0h.
  m.PredictEvents();
  EXPECT_EQ(m.PredictionDate(), Day(2006, 3, 5));
  // The view is declared after the fixture and so is destroyed before it. The model must let go of
  // the pointer first.
  m.SetView(nullptr);
}

TEST(GridMenu, TitleShowsColumnAndRowAndTheMenuOnlyOnEventTimes) {
  ScreenFixture s;
  RecordingPredictionView view;
  s.model().SetView(&view);
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  const EventTable& g = m.EventGrid();
  // Row 4 is the mode that is never active: NONE.
  ASSERT_EQ(g.Cell(4, 1), "NONE");
  ASSERT_FALSE(g.Cell(2, 1).empty()) << "Non-Io-A is active every day";
  struct Case {
    MouseButton button;
    int row, col;
    std::string title;
    int menus;
  };
  // Cells are given as row, column, but the title puts the column first: row 4, column 2 reads "2
  // 4". The title changes on either button, while the menu needs the right button and a cell that
  // holds an event time.
  const std::vector<Case> cases = {
      {MouseButton::Right, 2, 1, "1    2", 1},
      {MouseButton::Left, 2, 1, "1    2", 0},
      {MouseButton::Right, 4, 1, "1    4", 0},  // NONE
      {MouseButton::Right, 4, 2, "2    4", 0},  // empty
      {MouseButton::Right, 0, 3, "3    0", 0},  // title row
      {MouseButton::Right, 2, 0, "0    2", 0},  // name column
  };
  for (const auto& c : cases) {
    const int before = view.gridMenus;
    m.GridPressed(c.button, c.row, c.col);
    EXPECT_EQ(m.WindowCaption, c.title) << c.row << "," << c.col;
    EXPECT_EQ(view.gridMenus - before, c.menus) << c.row << "," << c.col;
  }
  m.GridPressed(MouseButton::Right, 2, 2);
  // The planner step uses the cell of the last press and puts its text in the title. After a press
  // on title row 0 it does nothing, so the title keeps that press's position.
  m.AddToPlanner();
  EXPECT_EQ(m.WindowCaption, g.Cell(2, 2));
  m.GridPressed(MouseButton::Left, 0, 2);
  m.AddToPlanner();
  EXPECT_EQ(m.WindowCaption, "2    0") << "no planner text for the title row";
  m.SetView(nullptr);
}

TEST(ReadOuts, PointerAndKeyboardCursor) {
  ScreenFixture s;
  s.host->OpenScreen();
  PredictionWindowModel& m = s.model();
  const MinuteTable& t = s.program().session.Minutes;
  m.GraphPointerMoved(43200);
  EXPECT_EQ(m.TimeAxisCaption, "GMT: 12:00");
  EXPECT_EQ(m.JupiterElevationCaption, "Jup Alt " + FormatNumber(t.JupAlt[720], "00") + " deg.");
  m.SetPointerMinute(0);
  // The cursor stops at minute 0 instead of going to -5. The next step of 61 proves it: from 0 it
  // gives 01:01, from -5 it would give 00:56.
  m.MovePointerMinutes(-5);
  EXPECT_EQ(m.TimeAxisCaption, "GMT: 00:00");
  m.MovePointerMinutes(61);
  EXPECT_EQ(m.TimeAxisCaption, "GMT: 01:01");
  EXPECT_EQ(m.SunElevationCaption, "Sun Alt " + FormatNumber(t.SunAlt[61], "00") + " deg");
  // 61 + 5000 is far beyond the day, so the cursor stops at minute 1439, which is 23 * 60 + 59 and
  // the last entry read from the minute table.
  m.MovePointerMinutes(5000);
  EXPECT_EQ(m.TimeAxisCaption, "GMT: 23:59") << "the keyboard stops at the day's last minute";
  EXPECT_EQ(m.JupiterHourAngleCaption, "Jup HA " + FormatSingle(t.JupHA[1439], "00.0"));
  m.SetPointerMinute(kMinutesPerDay);
  EXPECT_EQ(m.TimeAxisCaption, "GMT: 23:59");
}

}  // namespace
}  // namespace velmora::testing_screen

namespace velmora::testing_screen {
namespace {

// Writes a report from the opened day, 15 March, to 16 March with hour angles and returns the
// file's exact bytes. The function duringRows is called while the report is being written; an
// empty one leaves the run undisturbed.
std::string ReportText(ScreenFixture& s, const std::function<void(int)>& duringRows) {
  s.host->OpenScreen();
  RecordingPredictionView view;
  // Stands in for the user at the options dialog. It must be set before StartReport, which asks
  // for the options through the view.
  view.answerReportOptions = [](ReportOptionsModel& d) {
    d.EndDayText = "16";
    d.EndMonthText = "03";
    d.chkHA = 1;
    d.Accept();
  };
  s.model().SetView(&view);
  s.f.pending.onRun = duringRows;
  s.model().StartReport();
  s.f.pending.onRun = nullptr;
  // The view is local to this function while the fixture belongs to the caller, so the model must
  // not keep the pointer after the return.
  s.model().SetView(nullptr);
  // The name comes from the report's start day. Binary mode keeps the CR LF line ends, so two
  // reports are compared byte for byte.
  std::ifstream in(s.f.folder.File("20060315JP.TXT"), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ReportButton, HourAnglesBelongToTheReportDayWhileTheConsoleRecomputesItsOwn) {
  ScreenFixture plain;
  const std::string expected = ReportText(plain, nullptr);
  // Makes sure the report has an hour angle column at all. Without it, the comparison at the end
  // could pass without testing any hour angle.
  ASSERT_NE(expected.find(" Hr Ang    "), std::string::npos);
  ScreenFixture busy;
  // The console's clock passes midnight while the rows are written: the shared minute table
  // is recomputed for another day.
  const std::string got = ReportText(busy, [&](int) {
    // A day years away from the report's, so its hour angles would show up in the text if the
    // report read the shared table while writing.
    ComputeMinuteTable(busy.program().session.Observing.engine, busy.program().session.Minutes, Day(2010, 7, 1));
  });
  EXPECT_EQ(got, expected);
}

TEST(ReportButton, DialogNotAcceptedWritesNothing) {
  ScreenFixture s;
  s.host->OpenScreen();
  RecordingPredictionView view;
  view.answerReportOptions = [](ReportOptionsModel& d) { d.Cancel(); };
  s.model().SetView(&view);
  s.model().StartReport();
  s.model().SetView(nullptr);
  EXPECT_FALSE(std::filesystem::exists(s.f.folder.File("20060315JP.TXT")));
  EXPECT_TRUE(s.model().ReportCanceled());
  EXPECT_FALSE(s.model().ReportRunning());
  EXPECT_EQ(s.model().ReportFileName(), "");
}

TEST(ReportButton, TheBoxesDayIsTheDialogsStartAndTheHeaderFollowsItsOption) {
  struct Row {
    const char* what;
    int header;
    const char* begins;  // nullptr: the dialog is not accepted and no file is written
  } rows[] = {
      {"with header", 1, "JUPITER EVENT PREDICTIONS\r\n"},
      {"without header", 0, "< Year 2006   Month 3   Day 2 >\r\n"},
      {"dialog not accepted", 1, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Declared before the fixture, so the view outlives the model that points to it and needs no
    // detaching, even when the loop continues early.
    RecordingPredictionView view;
    ScreenFixture s;
    s.host->OpenScreen();
    // The boxes are changed without predicting, so the dialog's start day can only be right if
    // StartReport reads the boxes itself.
    s.model().YearText = "2006";
    s.model().MonthText = "2";
    s.model().DayText = "30";  // rolls over into 2006-03-02
    std::string start;
    s.model().SetView(&view);
    view.answerReportOptions = [&](ReportOptionsModel& d) {
      start = d.StartYearText + "-" + d.StartMonthText + "-" + d.StartDayText;
      // The end is the same day as the start, which makes a report of one day.
      d.EndYearText = "2006";
      d.EndMonthText = "03";
      d.EndDayText = "02";
      d.chkHeader = r.header;
      if (r.begins) {
        d.Accept();
      } else {
        d.Cancel();
      }
    };
    // Drops whatever was spoken during opening, so that only the report button's own speech would
    // count.
    s.f.voice.heard.clear();
    s.model().StartReport();
    EXPECT_EQ(start, "2006-03-02") << "the dialog's default start is the boxes' day";
    EXPECT_TRUE(s.f.voice.heard.empty()) << "the report button speaks nothing";
    EXPECT_FALSE(s.model().ReportRunning());
    EXPECT_FALSE(s.model().CancelReportVisible);
    if (!r.begins) {
      EXPECT_FALSE(std::filesystem::exists(s.f.folder.File("20060302JP.TXT")));
      EXPECT_TRUE(s.model().ReportCanceled());
      continue;
    }
    std::ifstream in(s.f.folder.File("20060302JP.TXT"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A reverse search limited to position 0 can only match at the very start, so this tests what
    // the file begins with.
    EXPECT_EQ(text.str().rfind(r.begins, 0), 0u) << text.str().substr(0, 80);
    EXPECT_NE(text.str().find("End of Report"), std::string::npos);
    EXPECT_EQ(s.model().ReportFileName(), "20060302JP.TXT");
    // After a report, PredictionDate stands one day past the last day reported: 2 March was
    // written, so it is 3 March.
    EXPECT_EQ(s.model().PredictionDate(), Day(2006, 3, 3));
  }
}

}  // namespace
}  // namespace velmora::testing_screen
