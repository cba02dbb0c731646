// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes (text, title, icon, OK button).
#pragma once

#include <iosfwd>
#include <string>

namespace velmora {

class Voice;
class ScreenReaderRoute;
struct Status;

enum class MessageIcon { None, Exclamation, Information, Critical };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows the message and returns when the user has pressed OK.
  virtual void Show(const std::string& text, const std::string& title, MessageIcon icon) = 0;
};

// The box of a status the computing libraries returned: a mode file's under "FILE ERROR!"
// with the exclamation mark, the others (a day before 1900, a report cancelled) under the
// program's name without an icon; nothing for Ok or for a status no box is shown for (a date
// that is not one).
void ShowStatus(MessageBoxes& boxes, const Status& status);

// Each message as one line on a text stream (the command line's standard error): the prefix,
// then the text with its line breaks turned into blanks. The title and icon are left out.
class StreamMessageBoxes : public MessageBoxes {
 public:
  StreamMessageBoxes(std::ostream& out, std::string prefix);
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;
  // How many messages have been written.
  int Count() const { return count_; }

 private:
  std::ostream& out_;
  std::string prefix_;
  int count_ = 0;
};

// Message boxes whose text is also spoken, as the box is shown: in the background, so that it
// is heard (and kept in a transcript) while the box waits for its OK, before the first key
// press dismisses it. Line breaks are said as blanks. The window's message boxes are these.
// While replies go through the screen reader (`route`), the screen reader reads the box itself
// (an alert: its title, its text, its button), so the text is not handed over a second time.
class SpeakingMessageBoxes : public MessageBoxes {
 public:
  SpeakingMessageBoxes(Voice& voice, MessageBoxes& boxes, const ScreenReaderRoute* route = nullptr)
      : voice_(voice), boxes_(boxes), route_(route) {}
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;

 private:
  Voice& voice_;
  MessageBoxes& boxes_;
  const ScreenReaderRoute* route_;
};

// Shows nothing: for a computation that deals with the refusal itself (a search over days
// that passes over a day the prediction refuses).
class NoMessageBoxes : public MessageBoxes {
 public:
  void Show(const std::string&, const std::string&, MessageIcon) override {}
};

}  // namespace velmora
