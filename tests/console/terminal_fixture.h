// SPDX-License-Identifier: GPL-3.0-or-later
// A program on fakes (memory settings, a clock the test drives, a recording voice behind the
// terminal's voice) and a terminal console on a pipe, whose printed lines the test reads.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal_console.h"
#include "console/terminal_output.h"
#include "console_fixture.h"
#include "platform/clock.h"
#include "platform/qt/qt_pending_events.h"
#include "platform/settings_store.h"
#include "program/program.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_voice.h"

namespace velmora {

using testing_console::ProgramFolder;

inline QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "terminal_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

inline std::string Show(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  [" + l + "]";
  return out;
}

// A recording voice that lets a test act while something is being said.
class HookVoice : public RecordingVoice {
 public:
  void Speak(const std::string& text, SpeakMode mode) override {
    log.push_back("begin " + text);
    RecordingVoice::Speak(text, mode);
    if (onSpeak) onSpeak(text);
    log.push_back("end " + text);
  }
  std::function<void(const std::string&)> onSpeak;
  std::vector<std::string> log;
};

// A screen that prints a line after each command.
class CountingScreen : public TerminalScreen {
 public:
  std::vector<std::string> AfterCommand() override {
    return {"screen after command " + std::to_string(++commands)};
  }
  void Interrupt() override { ++interrupts; }
  void CloseScreen() override { ++closes; }
  int commands = 0, interrupts = 0, closes = 0;
};

struct Terminal {
  ProgramFolder folder;
  MemorySettingsBackend backend;
  SettingsStore settings{backend, folder.Path()};
  HookVoice* heard = nullptr;
  std::unique_ptr<TerminalVoice> voice;
  std::unique_ptr<TerminalMessageBoxes> boxes;
  // A time of day without activity: the first tick runs before the first line is read, and
  // an alert would come between the lines.
  FakeClock clock{*DateTime::FromParts(2024, 3, 15, 10, 0, 0)};
  QtPendingEvents pending;
  std::unique_ptr<Program> program;
  std::unique_ptr<TerminalConsole> console;
  int fds[2] = {-1, -1};
  std::FILE* out = nullptr;

  Terminal() {
    App();
    for (const char* f : {"UFMODES.JMF", "SpkHlp.txt", "PredictHlp.txt"}) {
      std::filesystem::copy_file(std::string(VELMORA_SOURCE_DIR) + "/data/" + f, folder.File(f));
    }
    auto inner = std::make_unique<HookVoice>();
    heard = inner.get();
    voice = std::make_unique<TerminalVoice>(std::move(inner));
    boxes = std::make_unique<TerminalMessageBoxes>(*voice);
    program = std::make_unique<Program>(
        ProgramPlatform{settings, *voice, clock, *boxes, pending, [] { return 0.0; }},
        ProgramVersion{}, folder.Path());
    EXPECT_EQ(pipe(fds), 0);
    out = std::tmpfile();
  }
  ~Terminal() {
    console.reset();
    CloseInput();
    if (fds[0] >= 0) close(fds[0]);
    if (out) std::fclose(out);
  }

  void Write(const std::string& text) const {
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseInput() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  // Runs the console until it quits (at most `limitMs`); returns its printed lines.
  std::vector<std::string> Run(TerminalScreen* screen = nullptr, int limitMs = 15000) {
    console = std::make_unique<TerminalConsole>(program->console, *voice, screen, TerminalOptions{},
                                                fds[0], out);
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
      timedOut = true;
      console->RequestQuit();
    });
    limit.start(limitMs);
    exitCode = console->Run();
    EXPECT_FALSE(timedOut) << "the console did not quit by itself";
    return Printed();
  }
  std::vector<std::string> Printed() const {
    std::fflush(out);
    std::rewind(out);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    if (!line.empty()) lines.push_back(line + "<no line end>");
    return lines;
  }
  int exitCode = -1;
};

}  // namespace velmora
