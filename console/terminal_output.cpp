// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_output.h"

#include <utility>

#include "ephemeris/numtext.h"
#include "ephemeris/units.h"
#include "ephemeris/visible_text.h"
#include "prediction/calendar_export.h"

namespace velmora {
namespace {

constexpr const char* kSpelledDot = "dot";

// One character spoken on its own: a character of a spelled text.
bool IsSpelledCharacter(const std::string& text, SpeakMode mode) {
  // Background speech never joins a spelled run, even when it is one character long, so in Speak
  // it ends the run and gets a line of its own.
  if (mode == SpeakMode::Background || text.empty()) return false;
  // The word is three characters long and would fail the length test below, so it is matched
  // first, and only in Wait mode.
  if (text == kSpelledDot) return mode == SpeakMode::Wait;
  return Utf8Length(text) == 1;
}

}  // namespace

std::string PrintableLine(const std::string& text) { return VisibleControlsOnOneLine(text); }

// ---------------------------------------------------------------- TerminalVoice

TerminalVoice::TerminalVoice(std::unique_ptr<Voice> inner, LineSink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

// A run still gathered is printed here, so whatever the sink uses must outlive this object.
TerminalVoice::~TerminalVoice() { Flush(); }

void TerminalVoice::Print(const std::string& text) {
  if (sink_) sink_(PrintableLine(text));
}

void TerminalVoice::Flush() {
  if (!spelled_) return;
  // The run is taken out and cleared before printing, so a sink that calls back into Flush finds
  // nothing and cannot print it twice.
  std::string line = std::move(*spelled_);
  spelled_.reset();
  Print(line);
}

// Spoken with Wait, "4", "dot", "2" and then "Ready" print as "4.2" and "Ready", while the inner
// voice still gets four separate calls.
void TerminalVoice::Speak(const std::string& text, SpeakMode mode) {
  if (IsSpelledCharacter(text, mode)) {
    if (!spelled_) spelled_.emplace();
    *spelled_ += text == kSpelledDot ? std::string(".") : text;
  } else {
    Flush();
    Print(text);
  }
  inner_->Speak(text, mode);
}

// ---------------------------------------------------------------- message boxes

void TerminalMessageBoxes::Show(const std::string& text, const std::string&, MessageIcon) {
  voice_.Speak(text, SpeakMode::Wait);
}

// ---------------------------------------------------------------- activity

std::optional<std::string> ActivityWatch::AfterTick(const std::string& label) {
  // Before the first tick the label counts as empty, so a start without activity returns nothing.
  const std::string before = last_.value_or(std::string());
  last_ = label;
  if (label == before) return std::nullopt;
  if (!label.empty()) return label;
  return std::string(kActivityEndedText);
}

// ---------------------------------------------------------------- Ctrl-C

bool InterruptRule::Press(double seconds) {
  // Presses at 10.0 and 12.0 quit; at 10.0 and 12.1 they do not, and 12.1 becomes the new first
  // press. A negative difference also counts as a first press.
  if (last_ && seconds - *last_ >= 0 && seconds - *last_ <= kQuitWindowSeconds) {
    // Forgetting the pair means a third press starts a new window.
    last_.reset();
    return true;
  }
  last_ = seconds;
  return false;
}

// ---------------------------------------------------------------- piped lines

void LineSplitter::EndLine() {
  if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
  lines_.push_back(std::move(partial_));
  // A moved-from string has an unspecified value, so it is cleared before the next line is
  // gathered.
  partial_.clear();
  dropping_ = false;
}

void LineSplitter::Feed(const char* data, std::size_t size) {
  for (std::size_t at = 0; at < size; ++at) {
    const char ch = data[at];
    if (ch == '\n') {
      EndLine();
    } else if (!dropping_) {
      // One byte more than the limit is kept for a CR that may end the line.
      if (partial_.size() < kMaxLineBytes || (partial_.size() == kMaxLineBytes && ch == '\r')) {
        // With 32767 bytes held, a CR is still stored as byte 32768 and EndLine removes it, so no
        // finished line exceeds the limit.
        partial_ += ch;
      } else {
        dropping_ = true;
      }
    }
  }
}

void LineSplitter::Finish() {
  // Input that ends in LF leaves nothing pending, so no extra empty line appears; empty lines
  // inside the input are kept by Feed.
  if (!partial_.empty()) EndLine();
}

std::optional<std::string> LineSplitter::Next() {
  if (next_ >= lines_.size()) return std::nullopt;
  std::string line = std::move(lines_[next_++]);
  // Taken lines stay in the vector as moved-from slots until the last is read; Empty looks only at
  // the vector, so it turns true just then.
  if (next_ == lines_.size()) {
    lines_.clear();
    next_ = 0;
  }
  return line;
}

// ---------------------------------------------------------------- typed lines

TerminalLineKind ClassifyLine(const std::string& line) {
  const std::string word = Trim(ToUpper(line));
  // Tested before the backquote and on the trimmed, upper-cased word, so " help " matches but
  // "HELP ME" is a command.
  if (word == "HELP" || word == "?") return TerminalLineKind::Help;
  if (line.find('`') != std::string::npos) return TerminalLineKind::Spell;
  return TerminalLineKind::Command;
}

// ---------------------------------------------------------------- the screen's table

std::vector<std::string> TablePrinter::TableLines(DateTime day, const EventTable& grid) {
  std::vector<std::string> lines = {"Predicted events for " + FormatDate(day, kDateMask) +
                                    " (GMT):"};
  for (std::string& line : EventTableLines(grid)) lines.push_back(PrintableLine(line));
  return lines;
}

std::vector<std::string> TablePrinter::AfterCommand(bool loaded, bool openedNow, DateTime day,
                                                    const EventTable& grid) {
  if (!loaded) {
    // Forgetting the day makes the next loaded call print, even for the same day and events.
    day_.reset();
    return {};
  }
  const DateTime date = day.Date();
  if (!openedNow && day_ && *day_ == date && grid_ == grid) return {};
  day_ = date;
  grid_ = grid;
  return TableLines(date, grid);
}

}  // namespace velmora
