// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen and prediction mode's commands on the session alone, with a console
// that only records what it is asked (no console model): what the screen asks of the console,
// in what order, and what it leaves in the shared observation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"
#include "session/interpreter.h"
#include "session/session.h"
#include "tests/support/shown_status.h"
#include "tests/support/fake_clock.h"
#include "tests/support/headless_screen.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_printer.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) { return *DateTime::FromParts(y, mo, d, h, mi, s); }

// Records each request with what the observation held when it came.
class RecordingConsole : public Speaker, public ConsoleControl {
 public:
  explicit RecordingConsole(const Observation& o) : o_(o) {}
  void SetTimerEnabled(bool enabled) override { Log(enabled ? "clock on" : "clock off"); }
  DateTime SystemNowGmt() const override { return clockGmt; }
  DateTime SystemNow() const override { return clockGmt; }
  void ReturnFocusToMainWindow() override { Log("focus"); }
  void SwitchToFixedTime() override { Log("fixed time at " + FormatIso8601(o_.Moment())); }
  void ReadHelp() override { Log("help"); }
  void ClearCommandBox() override {}
  void CommandAnswered() override {}
  void Speak(const std::string& text) override { Log("say " + text); }
  void SpeakInBackground(const std::string& text) override { Log("say " + text); }
  void SpeakReply(std::string& text) override { Log("caption " + text); }
  void SpeakDay(DateTime day, const EventTable&) override {
    Log("predictions of " + FormatIso8601(day));
  }
  void CloseProgram() override { Log("close"); }
  bool Unloaded() const override { return false; }

  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  DateTime clockGmt = At(2026, 12, 21, 10, 30, 0);

 private:
  void Log(std::string s) { log.push_back(std::move(s)); }
  const Observation& o_;
  std::vector<std::string> log;
};

// Normal mode's table of a console that knows no command.
class NoCommands : public CommandTable {
 public:
  std::optional<Reply> Run(const std::string&, std::string_view) override { return std::nullopt; }
  std::optional<std::string> TakeValue(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool AsksForValue(std::string_view) const override { return false; }
};

struct LinkFixture {
  LinkFixture() {
    folder.Write("modes.jmf", "Non-Io-A,230,280,0,360\nIo-Wide,0,360,0,180\n");
    LoadModeFileShown(folder.File("modes.jmf"), session.Modes, boxes);
    Observation& o = session.Observing;
    o.Site.Latitude = 29.6f;
    o.Site.Longitude = 82.3f;
    o.Moment() = At(2026, 12, 19, 4, 0, 0);
  }
  testing::TempFolder folder;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, folder.Path()};
  RecordingVoice voice;
  FakeClock clock{At(2026, 12, 19, 4, 0, 0)};
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  Session session{ProgramPlatform{settings, voice, clock, boxes, pending, [] { return 0.0; }},
                  ProgramVersion{}, folder.Path()};
  RecordingConsole console{session.Observing};
  NoCommands normal;
  CommandInterpreter interpreter{session.Observing, normal, console, console};
  RecordingPrinter printer;
  PredictionWindowModel screen{session, console, printer, folder.Path()};
  HeadlessScreen host{screen};
  PredictionModeTable table{session, {interpreter, console, console}, screen, host};
};

TEST(ConsolePorts, WhatTheScreenAsksOfTheConsole) {
  LinkFixture f;
  Observation& o = f.session.Observing;
  // The console had stopped at a fixed time: the screen opens on that moment.
  o.RealTimeDisplay = false;
  o.FixedMoment = At(2026, 12, 18, 23, 0, 0);
  f.host.OpenScreen();
  EXPECT_EQ(f.console.Take(), std::vector<std::string>{"clock off"});
  EXPECT_EQ(FormatIso8601(f.screen.PredictionDate()), "2026-12-18T23:00:00Z");

  // "now" is the day of the console's clock, not of the observation's moment.
  f.screen.ShowToday();
  EXPECT_EQ(FormatIso8601(f.screen.PredictionDate()), "2026-12-21T00:00:00Z");
  f.console.Take();

  // A moment picked on the graph is handed over: the observation holds it before the console
  // is asked to show it as its fixed time.
  o.RealTimeDisplay = true;
  f.screen.GraphPressed(MouseButton::Right, 3 * 3600 + 15 * 60);
  f.screen.ShowForThisTime();
  EXPECT_EQ(f.console.Take(), std::vector<std::string>{"fixed time at 2026-12-21T03:15:00Z"});
  EXPECT_FALSE(o.RealTimeDisplay);

  // Exit gives the console its focus back; the screen puts back the moment it found.
  f.screen.Exit();
  EXPECT_EQ(f.console.Take(), std::vector<std::string>{"focus"});
  EXPECT_FALSE(f.screen.Loaded());
  EXPECT_EQ(FormatIso8601(o.Moment()), "2026-12-19T04:00:00Z");
}

TEST(ConsolePorts, PredictionModeSetsTheConsolesCommandBox) {
  LinkFixture f;
  CommandBoxState& box = f.interpreter.Box();
  box.PredictMode = true;
  struct Row {
    const char* typed;
    std::vector<std::string> asked;  // of the console
    bool predictMode, speakIoOnly;
    const char* lastCommand;
  };
  const Row rows[] = {
      {"I", {}, true, true, ""},
      {"D", {}, true, true, "D"},
      {"NI", {}, true, false, "D"},
      {"HELP", {"help"}, true, false, "D"},
      {"N", {}, false, false, "D"},
      {"Q", {"close"}, false, false, "D"},
  };
  for (const Row& r : rows) {
    f.table.Run(r.typed, r.typed);
    EXPECT_EQ(f.console.Take(), r.asked) << r.typed;
    EXPECT_EQ(box.PredictMode, r.predictMode) << r.typed;
    EXPECT_EQ(box.SpeakIoOnly, r.speakIoOnly) << r.typed;
    EXPECT_EQ(box.LastCommand, r.lastCommand) << r.typed;
  }
  // Out of prediction mode its value entries do not apply; in it, the duration typed after
  // "D" is the console's.
  box.LastCommand = "D";
  EXPECT_EQ(f.interpreter.Execute("3").text, "3 not recognized.");
  EXPECT_EQ(box.PredictDays, 0.0);
  box.PredictMode = true;
  box.LastCommand = "D";
  EXPECT_EQ(f.interpreter.Execute("3").text, "Prediction Duration changed to  3days.");
  EXPECT_EQ(box.PredictDays, 3.0);
}

}  // namespace
}  // namespace velmora
