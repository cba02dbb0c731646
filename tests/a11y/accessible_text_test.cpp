// SPDX-License-Identifier: GPL-3.0-or-later
// The words a screen reader is given for the console's values, the prediction grid and graph,
// and the route that hands the program's replies to the screen reader instead of its voice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/accessible_text.h"
#include "console/screen_reader_command.h"
#include "console_fixture.h"
#include "ephemeris/numtext.h"
#include "platform/screen_reader_voice.h"
#include "screen/accessible_text.h"
#include "tests/support/recording_voice.h"

namespace velmora {
namespace {

// Checks the names given to a screen reader for console values, prediction cells, rows, graph and
// reports, and then the routing of replies between the screen reader and the program's own voice.
// The naming tests compare whole strings, so wording, blanks and punctuation all count. The route
// tests give a ScreenReaderVoice a recording voice that writes into a vector of the test; together
// with the texts caught by the announce callback, it shows which way a reply went.
TEST(ConsoleNames, WhatValueAndUnitAndTheBareNameWithoutAValue) {
  struct Row {
    const char* control;
    const char* caption;
    const char* name;
  };
  const Row rows[] = {
      {"LBLSunAlt", "EL: -56.3", "Sun elevation -56.3 degrees"},
      {"LBLSunAlt", "SUN ALT:", "Sun elevation"},  // the caption before the first tick
      {"LBLSunAlt", "", "Sun elevation"},
      {"LbLJupRise", "Rise: 03:08", "Jupiter rise 03:08"},
      {"LblJupDEC", "DEC: -13:45", "Jupiter declination -13:45"},
      {"LBlCMIII", "CMIII:  200.5", "Central meridian longitude 200.5 degrees"},  // fixed time
      {"LbLSGC", "Io SGC: 123.45", "Io phase 123.45 degrees"},
      {"LBLLMST", " LMST: 07:59:56", "Local mean sidereal time 07:59:56"},
      {"txtS", "07", "Seconds 07"},
      {"txtY", "", "Year"},
      {"LBLOB", "Lat : -33:48:00.0\r\nLong: 75:15:00.0 W",
       "Observer site, latitude -33:48:00.0, longitude 75:15:00.0 W"},
      {"LBLQ", "", "Activity: none"},
      {"LBLQ", "Possible Activity:     Io-B   Io-A", "Possible Activity: Io-B Io-A"},
      {"Label5", "Time", "Time"},  // not a value: its caption
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ConsoleAccessibleName(r.control, r.caption), r.name) << r.control << " " << r.caption;
  }
  // Having a spoken name does not make a control one that ticks: the site label LBLOB is named
  // above and yet is not counted here.
  EXPECT_TRUE(TicksWithTheClock("txtS"));
  EXPECT_TRUE(TicksWithTheClock("LBLSunAlt"));
  EXPECT_FALSE(TicksWithTheClock("LBLOB"));
}

EventTable Table() {
  EventTable t;
  // The title row is counted too, so the modes begin at row 1.
  t.SetRows(3);
  const char* rows[3][EventTable::kColumns] = {
      {"", " Begin", " End", " Begin", " End", " Begin", " End"},
      {"Io-A", "03:12", "04:40", "", "", "", ""},
      {"Io-B", "NONE", "", "", "", "", ""},
  };
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < EventTable::kColumns; ++c) t.SetCell(r, c, rows[r][c]);
  }
  return t;
}

// After the mode's name the columns go in pairs, begin then end. An empty cell reads as none, but
// NONE in the first begin column speaks for the whole row there. The title row, the name column
// and places past the table give an empty name.
TEST(GridNames, EveryCellSaysModeEventAndBeginOrEnd) {
  const EventTable t = Table();
  struct Row {
    int row, column;
    const char* name;
  };
  const Row rows[] = {
      {1, 1, "Io-A, event 1 begins 03:12"}, {1, 2, "Io-A, event 1 ends 04:40"},
      {1, 3, "Io-A, event 2 begins: none"}, {1, 6, "Io-A, event 3 ends: none"},
      {2, 1, "Io-B: no events"},            {2, 2, "Io-B, event 1 ends: none"},
      {0, 1, ""},                           {3, 1, ""},  // title row, past the table
      {1, 0, ""},                           {1, 7, ""},  // name column, past the table
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GridCellAccessibleName(t, r.row, r.column), r.name) << r.row << "," << r.column;
  }
  // The event number is (column + 1) / 2 in whole numbers, and odd columns are begins: column 4
  // gives 5 / 2 = 2 and is even, so event 2 ends.
  EXPECT_EQ(GridColumnAccessibleName(1), "Event 1 begins");
  EXPECT_EQ(GridColumnAccessibleName(4), "Event 2 ends");
  EXPECT_EQ(GridColumnAccessibleName(5), "Event 3 begins");
}

// A pair with both times reads as a span, and a pair with one time says which one it is. Empty
// pairs are passed over, so Io-B, whose only time stands in the second pair, reads just as if it
// were the first. A row with no time at all reads the same as one marked NONE.
TEST(GridNames, ARowIsOneSentenceOfItsEvents) {
  EventTable t;
  t.SetRows(6);
  const char* rows[][EventTable::kColumns] = {
      {"Mode", "Begin", "End", "Begin", "End", "Begin", "End"},
      {"Io-A", "NONE", "", "", "", "", ""},
      {"Non-Io-A", "03:26", "04:50", "23:17", "23:59", "", ""},
      {"Io-B", "", "", "23:10", "", "", ""},          // begins, its end on the next day
      {"Io-C", "00:00", "01:15", "", "", "", "02:00"},  // an end without its begin
      {"Io-D", "", "", "", "", "", ""},                 // nothing at all
  };
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < EventTable::kColumns; ++c) t.SetCell(r, c, rows[r][c]);
  }
  struct Row {
    int row;
    const char* name;
  };
  const Row expected[] = {
      {1, "Io-A: no events"},
      {2, "Non-Io-A: 03:26 to 04:50, 23:17 to 23:59"},
      {3, "Io-B: begins 23:10"},
      {4, "Io-C: 00:00 to 01:15, ends 02:00"},
      {5, "Io-D: no events"},
      {0, ""},  // the titles
      {6, ""},  // past the table
  };
  for (const Row& r : expected) EXPECT_EQ(GridRowAccessibleName(t, r.row), r.name) << r.row;
}

// The cursor is given in seconds of the day and picks a minute: 43200 / 60 = 720, which is 12:00.
// At 0 the name says 00:00 but its values are those of entry 1; the test sets that entry and
// leaves entry 0 alone.
TEST(GraphName, CursorValuesAndTheFirstComputedMinuteAtMidnight) {
  MinuteTable m;
  m.JupHA[1] = -3.5f;
  m.JupAlt[1] = 41;
  m.SunAlt[1] = -20;
  m.JupHA[720] = 1.25f;
  m.JupAlt[720] = -7;
  m.SunAlt[720] = 55;
  EXPECT_EQ(GraphAccessibleName(m, 0),
            "Prediction graph, 24 hours GMT, 00:00: Jupiter hour angle -3.5, Jupiter altitude 41 "
            "degrees, Sun altitude -20 degrees");
  // 1.25 lies halfway between 1.2 and 1.3, so the expected text is built with FormatSingle and the
  // test does not itself fix which way it rounds.
  EXPECT_EQ(GraphAccessibleName(m, 43200),
            "Prediction graph, 24 hours GMT, 12:00: Jupiter hour angle " + FormatSingle(1.25f, "0.0") +
                ", Jupiter altitude -7 degrees, Sun altitude 55 degrees");
}

// The canceled flag wins even when there is a path, as in the first call. A written report is
// named by its file name without the directories, and an empty path means that nothing was
// written.
TEST(ReportResult, CanceledWrittenOrNothing) {
  EXPECT_EQ(ReportResultText(true, "/tmp/20060315JP.TXT"), "Report canceled.");
  EXPECT_EQ(ReportResultText(false, "/tmp/reports/20060315JP.TXT"), "Report written: 20060315JP.TXT.");
  EXPECT_EQ(ReportResultText(false, ""), "No report was written.");
}

// A voice that records into a vector it does not own (the route owns the voice).
class SharedRecordingVoice : public RecordingVoice {
 public:
  explicit SharedRecordingVoice(std::vector<std::string>& out) : out_(out) {}
  // The base class keeps its own record as well; the shared list takes the text and leaves out the
  // mode.
  void Speak(const std::string& text, SpeakMode mode) override {
    RecordingVoice::Speak(text, mode);
    out_.push_back(text);
  }
  // The mark goes into the same list as the texts, so a test can see where a stop fell between two
  // utterances.
  void Stop() override { out_.push_back("<stop>"); }

 private:
  // A reference, so the vector has to outlive the voice and the route that owns it. The tests
  // declare the vector before the route, and it is therefore destroyed after it.
  std::vector<std::string>& out_;
};

// The single stop mark comes from switching the route on, which silences the voice; switching it
// off adds none. The first request, made before there is an announce callback, is refused and
// leaves no mark either.
TEST(ScreenReaderRoute, RepliesGoToTheScreenReaderAndTheVoiceIsSilent) {
  std::vector<std::string> spoken, announced;
  ScreenReaderVoice route(std::make_unique<SharedRecordingVoice>(spoken));
  route.Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  route.SetThroughScreenReader(true);  // nowhere to announce: the voice goes on
  EXPECT_FALSE(route.ThroughScreenReader());
  route.SetAnnounce([&](const std::string& text, SpeakMode) { announced.push_back(text); });
  route.SetThroughScreenReader(true);
  // The double blanks come out unchanged in the announced list: the route hands the text on as it
  // got it.
  route.Speak("Jupiter  elevation  20.5", SpeakMode::Wait);
  route.Speak("1", SpeakMode::Punctuation);
  route.SetThroughScreenReader(false);
  route.Speak("Velmora Speech Edition Closing.", SpeakMode::Wait);
  EXPECT_EQ(spoken, (std::vector<std::string>{"Welcome to Velmora Speech Edition. For Help Press F1.",
                                              "<stop>", "Velmora Speech Edition Closing."}));
  EXPECT_EQ(announced, (std::vector<std::string>{"Jupiter  elevation  20.5", "1"}));
}

// Two calls of Stop leave three marks, because switching the route on stops the voice too. The
// withdraw callback is counted apart from them and runs once, for the Stop made while the route
// was on.
TEST(ScreenReaderRoute, StopDropsWhatTheScreenReaderHasNotBeenShownOnlyWhileTheRouteIsOn) {
  std::vector<std::string> spoken;
  int withdrawn = 0;
  ScreenReaderVoice route(std::make_unique<SharedRecordingVoice>(spoken));
  route.SetAnnounce([](const std::string&, SpeakMode) {});
  route.SetWithdraw([&] { ++withdrawn; });
  route.Stop();  // the own voice speaks: nothing was announced
  EXPECT_EQ(withdrawn, 0);
  route.SetThroughScreenReader(true);
  route.Stop();
  EXPECT_EQ(withdrawn, 1);
  // The voice is stopped in both cases (it may still finish an utterance of before).
  EXPECT_EQ(spoken, (std::vector<std::string>{"<stop>", "<stop>", "<stop>"}));
}

TEST(ScreenReaderRoute, TheReaderCommandWorksInPredictionModeToo) {
  testing_console::Fixture f;
  f.Load();
  std::vector<std::string> spoken;
  ScreenReaderVoice route(std::make_unique<SharedRecordingVoice>(spoken));
  route.SetAnnounce([](const std::string&, SpeakMode) {});
  // The session gets a bare pointer; the route itself stays with the test.
  f.program->session.ReaderRoute = &route;
  f.console().Box().PredictMode = true;
  EXPECT_EQ(f.Reply("reader"), kReaderOnText);
  EXPECT_TRUE(route.ThroughScreenReader());
  EXPECT_EQ(f.Reply("SCREEN READER"), kReaderOffText);
  EXPECT_FALSE(route.ThroughScreenReader());
  EXPECT_TRUE(f.console().Box().PredictMode);  // still in prediction mode
  EXPECT_EQ(f.settings.Text(keys::SpeakThroughScreenReader), "False");
}

// Switches four times, twice by direct call and twice by typed command, and the answer tells the
// state just reached. The attempt without a route stores nothing, so the setting is still empty
// then, which is not the same as the False left by switching off.
TEST(ScreenReaderRoute, TheReaderCommandTogglesStoresAndIsAnsweredTheNewWay) {
  testing_console::Fixture f;
  f.Load();
  std::vector<std::string> spoken, announced;
  ScreenReaderVoice route(std::make_unique<SharedRecordingVoice>(spoken));
  route.SetAnnounce([&](const std::string& text, SpeakMode) { announced.push_back(text); });
  // Without a route (the terminal console, tests) the command says it cannot be.
  EXPECT_EQ(f.Reply("reader"), kNoReaderRouteText);
  EXPECT_EQ(f.settings.Text(keys::SpeakThroughScreenReader), "");
  f.program->session.ReaderRoute = &route;
  EXPECT_EQ(ToggleScreenReaderReplies(f.program->session), kReaderOnText);
  EXPECT_TRUE(route.ThroughScreenReader());
  EXPECT_EQ(f.settings.Text(keys::SpeakThroughScreenReader), "True");
  EXPECT_EQ(ToggleScreenReaderReplies(f.program->session), kReaderOffText);
  EXPECT_FALSE(route.ThroughScreenReader());
  EXPECT_EQ(f.settings.Text(keys::SpeakThroughScreenReader), "False");
  // Typed: the reply is read back through the console's own voice (here the fixture's).
  EXPECT_EQ(f.Reply("screen reader"), kReaderOnText);
  EXPECT_EQ(f.Reply("READER"), kReaderOffText);
}

}  // namespace
}  // namespace velmora
