// SPDX-License-Identifier: GPL-3.0-or-later
// Findings of the fuzz targets, each kept as the smallest case that showed it (the inputs
// themselves are in corpus/<target>/regress-*, replayed by the fuzz_replay_* tests).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sstream>
#include <string>
#include <vector>

#include <cmath>
#include <limits>

#include "console/jis_server.h"
#include "ephemeris/numtext.h"
#include "platform/clock.h"
#include "platform/pending_events.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"
#include "tests/console/console_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/headless_screen.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_printer.h"
#include "tests/support/scripted_pending_events.h"

namespace velmora {
namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "fuzz_regressions";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// settings_ini: a JISPort value with a line break (a quote left open in the file) wrote the
// message about it over two lines, and control characters went to the terminal as they were.
// The stored value that is not used is now told by the store, on one line.
TEST(FuzzRegression, StoredValueMessageIsOneLineWhateverTheValueHolds) {
  App();
  struct Row {
    const char* what;
    std::string value;
    std::string shown;  // the value as the message quotes it
  };
  const std::vector<Row> rows = {
      {"line feed", "70000\nb\"", "70000?b\""},
      {"carriage return and line feed", "99999\r\nRunJIS=1", "99999??RunJIS=1"},
      {"terminal escape", "1e9\x1b[2J", "1e9?[2J"},
      {"delete and tab", "-40000\x7f\tx", "-40000??x"},
  };
  for (const Row& row : rows) {
    MemorySettingsBackend backend;
    SettingsStore store(backend, "/nowhere");
    store.SetText(keys::RunJIS, "1");
    store.SetText(keys::JISPort, row.value);
    const std::vector<std::string> expected = {
        "The stored JISPort \"" + row.shown + "\" is outside 1 to 65535; the default 4711 is used."};
    EXPECT_EQ(store.StoredValueProblems(), expected) << row.what;
    FakeClock clock;
    ScriptedPendingEvents pending;
    std::ostringstream errors;
    JisServer jis(clock, pending, [] { return JisRecordInput{}; }, errors);
    jis.LoadJISSettings(store);
    EXPECT_EQ(jis.RunJIS, 1) << row.what;
    EXPECT_EQ(jis.JISPort, 4711) << row.what << ": the default port";
  }
}

// parsers: an exponent written with many leading zeros ("1E0000000008") was taken for an
// exponent out of range and read as infinity.
TEST(FuzzRegression, ExponentLeadingZerosDoNotCount) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* text;
    double expected;
  };
  const Row rows[] = {
      {"1e\t000000000000000000000000000000000000000000000000000000000000000000000000008", 1e8},
      {"1E0005", 1e5},
      {"2.5D-0000000000001", 0.25},
      {"1e0000000000", 1.0},
      {"-3e-000", -3.0},
      {"7E+00000000000000012 rest", 7e12},
      {"1e-0000000000000000400", 0.0},
      // Exponents that are out of range stay so.
      {"1e99999999", inf},
      {"-1e000000400", -inf},
      {"1e-99999999", 0.0},
  };
  for (const Row& r : rows) {
    const double got = ReadNumber(r.text);
    EXPECT_EQ(got, r.expected) << r.text << ": expected " << r.expected << ", got " << got
                               << ", difference " << got - r.expected;
  }
}

// console: "R" with a mode file that could not be read (no mode rows to speak) and a long
// duration never let events run, so Escape could not arrive and the program hung for as many
// days as the duration said (here 50 days, which without the fix are all spoken).
TEST(FuzzRegression, EscapeEndsALongPredictionWithoutModes) {
  for (const char* modes : {"Io-B,105,185,80\n", ""}) {  // cut short; empty
    SCOPED_TRACE(modes);
    testing_console::Fixture f;
    f.ModeFile(modes);
    f.Load();
    RecordingPrinter printer;
    PredictionWindowModel screen(f.program->session, f.console(), printer, f.folder.Path());
    HeadlessScreen host(screen);
    PredictionModeTable table(f.program->session, f.console().Ports(), screen, host);
    f.Enter("P");
    f.Enter("D");
    f.Enter("50");
    int calls = 0;
    f.pending.onRun = [&](int) {
      if (++calls == 5) f.console().KeyReleased(Key::Escape);
    };
    const auto heard = f.Say("R");
    int days = 0;
    for (const auto& h : heard) days += h.find(" Predictions for ") == 0;
    EXPECT_GE(days, 1);
    EXPECT_LE(days, 5) << "Escape pressed at the fifth chance to press it";
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "Prediction Reed canceled.");
  }
}

}  // namespace
}  // namespace velmora
