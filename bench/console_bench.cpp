// SPDX-License-Identifier: GPL-3.0-or-later
// The console's clock tick (ConsoleModel::Tick) on a fake clock with a recording
// voice: an ordinary second, a tick that starts a new GMT day (today's minute table and flags
// are computed again), a tick that makes the periodic spoken reports of the Sun and Jupiter,
// and a whole simulated day of ticks with the reports every minute, with the peak resident
// memory of the process afterwards.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/console_model.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "program/program.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"

namespace velmora {
namespace {

// A loaded console on fakes, with the shipped mode and help files and a site in Florida.
struct Console {
  explicit Console(DateTime localStart) : clock(localStart) {
    const std::string data = std::string(VELMORA_SOURCE_DIR) + "/data";
    settings.SetText(keys::ModeFileName, data + "/UFMODES.JMF");
    settings.SetNumber(keys::Latitude, 29.6);
    settings.SetNumber(keys::Longitude, 81.5);
    program = std::make_unique<Program>(
        ProgramPlatform{settings, voice, clock, boxes, pending, [] { return -5.0; }},
        ProgramVersion{}, data);
    program->console.Load();
  }
  ConsoleModel& console() { return program->console; }
  void Type(const std::string& text) {
    console().CommandText = text;
    console().CommandBoxKey(Key::Enter);
  }

  MemorySettingsBackend backend;
  SettingsStore settings{backend, "."};
  RecordingVoice voice;
  FakeClock clock;
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  std::unique_ptr<Program> program;
};

DateTime Local(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}

// The tick of every ordinary second.
void BM_ConsoleTick(benchmark::State& state) {
  Console c(Local(2026, 12, 18, 12, 0, 0));
  for (auto _ : state) {
    c.clock.Advance(1);
    c.console().Tick();
    benchmark::DoNotOptimize(c.console().SiderealTimeCaption);
  }
}
BENCHMARK(BM_ConsoleTick);

// The first tick of a new GMT day: today's minute table and flags are made again (a day and
// a minute later: the flags are looked at when the minute changes).
void BM_ConsoleTickNewDay(benchmark::State& state) {
  Console c(Local(2026, 12, 18, 12, 0, 0));
  for (auto _ : state) {
    c.clock.Advance(86460);
    c.console().Tick();
    benchmark::DoNotOptimize(c.console().Alert().FlagsDay);
  }
}
BENCHMARK(BM_ConsoleTickNewDay);

// A tick that speaks the Sun's and Jupiter's periodic reports (fifteen captions).
void BM_ConsoleTickAnnouncing(benchmark::State& state) {
  Console c(Local(2026, 12, 18, 12, 0, 0));
  c.Type("AS");
  c.Type("AJ");
  c.console().Announcements().Delay = 1;
  for (auto _ : state) {
    c.clock.Advance(61);
    c.console().Tick();
    if (c.voice.heard.size() > 4096) c.voice.heard.clear();
  }
}
BENCHMARK(BM_ConsoleTickAnnouncing);

// 86,400 ticks of one day (one per second), the reports every minute, a new GMT day on the
// way; the peak resident memory of the whole process afterwards.
void BM_ConsoleSimulatedDay(benchmark::State& state) {
  for (auto _ : state) {
    Console c(Local(2026, 12, 18, 0, 0, 0));
    c.Type("AS");
    c.Type("AJ");
    c.console().Announcements().Delay = 1;
    for (int s = 0; s < 86400; ++s) {
      c.clock.Advance(1);
      c.console().Tick();
      if (c.voice.heard.size() > 4096) c.voice.heard.clear();
    }
    benchmark::DoNotOptimize(c.console().ActivityCaption);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kib"] = benchmark::Counter(static_cast<double>(usage.ru_maxrss));
  state.counters["ticks"] = benchmark::Counter(86400.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ConsoleSimulatedDay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmora
