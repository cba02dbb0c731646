// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a terminal, the parts without any terminal or event loop: what the program
// says as printed lines, message boxes as spoken and printed messages, the activity alert as a
// sentence when it changes, the Ctrl-C rule, typed lines split from piped input, and the
// prediction screen's day as a printed table.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/datetime.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/voice.h"
#include "prediction/daily.h"

namespace velmora {

// A text as one printable line: line breaks and tabs become one blank each, other control
// characters (C0, DEL and C1: escape sequences of a file, a setting or a pipe) visible escapes
// ("\x1B", "\u009B"), so nothing the program prints can move the cursor or change the terminal.
std::string PrintableLine(const std::string& text);

// Prints what the program says, one line per utterance, before handing it on to the voice.
// Characters spelled one by one (the version, the backquote) are gathered into one line until
// something else is said or Flush is called; "dot" in such a run is printed as ".".
class TerminalVoice : public Voice {
 public:
  using LineSink = std::function<void(const std::string& line)>;

  explicit TerminalVoice(std::unique_ptr<Voice> inner, LineSink sink = {});
  ~TerminalVoice() override;
  TerminalVoice(const TerminalVoice&) = delete;
  TerminalVoice& operator=(const TerminalVoice&) = delete;

  void SetSink(LineSink sink) { sink_ = std::move(sink); }
  // Prints a run of spelled characters that is still gathered.
  void Flush();
  Voice& Inner() { return *inner_; }

  void Speak(const std::string& text, SpeakMode mode) override;
  void Stop() override { inner_->Stop(); }
  int Rate() const override { return inner_->Rate(); }
  void SetRate(int rate) override { inner_->SetRate(rate); }
  std::vector<std::string> VoiceDescriptions() const override {
    return inner_->VoiceDescriptions();
  }
  std::string CurrentVoiceDescription() const override {
    return inner_->CurrentVoiceDescription();
  }
  bool SelectVoice(int index) override { return inner_->SelectVoice(index); }

 private:
  void Print(const std::string& text);

  std::unique_ptr<Voice> inner_;
  LineSink sink_;
  std::optional<std::string> spelled_;  // the run of spelled characters so far
};

// Message boxes on a terminal: the message is said (and so printed) and the program goes on;
// there is no OK button to wait for.
class TerminalMessageBoxes : public MessageBoxes {
 public:
  explicit TerminalMessageBoxes(Voice& voice) : voice_(voice) {}
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;

 private:
  Voice& voice_;
};

// A printer that is not there: every call fails (the terminal has no print command).
class NoPrinter : public Printer {
 public:
  bool ShowPrinterDialog() override { return false; }
  bool SetScaleMode(PrinterUnit) override { return false; }
  bool SetCurrentX(double) override { return false; }
  bool SetCurrentY(double) override { return false; }
  double CurrentX() const override { return 0.0; }
  double CurrentY() const override { return 0.0; }
  bool SetFontSize(double) override { return false; }
  bool SetFontBold(bool) override { return false; }
  bool PrintLine(const std::vector<PrintItem>&) override { return false; }
  bool EndDoc() override { return false; }
};

// The sentence said when the activity label changes from one clock tick to the next.
inline constexpr const char* kActivityEndedText =
    "Possible Activity ended. No storm predicted now.";

class ActivityWatch {
 public:
  // The activity label (ActivityCaption) after a tick. Returns the label when a mode became active or the
  // active modes changed, kActivityEndedText when none is active any more, and nothing when
  // the label is as at the last tick (the first tick speaks only an activity).
  std::optional<std::string> AfterTick(const std::string& label);

 private:
  std::optional<std::string> last_;
};

// Ctrl-C takes the place of the window's Escape key: the first press stops the speech, a
// second one within kQuitWindowSeconds quits.
inline constexpr double kQuitWindowSeconds = 2.0;

class InterruptRule {
 public:
  // A press at `seconds` (any steady clock); true when it is the second within the window.
  bool Press(double seconds);

 private:
  std::optional<double> last_;
};

// Typed lines from piped input: bytes in, whole lines out (LF or CR LF ends; a last line
// without an end counts once the input has ended). A line longer than kMaxLineBytes (the
// command box's length) is cut there; the rest of it is dropped.
inline constexpr std::size_t kMaxLineBytes = 32767;

class LineSplitter {
 public:
  void Feed(const char* data, std::size_t size);
  // The input has ended: a pending partial line becomes the last line.
  void Finish();
  // The next whole line, if any.
  std::optional<std::string> Next();
  bool Empty() const { return lines_.empty(); }

 private:
  void EndLine();

  std::string partial_;
  bool dropping_ = false;  // inside the dropped rest of a line that was too long
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// What a typed line is on the terminal: "HELP" or "?" (the F1 key), a line with a backquote
// (spell it), or a command or value for the interpreter.
enum class TerminalLineKind { Help, Spell, Command };
TerminalLineKind ClassifyLine(const std::string& line);

// The prediction screen as printed text: the table of the day shown, printed after a command
// when the screen was opened by it or shows another day or other events than last printed.
class TablePrinter {
 public:
  // loaded: the screen is open; openedNow: the command opened it.
  std::vector<std::string> AfterCommand(bool loaded, bool openedNow, DateTime day,
                                        const EventTable& grid);
  // The printed form: a heading with the day, then the table's lines.
  static std::vector<std::string> TableLines(DateTime day, const EventTable& grid);

 private:
  std::optional<DateTime> day_;
  EventTable grid_;
};

}  // namespace velmora
