// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's prediction mode with the real prediction screen model: "P" and "NXT" print
// the day's table, "N" closes the screen, Ctrl-C during "R" stops the reading with the cancel
// sentence, Ctrl-C during "SR" cancels the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_console.h"
#include "ephemeris/engine.h"
#include "platform/message_box.h"
#include "prediction/daily.h"
#include "prediction/modes.h"
#include "prediction/report.h"
#include "program/program.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"
#include "tests/console/terminal_fixture.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/shown_status.h"
#include "tests/support/recording_message_boxes.h"

namespace velmora {
namespace {

const std::string kWelcome = kTypedHelpWelcomeText;
const std::string kClosing = kClosingText;

// The console's terminal with the prediction screen wired as `velmora console` wires it.
struct PredictionTerminal : Terminal {
  NoPrinter printer;
  PredictionWindowModel model{program->session, program->console, printer, folder.Path()};
  app::TerminalPredictionScreen screen{model};
  PredictionModeTable table{program->session, program->console.Ports(), model, screen};
  PredictionTerminal() {
    // A time of day without activity (the first tick's alert would come between the lines).
    clock.now = *DateTime::FromParts(2024, 3, 15, 10, 0, 0);
  }
  std::vector<std::string> RunScreen() { return Run(&screen); }
};

// The day's table computed on its own, with the program's stored site and limits.
EventTable DayTable(PredictionTerminal& t, DateTime day) {
  ObserverSite site;
  site.Latitude = static_cast<float>(t.settings.Number(keys::Latitude));
  site.Longitude = static_cast<float>(t.settings.Number(keys::Longitude));
  Engine engine(site);
  ModeTable modes;
  RecordingMessageBoxes boxes;
  LoadModeFileShown(t.folder.File("UFMODES.JMF"), modes, boxes);
  MinuteTable minutes;
  ActivityFlags flags;
  ReportSettings report;
  MemorySettingsBackend limitsBackend;
  SettingsStore limits(limitsBackend, t.folder.Path());
  NoPredictionDrawing drawing;
  DailyPrediction prediction(engine, modes, minutes, flags, report, limits, drawing);
  prediction.PredictionDate = day;
  EXPECT_TRUE(prediction.DoPredictions());
  return prediction.Grid;
}

std::vector<std::string> Lines(DateTime day, const EventTable& grid) {
  return TablePrinter::TableLines(day, grid);
}

// What "R" says for a day's table.
std::vector<std::string> Spoken(DateTime day, const EventTable& grid) {
  std::vector<std::string> lines = {" Predictions for " + FormatDate(day, "MM/DD/YYYY") + " ."};
  for (int r = 1; r < grid.Rows(); ++r) {
    for (int c = 0; c < EventTable::kColumns; ++c) {
      const std::string& cell = grid.Cell(r, c);
      if (cell.empty()) continue;
      if (cell == kNoEventText) {
        lines.push_back(cell);
      } else {
        lines.push_back((c == 0 ? "Mode " : c % 2 == 1 ? "Begins " : "Ends ") + cell);
      }
    }
  }
  return lines;
}

template <typename... Parts>
std::vector<std::string> Join(Parts... parts) {
  std::vector<std::string> out;
  (out.insert(out.end(), parts.begin(), parts.end()), ...);
  return out;
}

DateTime Day(int d) { return *DateTime::FromDate(2024, 3, d); }

TEST(TerminalPredictionMode, PAndNxtPrintTheTableNClosesTheScreen) {
  PredictionTerminal t;
  t.Write("P\nNXT\nD\nN\nP\n");
  t.CloseInput();
  const auto printed = t.RunScreen();
  const std::vector<std::string> entered = {
      "Prediction Moded Entered.  Type HELP for Prediction Mode Help."};
  const auto expected =
      Join(std::vector<std::string>{kWelcome}, entered, Lines(Day(15), DayTable(t, Day(15))),
           std::vector<std::string>{"Prediction Start Date is Now. 03/16/2024"},
           Lines(Day(16), DayTable(t, Day(16))),
           std::vector<std::string>{"Prediction Duration in Days is  1 .", "Normal Mode Resumed. "},
           entered, Lines(Day(15), DayTable(t, Day(15))), std::vector<std::string>{kClosing});
  EXPECT_EQ(printed, expected) << "expected:" << Show(expected) << "\ngot:" << Show(printed);
  EXPECT_FALSE(t.model.Loaded()) << "the screen is closed at the end";
}

TEST(TerminalPredictionMode, CtrlCDuringRStopsTheReadingAndTheScreenGoesBackToTheStartDay) {
  PredictionTerminal t;
  const std::string secondDay = " Predictions for 03/16/2024 .";
  t.heard->onSpeak = [&](const std::string& text) {
    if (text == secondDay) t.console->Interrupt();
  };
  t.Write("P\nD\n3\nR\nF\n");
  t.CloseInput();
  const auto printed = t.RunScreen();
  const EventTable first = DayTable(t, Day(15));
  const auto expected = Join(
      std::vector<std::string>{kWelcome,
                               "Prediction Moded Entered.  Type HELP for Prediction Mode Help."},
      Lines(Day(15), first),
      std::vector<std::string>{"Prediction Duration in Days is  1 .",
                               "Prediction Duration changed to  3days.", "Predicted times GMT."},
      Spoken(Day(15), first),
      std::vector<std::string>{secondDay, kInterruptHint, "Prediction Reed canceled.",
                               "No prediction report has been saved yet.", kClosing});
  EXPECT_EQ(printed, expected) << "expected:" << Show(expected) << "\ngot:" << Show(printed);
}

TEST(TerminalPredictionMode, CtrlCDuringSrCancelsTheReport) {
  PredictionTerminal t;
  bool pressed = false;
  t.heard->onSpeak = [&](const std::string& text) {
    if (!pressed && text.find("report is Generated") != std::string::npos) {
      pressed = true;
      t.console->Interrupt();
    }
  };
  t.Write("P\nD\n30\nSR\nF\n");
  t.CloseInput();
  const auto printed = t.RunScreen();
  ASSERT_TRUE(pressed) << Show(printed);
  // From the report's first sentence on: Ctrl-C, the report's own cancel messages, the reply.
  const auto started =
      std::find(printed.begin(), printed.end(), "Please Wait While report is Generated.");
  const std::vector<std::string> tail(started, printed.end());
  const std::vector<std::string> expected = {
      "Please Wait While report is Generated.", kInterruptHint,
      "Report 20240315JP.TXT Canceled by User. The part written is kept as 20240315JP.partial.TXT.",
      "Report Generation Canceled.",
      "Prediction Reed canceled.", "Last Saved Prediction Report was 20240315JP.TXT .", kClosing};
  EXPECT_EQ(tail, expected) << "expected:" << Show(expected) << "\ngot:" << Show(printed);
  // The file was started and left without its end line, under the partial name.
  std::ifstream file(t.folder.File(PartialName(ReportFileNameFor(Day(15)))), std::ios::binary);
  ASSERT_TRUE(file) << "no report file";
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str().find(kReportEnd), std::string::npos) << text.str();
  EXPECT_EQ(printed.back(), kClosing);
}

// After "SR" the screen shows the report's last day, and the table printed says so (the
// window's PredictionDate is already on the day after it).
TEST(TerminalPredictionMode, AfterSrTheTablePrintedIsTheLastReportDayUnderItsOwnDate) {
  PredictionTerminal t;
  t.Write("P\nD\n2\nSR\n");
  t.CloseInput();
  const auto printed = t.RunScreen();
  const auto saved = std::find_if(printed.begin(), printed.end(), [](const std::string& line) {
    return line.rfind("Saved Report 20240315JP.TXT in ", 0) == 0 &&
           line.size() > 22 && line.substr(line.size() - 22) == ". Predicted times GMT.";
  });
  ASSERT_NE(saved, printed.end()) << Show(printed);
  const auto table = std::find_if(saved, printed.end(), [](const std::string& line) {
    return line.rfind("Predicted events for ", 0) == 0;
  });
  const std::vector<std::string> want = Lines(Day(16), DayTable(t, Day(16)));
  ASSERT_GE(static_cast<size_t>(printed.end() - table), want.size()) << Show(printed);
  const std::vector<std::string> got(table, table + static_cast<long>(want.size()));
  EXPECT_EQ(got, want) << "expected:" << Show(want) << "\ngot:" << Show(printed);
}

}  // namespace
}  // namespace velmora
