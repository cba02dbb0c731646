// SPDX-License-Identifier: GPL-3.0-or-later
// The ten-year report (3,652 days, 2026-01-01 to 2035-12-31) written the two ways the program
// writes it: from the prediction window's model as the console's "SR" runs it (the settings
// store on a real INI file in a scratch folder, as in the program), and by `velmora report`.
// Target: the window's report within a factor of 2 of the command line's (bench/report_timing.sh
// compares the two).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/printer.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "program/program.h"
#include "screen/prediction_window_model.h"
#include "tests/support/fake_clock.h"
#include "tests/support/headless_screen.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_printer.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"

namespace velmora {
namespace {

const std::string kData = std::string(VELMORA_SOURCE_DIR) + "/data";
constexpr const char* kFirstDay = "2026-01-01";
constexpr const char* kLastDay = "2035-12-31";

// A temporary folder that lives as long as the object. mkdtemp replaces the X's of the pattern in
// place, so path is set from the pattern only after the call succeeded.
struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// True for a file of more than 1000 bytes. On failure file_size returns the largest uintmax_t,
// which passes the size test, so ec has to be tested as well.
bool Finished(const std::string& file) {
  std::error_code ec;
  return std::filesystem::file_size(file, ec) > 1000 && !ec;
}

void BM_TenYearReportThroughTheWindow(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the settings backend that was given a path
  // inside it.
  Scratch dir;
  QtSettingsBackend backend(dir.path + "/config");
  SettingsStore settings(backend, kData);
  settings.SetText(keys::ModeFileName, kData + "/UFMODES.JMF");
  settings.SetNumber(keys::Latitude, 29.6);
  settings.SetNumber(keys::Longitude, 81.5);
  RecordingVoice voice;
  FakeClock clock(*DateTime::FromParts(2026, 1, 1, 12, 0, 0));
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  RecordingPrinter printer;
  Program program(ProgramPlatform{settings, voice, clock, boxes, pending, [] { return 0.0; }},
                  ProgramVersion{}, kData);
  program.console.Load();
  PredictionWindowModel screen(program.session, program.console, printer, dir.path);
  HeadlessScreen host(screen);
  host.OpenScreen();
  // The limits, dates and site are the same as the options given to the command line benchmark;
  // change both together, or the two times no longer compare the same report.
  screen.JupiterMinimumText() = "10";
  screen.SunMaximumText() = "-5";
  program.session.Report.ReportStartDate = *DateTime::FromDate(2026, 1, 1);
  program.session.Report.ReportEndDate = *DateTime::FromDate(2035, 12, 31);
  for (auto _ : state) {
    // The recording voice outlives the rounds, so what it heard is dropped before each report
    // instead of piling up.
    voice.heard.clear();
    screen.DoReport();
  }
  // Checked once after the loop, outside the timing; the file name begins with the report's first
  // day.
  if (!Finished(dir.path + "/20260101JP.TXT")) state.SkipWithError("no report written");
}
// Wall-clock time, so that waiting for the disk counts as well as processor time.
BENCHMARK(BM_TenYearReportThroughTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenYearReportCommandLine(benchmark::State& state) {
  Scratch dir;
  QtSettingsBackend backend(dir.path + "/config");
  SettingsStore settings(backend, kData);
  FakeClock clock(*DateTime::FromParts(2026, 1, 1, 12, 0, 0));
  for (auto _ : state) {
    // Fresh streams each round keep the command's output in memory, and err holds only this
    // round's text, which becomes the benchmark's error message if the command fails.
    std::ostringstream out, err;
    app::CliContext ctx{{"--from", kFirstDay, "--to", kLastDay, "--lat", "29.6", "--lon", "81.5",
                         "--jup-min", "10", "--sun-max", "-5", "--out", dir.path},
                        out, err, settings, clock, kData};
    if (app::RunReport(ctx) != app::kExitOk) state.SkipWithError(err.str().c_str());
  }
  if (!Finished(dir.path + "/20260101JP.TXT")) state.SkipWithError("no report written");
}
BENCHMARK(BM_TenYearReportCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora
