// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen's report and what it shows while it runs: a day is shown (boxes, grid,
// graph) only when the window has a frame due, the last day is drawn when the report ends, a
// report without a window draws no graph, and the window's events run at most once per
// interval.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/numtext.h"
#include "screen/prediction_window_model.h"
#include "screen/graph.h"
#include "screen_fixture.h"
#include "tests/support/memory_settings_backend.h"

namespace velmora::testing_screen {
namespace {

using Clock = std::chrono::steady_clock;

// Every item of a graph and its strip as text, for comparing two drawings whole.
std::string Drawing(const PredictionGraph& g) {
  std::ostringstream out;
  out.precision(17);
  const auto colour = [&](Rgb c) { out << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ';'; };
  for (const GraphItem& item : g.Items()) {
    if (const auto* b = std::get_if<GraphBox>(&item)) {
      out << "box " << int(b->space) << ' ' << b->x1 << ' ' << b->y1 << ' ' << b->x2 << ' ' << b->y2 << ' ';
      colour(b->colour);
    } else if (const auto* l = std::get_if<GraphLine>(&item)) {
      out << "line " << int(l->space) << ' ' << l->x1 << ' ' << l->y1 << ' ' << l->x2 << ' ' << l->y2 << ' ';
      colour(l->colour);
    } else if (const auto* t = std::get_if<GraphText>(&item)) {
      out << "text " << t->centreX << ' ' << t->top << ' ' << t->text << ' ';
      colour(t->colour);
    }
  }
  for (const StripBox& b : g.Strip()) {
    out << "strip " << b.x1 << ' ' << b.x2 << ' ';
    colour(b.colour);
  }
  for (const std::string& c : g.LegendCaption) out << "legend " << c << ';';
  out << "wait " << g.WaitVisible;
  return out.str();
}

// The graph of a day as the window's own prediction draws it, with the same limits.
std::string ExpectedDrawing(ScreenFixture& s, DateTime day, const std::string& jup,
                            const std::string& sun) {
  Session& p = s.program().session;
  MinuteTable minutes;
  ActivityFlags flags;
  PredictionGraph graph;
  RecordingMessageBoxes boxes;
  MemorySettingsBackend backend;
  SettingsStore settings(backend, s.f.folder.Path());
  DailyPrediction d(p.Observing.engine, p.Modes, minutes, flags, p.Report, settings, graph);
  d.PredictionDate = day;
  d.JupiterMinimumText = jup;
  d.SunMaximumText = sun;
  d.DoPredictions();
  return Drawing(graph);
}

// A window that has a frame due at the days of its choosing and records the notices.
struct FrameView : PredictionWindowView {
  explicit FrameView(PredictionWindowModel& m) : model(m) {}
  void Refresh() override {
    ++refreshes;
    shownDays.push_back(Trim(model.DayText));
  }
  void GraphChanged() override {
    ++graphChanges;
    if (model.ReportRunning()) drawnDays.push_back(Trim(model.DayText));
  }
  void FocusPredictButton() override {}
  void HideWindow() override {}
  void PopupOtherScreensMenu() override {}
  void PopupGridActionsMenu() override {}
  void ShowReportOptions(ReportOptionsModel&) override {}
  bool ReportFrameDue() override { return (++asked % every) == 0; }

  PredictionWindowModel& model;
  int every = 10;  // a frame every so many days
  int asked = 0, refreshes = 0, graphChanges = 0;
  std::vector<std::string> shownDays, drawnDays;
};

// A report of 2006-03-15 to 2006-04-13 (30 days) as the console runs it, limits 10 and -5
// unless given.
void RunReport(ScreenFixture& s, const char* jup = "10", const char* sun = "-5") {
  s.model().JupiterMinimumText() = jup;
  s.model().SunMaximumText() = sun;
  s.model().DoReport(Day(2006, 3, 15), Day(2006, 4, 13));
}

TEST(ReportFrames, OnlyTheDaysOfTheWindowsFramesAreShownAndTheLastIsDrawnAtTheEnd) {
  ScreenFixture s;
  s.host->OpenScreen();
  FrameView view(s.model());
  view.every = 10;
  s.model().SetView(&view);
  RunReport(s);
  EXPECT_EQ(view.asked, 30) << "asked once a day";
  // Drawn while running: the first day, and the days the window had a frame due (its 10th,
  // 20th and 30th question: March 24, April 3 and April 13).
  EXPECT_EQ(view.drawnDays, (std::vector<std::string>{"15", "24", "3", "13"}));
  // Shown: at most a few notices besides the frames (start, cancel button, end).
  EXPECT_LE(view.refreshes, 4 + 6);
  // At the end the window shows the last day: its boxes, its grid and its graph.
  EXPECT_EQ(s.model().DayText, " 13");
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 4, 13), "10", "-5")));
  EXPECT_EQ(Drawing(s.model().Graph()), ExpectedDrawing(s, Day(2006, 4, 13), "10", "-5"));
  EXPECT_TRUE(std::filesystem::exists(s.f.folder.File("20060315JP.TXT")));
  s.model().SetView(nullptr);
}

TEST(ReportFrames, TheLastDayIsDrawnAtTheEndWhenItWasNotAFrame) {
  ScreenFixture s;
  s.host->OpenScreen();
  FrameView view(s.model());
  view.every = 1000;  // only the first day is a frame
  s.model().SetView(&view);
  RunReport(s);
  EXPECT_EQ(view.drawnDays, (std::vector<std::string>{"15"}));
  EXPECT_EQ(Drawing(s.model().Graph()), ExpectedDrawing(s, Day(2006, 4, 13), "10", "-5"));
  EXPECT_GE(view.graphChanges, 2) << "the window is told of the drawing at the end";
  s.model().SetView(nullptr);
}

TEST(ReportFrames, WithoutAWindowNoGraphIsDrawnUntilAWindowComes) {
  ScreenFixture s;
  s.host->OpenScreen();
  const std::string before = Drawing(s.model().Graph());
  const uint64_t revision = s.model().Graph().Revision();
  RunReport(s);
  EXPECT_EQ(s.model().Graph().Revision(), revision) << "no drawing at all";
  EXPECT_EQ(Drawing(s.model().Graph()), before);
  EXPECT_EQ(RowTexts(s.model().EventGrid()), RowTexts(s.ExpectedGrid(Day(2006, 4, 13), "10", "-5")));
  // A window that comes afterwards shows the report's last day.
  FrameView view(s.model());
  s.model().SetView(&view);
  EXPECT_EQ(Drawing(s.model().Graph()), ExpectedDrawing(s, Day(2006, 4, 13), "10", "-5"));
  s.model().SetView(nullptr);
  // A day predicted after the report is not covered by the report's day when a window comes.
  s.model().PredictDay(Day(2006, 5, 1));
  s.model().SetView(&view);
  EXPECT_EQ(Drawing(s.model().Graph()), ExpectedDrawing(s, Day(2006, 5, 1), "10", "-5"));
  s.model().SetView(nullptr);
}

// The window's events during a report run at most once per interval of the report's clock;
// the report is the same either way.
TEST(ReportFrames, EventsRunAtMostOncePerIntervalOfTheReportsClock) {
  struct Row {
    const char* what;
    int msPerReading;  // how far the clock moves at each reading
    bool everyRequest;  // every row's request runs the events
  } rows[] = {
      {"a clock that stands still: once, at the start", 0, false},
      {"a clock slower than the interval: every request", 3, true},
  };
  std::string firstText;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScreenFixture s;
    s.host->OpenScreen();
    Clock::time_point now{};
    s.reportClock = [&] { return now += std::chrono::milliseconds(r.msPerReading); };
    s.f.pending.calls = 0;
    RunReport(s);
    // Four modes: five grid rows a day, each a request.
    EXPECT_EQ(s.f.pending.calls, r.everyRequest ? 30 * 5 : 1);
    std::ifstream in(s.f.folder.File("20060315JP.TXT"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("End of Report"), std::string::npos);
    if (firstText.empty()) firstText = text.str();
    EXPECT_EQ(text.str(), firstText);
  }
}

// A cancel click taken in by the first run of the events stops the report at its next day.
TEST(ReportFrames, CancelAtTheFirstRunStopsAtTheNextDay) {
  ScreenFixture s;
  s.host->OpenScreen();
  Clock::time_point now{};
  s.reportClock = [&] { return now; };
  s.f.pending.onRun = [&](int) { s.model().CancelReport(); };
  RunReport(s, "-90", "90");  // no minute excluded: every day has events, and its block
  s.f.pending.onRun = nullptr;
  std::ifstream in(s.f.folder.File("20060315JP.partial.TXT"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Day 15 >"), std::string::npos);
  EXPECT_EQ(text.str().find("Day 16 >"), std::string::npos);
  EXPECT_FALSE(s.model().ReportRunning());
}

}  // namespace
}  // namespace velmora::testing_screen
