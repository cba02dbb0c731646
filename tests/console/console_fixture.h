// SPDX-License-Identifier: GPL-3.0-or-later
// A program object on fakes: memory settings, a recording voice, a clock the test drives,
// recorded message boxes and scripted "pending events", in a private program folder.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
#include "tests/support/temp_folder.h"

namespace velmora::testing_console {

// A clock reading (the clock reads GMT).
inline DateTime Local(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s);
}
inline DateTime Gmt(int y, int mo, int d, int h, int mi, int s) { return Local(y, mo, d, h, mi, s); }

// The program's folder: a private temporary folder.
using ProgramFolder = ::velmora::testing::TempFolder;

// Records the model's notices to its window.
class RecordingView : public ConsoleView {
 public:
  explicit RecordingView(std::vector<std::string>* log = nullptr) : log_(log) {}
  void Refresh() override { ++refreshes; }
  void TimerChanged() override {
    if (log_ && model) log_->push_back(model->ClockRunning ? "timer on" : "timer off");
  }
  void CommandBoxChanged() override { ++boxChanges; }
  void FocusCommandBox() override { ++focusRequests; }
  void ActivateMainWindow() override { ++activations; }
  void CloseOtherWindows() override {
    if (log_) log_->push_back("close other windows");
  }
  void CloseMainWindow() override {
    ++closeRequests;
    if (model) model->Unload();
  }
  ConsoleModel* model = nullptr;
  int refreshes = 0, boxChanges = 0, focusRequests = 0, activations = 0, closeRequests = 0;

 private:
  std::vector<std::string>* log_;
};

// A voice that also writes what it hears into a shared log.
class LoggingVoice : public RecordingVoice {
 public:
  explicit LoggingVoice(std::vector<std::string>& log) : log_(log) {}
  void Speak(const std::string& text, SpeakMode mode) override {
    RecordingVoice::Speak(text, mode);
    log_.push_back("speak " + text);
    if (onSpeak) onSpeak(text);
  }
  void Stop() override {
    RecordingVoice::Stop();
    if (onStop) onStop();
  }
  // Where a test sends what is said (a window's screen-reader notice), and what Stop does.
  std::function<void(const std::string&)> onSpeak;
  std::function<void()> onStop;

 private:
  std::vector<std::string>& log_;
};

class LoggingBoxes : public RecordingMessageBoxes {
 public:
  explicit LoggingBoxes(std::vector<std::string>& log) : log_(log) {}
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override {
    RecordingMessageBoxes::Show(text, title, icon);
    log_.push_back("box " + title);
  }

 private:
  std::vector<std::string>& log_;
};

// A JIS server that only records what the console asks of it.
class LoggingJis : public JisService {
 public:
  explicit LoggingJis(std::vector<std::string>& log) : log_(log) {}
  void LoadJISSettings(const SettingsStore& s) override {
    log_.push_back("jis load");
    run_ = s.Number(keys::RunJIS) != 0;
  }
  bool RunJISSetting() const override { return run_; }
  void StartJIS() override { log_.push_back("jis start"); }
  void StopJIS() override { log_.push_back("jis stop"); }
  void SendJISInfo() override { log_.push_back("jis send"); }
  void PeriodicPush(DateTime) override {
    const bool timer = model && model->ClockRunning;
    log_.push_back(timer ? "jis push (timer on)" : "jis push");
  }

 private:
  std::vector<std::string>& log_;
  bool run_ = false;

 public:
  ConsoleModel* model = nullptr;
};

struct Fixture {
  explicit Fixture(DateTime start = Local(2006, 6, 1, 12, 0, 0)) : clock(start) {}

  // Creates the program (not loaded).
  Program& Make(ProgramVersion version = {}) {
    program = std::make_unique<Program>(
        ProgramPlatform{settings, voice, clock, boxes, pending, [this] { return -systemTZ; }},
        version, folder.Path());
    program->session.SetJisService(jis);
    jis.model = &program->console;
    view.model = &program->console;
    program->console.SetView(&view);
    return *program;
  }
  // Creates and loads it (Load), then forgets what the start-up said.
  ConsoleModel& Load(ProgramVersion version = {}) {
    Make(version);
    program->console.Load();
    voice.heard.clear();
    log.clear();
    return program->console;
  }
  ConsoleModel& console() { return program->console; }

  // Types text into the command box and presses Enter: the line goes to the interpreter.
  void Enter(const std::string& text) {
    console().CommandText = text;
    console().Interpreter().Execute(console().CommandText);
  }
  // Types and returns the texts heard meanwhile.
  std::vector<std::string> Say(const std::string& text) {
    const size_t before = voice.heard.size();
    Enter(text);
    std::vector<std::string> out;
    for (size_t i = before; i < voice.heard.size(); ++i) out.push_back(voice.heard[i].text);
    return out;
  }
  // The one utterance a command produced ("<nothing>" or "<several: ...>" otherwise).
  std::string Reply(const std::string& text) {
    const auto heard = Say(text);
    if (heard.empty()) return "<nothing>";
    if (heard.size() == 1) return heard[0];
    std::string all = "<several:";
    for (const auto& h : heard) all += " [" + h + "]";
    return all + ">";
  }
  // A mode file of the given lines, used by the next start-up.
  void ModeFile(const std::string& lines) {
    folder.Write("modes.jmf", lines);
    settings.SetText(keys::ModeFileName, folder.File("modes.jmf"));
  }

  std::vector<std::string> log;  // voice, message boxes, JIS and timer, in order
  ProgramFolder folder;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, folder.Path()};
  LoggingVoice voice{log};
  FakeClock clock;
  LoggingBoxes boxes{log};
  LoggingJis jis{log};
  RecordingView view{&log};
  ScriptedPendingEvents pending;
  double systemTZ = 0.0;  // the operating system's zone: hours to add to local time for GMT
  std::unique_ptr<Program> program;
};

}  // namespace velmora::testing_console
