// SPDX-License-Identifier: GPL-3.0-or-later
// The console's program fixture with the prediction screen on it: a loaded console (fake clock,
// recording voice, memory settings), a small mode file, a recording printer, the screen model
// on a headless host (its report's pacing clock one the test can drive) and the prediction-mode
// table registered with the console.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"
#include "prediction/daily.h"
#include "program/program.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"
#include "tests/console/console_fixture.h"
#include "tests/support/headless_screen.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_printer.h"

namespace velmora::testing_screen {

using testing_console::Local;

// Four modes: two broad ones that are active on any day, one Io mode and one never active.
inline constexpr const char* kFixtureModes =
    "Io-B,105,185,80,110\n"
    "Non-Io-A,230,280,0,360\n"
    "Io-Wide,0,360,0,180\n"
    "Never,10,20,200,100\n";

// The site of the report's worked example: 29.6 N, 81.5 W.
struct ScreenFixture {
  explicit ScreenFixture(DateTime localStart = Local(2006, 3, 15, 12, 0, 0)) : f(localStart) {
    f.settings.SetNumber(keys::Latitude, 29.6);
    f.settings.SetNumber(keys::Longitude, 81.5);
    f.ModeFile(kFixtureModes);
    f.Load();
    screen = std::make_unique<PredictionWindowModel>(program().session, console(), printer, f.folder.Path(),
                                                     [this] { return reportClock(); });
    host = std::make_unique<HeadlessScreen>(*screen);
    table = std::make_unique<PredictionModeTable>(program().session, console().Ports(), *screen, *host);
  }

  Program& program() { return *f.program; }
  ConsoleModel& console() { return f.program->console; }
  PredictionWindowModel& model() { return *screen; }

  // The day's event table as an independent prediction computes it (same program state).
  EventTable ExpectedGrid(DateTime day, const std::string& jup = "0", const std::string& sun = "0") {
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
    return d.Grid;
  }

  testing_console::Fixture f;
  RecordingPrinter printer;
  // The steady clock the screen's running report paces the window's events by: the real one
  // unless a test puts one of its own here.
  PacedPendingEvents::Now reportClock = SteadyNow;
  std::unique_ptr<PredictionWindowModel> screen;
  std::unique_ptr<HeadlessScreen> host;
  std::unique_ptr<PredictionModeTable> table;
};

inline DateTime Day(int y, int m, int d) { return *DateTime::FromDate(y, m, d); }

// Rows of an event table, one text per row ("cell|cell|...") for readable failures.
inline std::vector<std::string> RowTexts(const EventTable& t) {
  std::vector<std::string> out;
  for (const auto& row : t.AllRows()) {
    std::string s;
    for (size_t c = 0; c < row.size(); ++c) s += (c ? "|" : "") + row[c];
    out.push_back(s);
  }
  return out;
}

}  // namespace velmora::testing_screen
