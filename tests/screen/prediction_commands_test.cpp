// SPDX-License-Identifier: GPL-3.0-or-later
// The console's prediction mode: its command table and value entries, typed into the console's
// command box and heard through the recording voice, driving the prediction screen's model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ephemeris/numtext.h"
#include "screen/report_options.h"
#include "screen_fixture.h"

namespace velmora::testing_screen {
namespace {

// What a day's grid makes SpeakPrediction say, after its sentence.
// The fixture's modes whose Io window is the whole orbit (0 to 360): not Io-related.
bool WholeOrbitMode(const std::string& name) {
  std::istringstream lines(kFixtureModes);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + ",", 0) == 0) return line.size() > 6 && line.substr(line.size() - 6) == ",0,360";
  }
  return false;
}

std::vector<std::string> SpokenRows(const EventTable& g, bool ioOnly = false) {
  std::vector<std::string> out;
  for (int r = 1; r < g.Rows(); ++r) {
    if (ioOnly && WholeOrbitMode(g.Cell(r, 0))) continue;
    for (int c = 0; c < EventTable::kColumns; ++c) {
      const std::string& cell = g.Cell(r, c);
      if (cell.empty()) continue;
      if (cell.find("NONE") != std::string::npos) {
        out.push_back(cell);
      } else {
        out.push_back((c == 0 ? "Mode " : c % 2 ? "Begins " : "Ends ") + cell);
      }
    }
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Mode : ::testing::Test {
  void SetUp() override {
    s.f.Enter("P");
    s.f.voice.heard.clear();
  }
  ScreenFixture s;
};

TEST(PredictionModeEntry, POpensTheScreenAndSwitchesTheInterpreter) {
  ScreenFixture s;
  EXPECT_EQ(s.f.Reply("P"), "Prediction Moded Entered.  Press F1 for Prediction Mode Help.");
  EXPECT_TRUE(s.console().Box().PredictMode);
  EXPECT_TRUE(s.model().Loaded());
  EXPECT_EQ(s.host->opens, 1);
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 15))));
  EXPECT_EQ(s.f.Reply("P"), "You are in prediction mode.");
  EXPECT_EQ(s.host->opens, 1);
}

TEST_F(Mode, RepliesOfTheSimpleCommands) {
  struct Case {
    std::string typed, reply;
  };
  const std::vector<Case> cases = {
      {"i", "'I' 'O' related storms only will be predicted."},
      {"ni", "All storms will be predicted."},
      {"F", "No prediction report has been saved yet."},
      {"FN", "No prediction report has been saved yet."},
      {"D", "Prediction Duration in Days is  1 ."},
      {"T", "Prediction Start Date 03/15/2006"},
      {"  xyz ",
       "  xyz  not recognized. You are in Predict Mode. Type N for normal mode. Type HELP or "
       "press F1 for help."},
      {"JE", "JE not recognized. You are in Predict Mode. Type N for normal mode."},
      {"", " not recognized. You are in Predict Mode. Type N for normal mode."},
  };
  for (const auto& c : cases) EXPECT_EQ(s.f.Reply(c.typed), c.reply) << "[" << c.typed << "]";
}

TEST_F(Mode, NReturnsToNormalModeAndClosesTheScreen) {
  EXPECT_EQ(s.f.Reply("n"), "Normal Mode Resumed. ");
  EXPECT_FALSE(s.console().Box().PredictMode);
  EXPECT_FALSE(s.model().Loaded());
  EXPECT_EQ(s.f.Reply("xyz"),
            "xyz not recognized. You are in Normal Mode. Type HELP or press F1 for help.");
}

TEST_F(Mode, NxtStepsTheScreenOneDay) {
  EXPECT_EQ(s.f.Reply("NXT"), "Prediction Start Date is Now. 03/16/2006");
  EXPECT_EQ(s.model().DayText, "16");
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 16))));
  s.model().YearText = "2006";
  s.model().MonthText = "12";
  s.model().DayText = "31";
  EXPECT_EQ(s.f.Reply("NXT"), "Prediction Start Date is Now. 01/01/2007");
  EXPECT_EQ(s.model().YearText + "/" + s.model().MonthText + "/" + s.model().DayText, "2007/1/1");
  // Boxes that roll over: month 13 of 2006 is January 2007.
  s.model().YearText = "2006";
  s.model().MonthText = "13";
  s.model().DayText = "5";
  EXPECT_EQ(s.f.Reply("NXT"), "Prediction Start Date is Now. 01/06/2007");
}

TEST_F(Mode, ROverThreeDaysSpeaksEachDayWithItsOwnGrid) {
  s.f.Enter("D");
  s.f.Enter("3");
  s.f.voice.heard.clear();
  const auto heard = s.f.Say("R");
  // The time base once, then each day.
  std::vector<std::string> expected = {"Predicted times GMT."};
  for (int d = 15; d <= 17; ++d) {
    char sentence[64];
    std::snprintf(sentence, sizeof sentence, " Predictions for 03/%02d/2006 .", d);
    expected.push_back(sentence);
    const auto rows = SpokenRows(s.ExpectedGrid(Day(2006, 3, d)));
    expected.insert(expected.end(), rows.begin(), rows.end());
  }
  EXPECT_EQ(heard, expected);
  int sentences = 0;
  for (const auto& h : heard) sentences += h.rfind(" Predictions for ", 0) == 0;
  EXPECT_EQ(sentences, 3);
  // The screen shows the start day again.
  EXPECT_EQ(s.model().DayText, "15");
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 15))));
}

TEST_F(Mode, DurationBelowOneSpeaksOneDay) {
  EXPECT_EQ(s.f.Reply("D"), "Prediction Duration in Days is  1 .");
  s.f.Enter("0");
  EXPECT_EQ(s.f.voice.heard.back().text, "Prediction Duration changed to  0days.");
  EXPECT_EQ(s.f.voice.heard.back().mode, SpeakMode::Background);
  EXPECT_EQ(s.console().Box().LastCommand, "");
  const auto heard = s.f.Say("R");
  int sentences = 0;
  for (const auto& h : heard) sentences += h.rfind(" Predictions for ", 0) == 0;
  EXPECT_EQ(sentences, 1);
  EXPECT_EQ(s.console().Box().PredictDays, 1.0);
}

TEST_F(Mode, IoOnlySpeaksIoModesWhileTheGridKeepsEveryMode) {
  s.f.Enter("I");
  s.f.voice.heard.clear();
  const auto heard = s.f.Say("R");
  // Io-related is the Io window: "Non-Io-A" (0 to 360) is left out, "Never" (200 to 100) is not.
  std::vector<std::string> expected = {"Predicted times GMT.",
                                       "'I' 'O' related  Predictions for 03/15/2006 ."};
  const auto rows = SpokenRows(s.ExpectedGrid(Day(2006, 3, 15)), true);
  expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(s.model().EventGrid().Rows(), 5);
}

TEST_F(Mode, EscapeStopsAfterTheCurrentRowAndTheScreenReturnsToTheStart) {
  s.f.Enter("D");
  s.f.Enter("5");
  s.f.voice.heard.clear();
  // Escape while the second mode row of the first day is spoken.
  int texts = 0;
  s.f.pending.onRun = [&](int) {
    if (s.f.voice.heard.size() >= 4 && texts == 0) {
      texts = static_cast<int>(s.f.voice.heard.size());
      s.console().KeyReleased(Key::Escape);
    }
  };
  const auto heard = s.f.Say("R");
  s.f.pending.onRun = nullptr;
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), "Prediction Reed canceled.");
  EXPECT_FALSE(s.console().Box().StopSpeech);
  int sentences = 0;
  for (const auto& h : heard) sentences += h.rfind(" Predictions for ", 0) == 0;
  EXPECT_EQ(sentences, 1) << "the loop ends on the first day";
  // The rows of day one up to and including the row that was being spoken.
  const auto rows = SpokenRows(s.ExpectedGrid(Day(2006, 3, 15)));
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0], "Predicted times GMT.");
  const std::vector<std::string> spokenRows(heard.begin() + 2, heard.end() - 1);
  ASSERT_LE(spokenRows.size(), rows.size());
  EXPECT_EQ(spokenRows, std::vector<std::string>(rows.begin(), rows.begin() +
                                                               static_cast<long>(spokenRows.size())));
  EXPECT_LT(spokenRows.size(), rows.size()) << "stopped before the last row";
  EXPECT_EQ(s.model().DayText, "15");
}

// An Escape that stopped one reading, or one pressed between commands, does not cancel the
// next reading: "R" afterwards reads every day, and other replies are heard.
TEST_F(Mode, AfterEscapeTheNextReadingIsWhole) {
  s.f.Enter("D");
  s.f.Enter("2");
  s.f.pending.onRun = [&](int) {
    if (s.f.voice.heard.size() == 2) s.console().KeyReleased(Key::Escape);
  };
  s.f.voice.heard.clear();
  EXPECT_EQ(s.f.Say("R").back(), "Prediction Reed canceled.");
  s.f.pending.onRun = nullptr;
  s.console().KeyReleased(Key::Escape);
  EXPECT_EQ(s.f.Reply("P"), "You are in prediction mode.");
  s.console().KeyReleased(Key::Escape);
  std::vector<std::string> expected = {"Predicted times GMT.", " Predictions for 03/15/2006 ."};
  for (const auto& r : SpokenRows(s.ExpectedGrid(Day(2006, 3, 15)))) expected.push_back(r);
  expected.push_back(" Predictions for 03/16/2006 .");
  for (const auto& r : SpokenRows(s.ExpectedGrid(Day(2006, 3, 16)))) expected.push_back(r);
  EXPECT_EQ(s.f.Say("R"), expected);
}

TEST_F(Mode, TValueSetsTheStartDate) {
  struct Case {
    std::string value, reply, boxes;
  };
  const std::vector<Case> cases = {
      {"3/5/2006", "Prediction Start Date. 03/05/2006", "2006/3/5"},
      {"12/31/2010", "Prediction Start Date. 12/31/2010", "2010/12/31"},
      {"40000", "Prediction Start Date. 07/06/2009", "2006/3/15"},  // a number: boxes unchanged
      {"14:30", "Prediction Start Date. 12/30/1899", "2006/3/15"},  // a time alone
      {"1e300", "1E300 is not a date. Prediction start date is a date such as 12/25/2026.", "2006/3/15"},  // no calendar day
      // Neither a day nor a number: refused, not taken for a count of days.
      {"2/30/2024", "2/30/2024 is not a date. Prediction start date is a date such as 12/25/2026.", "2006/3/15"},
      {"13/1/2024", "13/1/2024 is not a date. Prediction start date is a date such as 12/25/2026.", "2006/3/15"},
      {"12/31/20245", "12/31/20245 is not a date. Prediction start date is a date such as 12/25/2026.", "2006/3/15"},
  };
  for (const auto& c : cases) {
    ScreenFixture t;
    t.f.Enter("P");
    EXPECT_EQ(t.f.Reply("T"), "Prediction Start Date 03/15/2006");
    EXPECT_EQ(t.console().Box().LastCommand, "T");
    t.f.voice.heard.clear();
    t.f.Enter(c.value);
    ASSERT_FALSE(t.f.voice.heard.empty()) << c.value;
    EXPECT_EQ(t.f.voice.heard.back().text, c.reply) << c.value;
    EXPECT_EQ(t.f.voice.heard.back().mode, SpeakMode::Background);
    EXPECT_EQ(t.model().YearText + "/" + t.model().MonthText + "/" + t.model().DayText, c.boxes)
        << c.value;
    EXPECT_EQ(t.console().Box().LastCommand, "");
    if (c.boxes == "2006/3/5") {
      EXPECT_EQ(RowTexts(t.model().EventGrid()), RowTexts(t.ExpectedGrid(Day(2006, 3, 5))));
    }
  }
}

TEST_F(Mode, SrWritesTheReportFileOverTheDuration) {
  s.f.Enter("D");
  s.f.Enter("2");
  s.f.voice.heard.clear();
  const auto heard = s.f.Say("SR");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "Please Wait While report is Generated.");
  // The reply names the file, its folder and the time base.
  EXPECT_EQ(heard.back(), "Saved Report 20060315JP.TXT in " + s.f.folder.Path() + ". Predicted times GMT.");
  const std::string file = ReadFile(s.f.folder.File("20060315JP.TXT"));
  EXPECT_EQ(file.rfind("JUPITER EVENT PREDICTIONS\r\n\r\n", 0), 0u);
  EXPECT_NE(file.find("Report Period  (GMT) 2006/03/15  to  2006/03/16    ( YYYY/MM/DD )"),
            std::string::npos);
  // Two days, the two that "R" reads: the screen's date and the day after.
  EXPECT_NE(file.find("< Year 2006   Month 3   Day 15 >"), std::string::npos);
  EXPECT_NE(file.find("< Year 2006   Month 3   Day 16 >"), std::string::npos);
  EXPECT_EQ(file.find("Day 17"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 17), "End of Report\r\n\r\n");
  EXPECT_EQ(s.f.Reply("F"), "Last Saved Prediction Report was 20060315JP.TXT .");
  // The screen is left on the last day computed.
  EXPECT_EQ(s.model().DayText, " 16");
}

// "SR" writes the days that "R" reads, for every duration: the day headings of the report
// file and the " Predictions for " sentences name the same days.
TEST(PredictionModeReport, SrWritesTheDaysThatRReads) {
  struct Case {
    const char* duration;
    std::vector<int> days;  // days of March 2006
  };
  const Case cases[] = {
      {"1", {15}},
      {"2", {15, 16}},
      {"3", {15, 16, 17}},
      {"0", {15}},  // raised to one day
      {"2.5", {15, 16}},
  };
  for (const Case& c : cases) {
    ScreenFixture s;
    s.f.Enter("P");
    s.f.Enter("D");
    s.f.Enter(c.duration);
    std::vector<int> read;
    for (const std::string& h : s.f.Say("R")) {
      int d = 0;
      if (std::sscanf(h.c_str(), " Predictions for 03/%d/2006 .", &d) == 1) read.push_back(d);
    }
    EXPECT_EQ(read, c.days) << c.duration;
    s.f.Say("SR");
    const std::string file = ReadFile(s.f.folder.File("20060315JP.TXT"));
    std::vector<int> written;
    for (size_t at = file.find("< Year 2006   Month 3   Day "); at != std::string::npos;
         at = file.find("< Year 2006   Month 3   Day ", at + 1)) {
      written.push_back(std::atoi(file.c_str() + at + 28));
    }
    EXPECT_EQ(written, c.days) << c.duration;
  }
}

// A report leaves PredictionDate on the day after its last one while the grid and graph show
// the last day: the page printed and a moment picked on the graph belong to the day shown.
TEST_F(Mode, AfterAReportPrintAndTheGraphUseTheDayShown) {
  s.f.Enter("D");
  s.f.Enter("2");
  s.f.Say("SR");
  PredictionWindowModel& m = s.model();
  ASSERT_EQ(m.DayText, " 16");
  ASSERT_EQ(m.PredictionDate(), Day(2006, 3, 17));
  EXPECT_EQ(m.ShownDate(), Day(2006, 3, 16));
  EXPECT_EQ(RowTexts(m.EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 3, 16))));
  m.PrintPrediction();
  ASSERT_EQ(s.printer.documents.size(), 1u);
  EXPECT_EQ(Trim(s.printer.documents[0][0].text), "JUPITER EVENT PREDICTIONS    2006/03/16    GMT");
  m.GraphPressed(MouseButton::Right, 43200);
  EXPECT_EQ(FormatIso8601(m.PredictionDate()), "2006-03-16T12:00:00Z");
  EXPECT_EQ(m.WindowCaption, "Velmora Predictions  03/16/2006 12:00:00 UT");
}

TEST_F(Mode, CommandsThatNeedTheScreenOpenItAgainAfterExit) {
  s.model().Exit();
  ASSERT_FALSE(s.model().Loaded());
  EXPECT_TRUE(s.console().Box().PredictMode) << "closing the screen does not leave the mode";
  EXPECT_EQ(s.f.Reply("NXT").rfind("Prediction Start Date is Now. ", 0), 0u);
  EXPECT_TRUE(s.model().Loaded());
}

TEST_F(Mode, WhileAReportRunsTheCommandBoxDoesNotDriveTheScreen) {
  std::vector<std::string> replies;
  bool asked = false;
  s.f.pending.onRun = [&](int) {
    if (asked || !s.model().ReportRunning()) return;
    asked = true;
    replies.push_back(s.f.Reply("NXT"));
    replies.push_back(s.f.Reply("R"));
    replies.push_back(s.f.Reply("SR"));
  };
  s.f.Enter("SR");
  s.f.pending.onRun = nullptr;
  const std::string busy = "A prediction report is being generated. Press Cancel Report to stop it.";
  EXPECT_EQ(replies, (std::vector<std::string>{busy, busy, busy}));
  EXPECT_FALSE(s.model().ReportRunning());
}

TEST_F(Mode, NWhileAReportRunsCancelsItAndClosesAfterwards) {
  s.f.Enter("D");
  s.f.Enter("10");
  bool asked = false;
  s.f.pending.onRun = [&](int) {
    if (asked || !s.model().ReportRunning()) return;
    asked = true;
    s.f.Enter("N");
    EXPECT_TRUE(s.model().Loaded()) << "still loaded while the report runs";
  };
  s.f.Enter("SR");
  s.f.pending.onRun = nullptr;
  EXPECT_FALSE(s.model().Loaded());
  EXPECT_FALSE(s.console().Box().PredictMode);
  ASSERT_FALSE(s.f.boxes.shown.empty());
  EXPECT_EQ(s.f.boxes.shown.back().text,
            "Report 20060315JP.TXT Canceled by User. The part written is kept as "
            "20060315JP.partial.TXT.");
  const std::string file = ReadFile(s.f.folder.File("20060315JP.partial.TXT"));
  EXPECT_EQ(file.find("End of Report"), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing_screen

namespace velmora::testing_screen {
namespace {

// The altitude limits and the report options, typed: each command tells the value, the value
// typed after it is taken (and read back) or refused with what is accepted.
TEST(PredictionModeSettings, LimitsAndReportOptionsAreSetReadBackOrRefused) {
  struct Step {
    const char* typed;
    const char* reply;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The stored setting afterwards, and its key.
    const SettingKey* key;
    const char* stored;
  };
  const Case cases[] = {
      {"Jupiter minimum",
       {{"JM", "Jupiter Minimum Altitude is 0 degrees."},
        {"30", "Jupiter Minimum Altitude changed to 30 degrees."},
        {"jm", "Jupiter Minimum Altitude is 30 degrees."},
        {"95", "95 is out of range. Jupiter minimum altitude is from -90 to 90 degrees."},
        {"JM", "Jupiter Minimum Altitude is 30 degrees."},
        {"-90.5", "-90.5 is out of range. Jupiter minimum altitude is from -90 to 90 degrees."},
        {"JM", "Jupiter Minimum Altitude is 30 degrees."},
        {"-12.5", "Jupiter Minimum Altitude changed to -12.5 degrees."}},
       &keys::ReportJupAltMin,
       "-12.5"},
      {"Sun maximum",
       {{"SM", "Sun Maximum Altitude is 0 degrees."},
        {"-6", "Sun Maximum Altitude changed to -6 degrees."},
        {"SM", "Sun Maximum Altitude is -6 degrees."},
        {"1E999", "1E999 is out of range. Sun maximum altitude is from -90 to 90 degrees."},
        {"SM", "Sun Maximum Altitude is -6 degrees."},
        {"90", "Sun Maximum Altitude changed to 90 degrees."}},
       &keys::ReportSunAltMax,
       "90"},
      {"hour angle",
       {{"RHA", "Report Hour Angle is OFF."},
        {"1", "Report Hour Angle changed to ON."},
        {"rha", "Report Hour Angle is ON."},
        {"2", "2 is out of range. Report hour angle is 1 for on or 0 for off."},
        {"RHA", "Report Hour Angle is ON."},
        {".5", ".5 is out of range. Report hour angle is 1 for on or 0 for off."}},
       &keys::ReportIncludeHA,
       " 1"},
      {"Io related only",
       {{"RIO", "Report 'I' 'O' Related Events Only is OFF."},
        {"1", "Report 'I' 'O' Related Events Only changed to ON."},
        {"RIO", "Report 'I' 'O' Related Events Only is ON."},
        {"0", "Report 'I' 'O' Related Events Only changed to OFF."},
        {"RIO", "Report 'I' 'O' Related Events Only is OFF."},
        {"-1",
         "-1 is out of range. Report 'I' 'O' related events only is 1 for on or 0 for off."}},
       &keys::ReportIoOnly,
       " 0"},
      {"exclude NONE",
       {{"RNN", "Report Exclude NONE Entries is OFF."},
        {"1", "Report Exclude NONE Entries changed to ON."},
        {"RNN", "Report Exclude NONE Entries is ON."},
        {"3", "3 is out of range. Report exclude NONE entries is 1 for on or 0 for off."}},
       &keys::ReportNoNONE,
       " 1"},
      {"header",
       {{"RHD", "Report Header is OFF."},
        {"1", "Report Header changed to ON."},
        {"RHD", "Report Header is ON."},
        {"RHD", "Report Header is ON."},
        {"0", "Report Header changed to OFF."}},
       &keys::ReportHeader,
       " 0"},
      {"minimum duration",
       {{"RMD", "Report Minimum Duration is 0 minutes."},
        {"15", "Report Minimum Duration changed to 15 minutes."},
        {"RMD", "Report Minimum Duration is 15 minutes."},
        {"-5", "-5 is out of range. Report minimum duration is from 0 to 1440 minutes."},
        {"RMD", "Report Minimum Duration is 15 minutes."},
        {"1441", "1441 is out of range. Report minimum duration is from 0 to 1440 minutes."},
        {"RMD", "Report Minimum Duration is 15 minutes."},
        {"1440", "Report Minimum Duration changed to 1440 minutes."}},
       &keys::ReportMinDuration,
       "1440"},
  };
  for (const Case& c : cases) {
    ScreenFixture s;
    s.f.Enter("P");
    for (const Step& step : c.steps) {
      EXPECT_EQ(s.f.Reply(step.typed), step.reply) << c.name << ": " << step.typed;
    }
    EXPECT_EQ(s.console().Box().LastCommand, "") << c.name;
    EXPECT_EQ(s.f.settings.Text(*c.key), c.stored) << c.name;
  }
}

// The limits typed are the window's boxes and the limits of the day predicted, so they change
// what "R" reads; the prediction window shows them.
TEST(PredictionModeSettings, TheLimitsChangeWhatRReads) {
  ScreenFixture s;
  s.f.Enter("P");
  const DateTime day = Day(2006, 3, 15);
  auto read = [&] {
    std::vector<std::string> heard = s.f.Say("R");
    // The time base and the day's sentence.
    if (heard.size() >= 2) heard.erase(heard.begin(), heard.begin() + 2);
    return heard;
  };
  const std::vector<std::string> open = read();
  EXPECT_EQ(open, SpokenRows(s.ExpectedGrid(day)));
  s.f.Enter("JM");
  s.f.Enter("10");
  EXPECT_EQ(s.model().JupiterMinimumText(), "10");
  const std::vector<std::string> jupiterHigh = read();
  EXPECT_EQ(jupiterHigh, SpokenRows(s.ExpectedGrid(day, "10", "0")));
  EXPECT_NE(jupiterHigh, open);
  s.f.Enter("SM");
  s.f.Enter("-18");
  EXPECT_EQ(s.model().SunMaximumText(), "-18");
  const std::vector<std::string> darkSky = read();
  EXPECT_EQ(darkSky, SpokenRows(s.ExpectedGrid(day, "10", "-18")));
  EXPECT_NE(darkSky, jupiterHigh);
  // The grid the window shows is the day with both limits.
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(day, "10", "-18")));
  // A refused limit changes nothing.
  s.f.Enter("JM");
  s.f.Enter("91");
  EXPECT_EQ(read(), darkSky);
}

// The limits typed in prediction mode are the ones the next-storm command of normal mode uses.
TEST(PredictionModeSettings, TheLimitsChangeWhatNsSays) {
  ScreenFixture s;
  const std::string open = s.f.Reply("NS");
  EXPECT_EQ(open.rfind("Next storms, ", 0), 0u) << open;
  s.f.Enter("P");
  s.f.Enter("JM");
  s.f.Enter("90");
  s.f.Enter("N");
  EXPECT_EQ(s.f.Reply("NS"), "No storm predicted in the next 30 days.");
  s.f.Enter("P");
  s.f.Enter("JM");
  s.f.Enter("0");
  s.f.Enter("N");
  EXPECT_EQ(s.f.Reply("NS"), open);
}

// The options typed are those the options dialog shows next and those "SR" writes with.
TEST(PredictionModeSettings, TheOptionsAreTheDialogsAndTheReports) {
  ScreenFixture s;
  s.f.Enter("P");
  s.f.Say("SR");
  const std::string plain = ReadFile(s.f.folder.File("20060315JP.TXT"));
  ASSERT_NE(plain.find("NONE"), std::string::npos);
  ASSERT_NE(plain.find("Non-Io-A"), std::string::npos);
  ASSERT_NE(plain.find("Never"), std::string::npos);
  ASSERT_EQ(plain.find(" Hr Ang "), std::string::npos);
  auto report = [&](std::initializer_list<const char*> typed) {
    for (const char* t : typed) s.f.Enter(t);
    std::filesystem::remove(s.f.folder.File("20060315JP.TXT"));
    s.f.Say("SR");
    return ReadFile(s.f.folder.File("20060315JP.TXT"));
  };
  // Io-related rows only: "Non-Io-A", whose Io window is the whole orbit, is left out; "Never"
  // has an Io window and stays.
  const std::string ioOnly = report({"RIO", "1"});
  EXPECT_EQ(ioOnly.find("Non-Io-A"), std::string::npos);
  EXPECT_NE(ioOnly.find("Never"), std::string::npos);
  EXPECT_NE(ioOnly.find("Io-Wide"), std::string::npos);
  EXPECT_EQ(ioOnly.find(" Hr Ang "), std::string::npos);
  // Then no NONE rows, and the hour angles under the events.
  const std::string options = report({"RNN", "1", "RHA", "1", "RHD", "0", "RMD", "15"});
  EXPECT_EQ(options.find("NONE"), std::string::npos);
  EXPECT_NE(options.find(" Hr Ang "), std::string::npos);
  // The dialog opened afterwards shows what was typed.
  bool canceled = false;
  ReportOptionsModel dialog(s.program().session.Settings, s.program().session.Report, canceled,
                            s.model().PredictionDate(), s.model().PredictionDate(), s.f.boxes);
  dialog.Load();
  EXPECT_EQ(dialog.chkNoNONE, 1);
  EXPECT_EQ(dialog.chkIoOnly, 1);
  EXPECT_EQ(dialog.chkHA, 1);
  EXPECT_EQ(dialog.chkHeader, 0);
  EXPECT_EQ(dialog.MinimumDurationText, "15");
}

}  // namespace
}  // namespace velmora::testing_screen

namespace velmora::testing_screen {
namespace {

// "Q" ends the program from prediction mode as from normal mode: no reply, the closing
// sentence, the box keeps its text.
TEST(PredictionModeQuit, QClosesWithoutAReply) {
  ScreenFixture s;
  s.f.Enter("P");
  s.f.voice.heard.clear();
  ConsoleModel& c = s.console();
  c.CommandText = " q ";
  c.CommandBoxKey(Key::Enter);
  EXPECT_EQ(s.f.view.closeRequests, 1);
  EXPECT_TRUE(s.program().session.Closing);
  EXPECT_EQ(s.f.voice.Texts(), std::vector<std::string>{"Velmora Speech Edition Closing."});
  // Taken as every command is: the box is empty.
  EXPECT_EQ(c.CommandText, "");
}

// "HELP" typed reads the help of the mode the console is in, as F1 does.
TEST(PredictionModeHelp, HelpTypedReadsTheModesHelp) {
  ScreenFixture s;
  s.f.folder.Write("SpkHlp.txt", "Normal one.\r\nNormal two.\r\n");
  s.f.folder.Write("PredictHlp.txt", "Predict one.\r\nPredict two.\r\n");
  s.console().LoadSpeechHelp();
  s.console().LoadPredictHelp();
  EXPECT_EQ(s.f.Say("help"), (std::vector<std::string>{"Normal one.", "Normal two."}));
  s.f.Enter("P");
  EXPECT_EQ(s.f.Say(" Help "), (std::vector<std::string>{"Predict one.", "Predict two."}));
  EXPECT_EQ(s.console().CommandText, "");
  EXPECT_EQ(s.f.Reply("N"), "Normal Mode Resumed. ");
}

}  // namespace
}  // namespace velmora::testing_screen
