// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a terminal: the main window's command box as typed lines, its speech as
// printed lines (and the voice), its clock as a timer of the event loop.
//
// Each line is one command or value for the console's interpreter; "HELP" and "?" read the
// help of the current mode (the F1 key, which the line editor turns into the line "HELP"), a
// line with a backquote is spelled (the backquote key). The replies that name the help key say
// "type HELP". Ctrl-C is the Escape key: it stops the speech and what is being read or written; a
// second Ctrl-C within two seconds quits. "Q", the end of the input, SIGTERM and SIGHUP end
// the program with its closing sentence.
//
// The event loop runs all the time: the input is watched by a socket notifier, so the clock,
// its announcements and alerts and the JIS server go on while a line is being typed. A line
// runs to its end before the next one is read; lines typed meanwhile wait (piped commands run
// one after the other). With a terminal on both standard input and output the line is edited
// with libedit (history kept between runs); otherwise lines are read as they come.
#pragma once

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/console_model.h"
#include "console/terminal_output.h"

namespace velmora {

class SignalPipe;

// What the terminal asks of the prediction screen.
class TerminalScreen {
 public:
  virtual ~TerminalScreen() = default;
  // Lines to print after a command: the table of the day shown when it changed.
  virtual std::vector<std::string> AfterCommand() = 0;
  // Ctrl-C: a running report is cancelled.
  virtual void Interrupt() = 0;
  // The program ends: the screen closes.
  virtual void CloseScreen() = 0;
};

struct TerminalOptions {
  bool editing = false;     // line editing, prompt and history (a terminal on both sides)
  std::string historyFile;  // history kept between runs (editing only); empty: none
  bool hint = false;        // print a line on the keys at start-up
};

// Printed at start-up with TerminalOptions::hint.
inline constexpr const char* kTerminalHint =
    "Type a command and press Enter. HELP, ? or F1 reads the help, Ctrl-C stops the speech "
    "(twice quits), Q quits.";
// Printed after the first Ctrl-C.
inline constexpr const char* kInterruptHint = "Press Ctrl-C again within 2 seconds to quit.";

// The longest line the line editor takes (characters). Commands and values are a few
// characters; a longer line (a paste gone wrong) is refused as a whole: what goes beyond this is
// never handed to the editor, the line is dropped at its end and kLineTooLongNote is said.
// History lines longer than this are not loaded. The editor itself (libedit) corrupts its heap
// on lines of a few thousand characters.
inline constexpr std::size_t kMaxEditedLine = 1024;
inline constexpr const char* kLineTooLongNote =
    "That line was longer than 1024 characters and was not run.";

class TerminalConsole : public ConsoleView {
 public:
  // input: the file descriptor of the typed lines; out: where lines are printed. The voice
  // is the program's voice (the model speaks through it); its lines come here.
  TerminalConsole(ConsoleModel& model, TerminalVoice& voice, TerminalScreen* screen,
                  TerminalOptions options, int input, std::FILE* out);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Loads the console, runs until it quits, and returns the exit code (0).
  int Run();

  // One printed line (above the line being edited).
  void PrintLine(const std::string& line);
  // What Ctrl-C does.
  void Interrupt();
  // Quits as soon as the running line or tick has ended (SIGTERM, SIGHUP).
  void RequestQuit();

  // ConsoleView
  void Refresh() override {}
  void TimerChanged() override;
  void CommandBoxChanged() override {}
  void FocusCommandBox() override {}
  void ActivateMainWindow() override {}
  void CloseOtherWindows() override;
  void CloseMainWindow() override { quitRequested_ = true; }

  // For libedit's line handler.
  void LineTyped(const char* line);
  // For libedit: F1 was typed at the prompt.
  void HelpKeyTyped();
  // For libedit: the next character typed (a Unicode code point), -1 at the end of the input.
  int NextCharacter();

 private:
  void OnInputReadable();
  void OnSignal();
  void OnTick();
  // One clock tick and the alert sentence it may bring.
  void TickOnce();
  void Pump();
  void RunLine(const std::string& line);
  void Quit();
  void UpdateInput();
  void ShowPrompt();
  void HidePrompt();
  // Typed bytes, read in bulk, to the line editor, as far as the line's length allows.
  void FeedEditor();
  int NextByte();
  void LoadHistory();
  void SaveHistory();
  bool Idle() const { return busy_ == 0 && !quitting_; }

  ConsoleModel& model_;
  TerminalVoice& voice_;
  TerminalScreen* screen_;
  TerminalOptions options_;
  int input_;
  std::FILE* out_;
  QEventLoop loop_;
  QTimer timer_;
  std::unique_ptr<QSocketNotifier> inputNotifier_;
  std::unique_ptr<QSocketNotifier> signalNotifier_;
  SignalPipe* signals_ = nullptr;  // the signals' pipe while Run runs
  LineSplitter splitter_;
  std::deque<std::string> lines_;
  ActivityWatch activity_;
  InterruptRule interrupts_;
  int busy_ = 0;                // lines and ticks running (a tick can run inside a line)
  bool inputEnded_ = false;
  bool quitRequested_ = false;
  bool quitting_ = false;
  bool promptShown_ = false;    // libedit's line handler is installed
  std::string prefill_;         // text put back into the next line (after spelling, F1)
  bool helpKey_ = false;        // F1 typed: the line runs as HELP
  std::string lastHistory_;     // the line added to the history last
  std::string typed_;           // bytes read from the terminal, not yet given to the editor
  std::size_t typedAt_ = 0;     // the next byte of typed_ to give
  std::size_t lineCharacters_ = 0;  // characters given to the editor for the current line
  bool lineTooLong_ = false;    // the current line went past kMaxEditedLine: dropped up to its end
};

}  // namespace velmora
