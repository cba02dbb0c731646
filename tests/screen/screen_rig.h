// SPDX-License-Identifier: GPL-3.0-or-later
// A program on fakes with the real console window and the real prediction screen: "P" typed
// into the console's command box opens the screen's window.
#pragma once

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "screen/prediction_screen.h"
#include "tests/screen/screen_fixture.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_printer.h"

namespace velmora::testing_screen {

struct WindowRig {
  // printer: the screen's printer (a recording one unless given).
  explicit WindowRig(Printer* printer = nullptr,
                     DateTime localStart = Local(2006, 3, 15, 12, 0, 0))
      : f(localStart) {
    f.settings.SetNumber(keys::Latitude, 29.6);
    f.settings.SetNumber(keys::Longitude, 81.5);
    f.ModeFile(kFixtureModes);
    f.Make();
    console = std::make_unique<ConsoleWindow>(f.console());
    screen = std::make_unique<PredictionScreen>(f.program->session, f.console().Ports(),
                                                printer ? *printer : recording, f.folder.Path());
    f.console().Load();
    console->show();
    console->FocusCommandBox();
    f.voice.heard.clear();
  }
  ~WindowRig() {
    screen.reset();
    console.reset();
  }

  Program& program() { return *f.program; }
  PredictionWindow* window() { return screen->Window(); }
  PredictionWindowModel& model() { return screen->Model(); }

  // Types into the console's command box and presses Enter; returns what was heard meanwhile.
  std::vector<std::string> Type(const QString& text) {
    const size_t before = f.voice.heard.size();
    QTest::keyClicks(console->CommandBox(), text);
    QTest::keyClick(console->CommandBox(), Qt::Key_Return);
    std::vector<std::string> out;
    for (size_t i = before; i < f.voice.heard.size(); ++i) out.push_back(f.voice.heard[i].text);
    return out;
  }

  // The grid widget's cells as event-table rows (row 0 from the headers).
  std::vector<std::string> ShownRows() {
    std::vector<std::string> out;
    QTableWidget* g = window()->Grid();
    std::string titles;
    for (int c = 0; c < g->columnCount(); ++c) {
      titles += "|" + g->horizontalHeaderItem(c)->text().toStdString();
    }
    out.push_back(titles);
    for (int r = 0; r < g->rowCount(); ++r) {
      std::string row = g->verticalHeaderItem(r)->text().toStdString();
      for (int c = 0; c < g->columnCount(); ++c) {
        row += "|" + (g->item(r, c) ? g->item(r, c)->text().toStdString() : std::string());
      }
      out.push_back(row);
    }
    return out;
  }

  // Expected rows of a day as an independent prediction computes them.
  std::vector<std::string> ExpectedRows(DateTime day, const std::string& jup = "0",
                                        const std::string& sun = "0") {
    Session& p = program().session;
    MinuteTable minutes;
    ActivityFlags flags;
    NoPredictionDrawing none;
    RecordingMessageBoxes boxes;
    MemorySettingsBackend backend;
    SettingsStore settings(backend, f.folder.Path());
    DailyPrediction d(p.Observing.engine, p.Modes, minutes, flags, p.Report, settings, none);
    d.PredictionDate = day;
    d.JupiterMinimumText = jup;
    d.SunMaximumText = sun;
    d.DoPredictions();
    return RowTexts(d.Grid);
  }

  testing_console::Fixture f;
  RecordingPrinter recording;
  std::unique_ptr<ConsoleWindow> console;
  std::unique_ptr<PredictionScreen> screen;
};

}  // namespace velmora::testing_screen
