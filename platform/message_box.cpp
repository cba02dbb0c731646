// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box.h"

#include <ostream>
#include <utility>

#include "ephemeris/visible_text.h"
#include "errors/status.h"
#include "platform/settings_store.h"
#include "platform/screen_reader_voice.h"
#include "platform/voice.h"

namespace velmora {
namespace {

// The text on one line: each CR LF (or a lone LF) a blank.
std::string OneLine(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      line += ' ';
      ++i;
    } else {
      line += text[i] == '\n' ? ' ' : text[i];
    }
  }
  return line;
}

const char* const kFileErrorTitle = "FILE ERROR!";

}  // namespace

void ShowStatus(MessageBoxes& boxes, const Status& status) {
  switch (status.code) {
    case StatusCode::Ok:
    case StatusCode::DateNotValid:
    // A report that was not saved says so itself, by voice; a second report tells nothing.
    case StatusCode::ReportNotSaved:
    case StatusCode::ReportNotStarted:
      return;
    case StatusCode::ModeFileNotRead:
    case StatusCode::ModeFileInvalid:
      boxes.Show(status.message, kFileErrorTitle, MessageIcon::Exclamation);
      return;
    case StatusCode::DateBefore1900:
    case StatusCode::ReportCanceled:
      boxes.Show(status.message, kSettingsApplication, MessageIcon::None);
      return;
  }
}

void SpeakingMessageBoxes::Show(const std::string& text, const std::string& title,
                                MessageIcon icon) {
  if (route_ == nullptr || !route_->ThroughScreenReader()) voice_.Speak(OneLine(text), SpeakMode::Background);
  boxes_.Show(text, title, icon);
}

StreamMessageBoxes::StreamMessageBoxes(std::ostream& out, std::string prefix)
    : out_(out), prefix_(std::move(prefix)) {}

void StreamMessageBoxes::Show(const std::string& text, const std::string&, MessageIcon) {
  // One line: the message's line breaks (CR LF) become blanks. A file name or a field quoted
  // in the message is shown, never acted on by the terminal: any other control character,
  // a lone CR or LF too, as a visible escape.
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool lineBreak = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    line += lineBreak ? ' ' : text[i];
    if (lineBreak) ++i;
  }
  out_ << prefix_ << VisibleControls(line) << "\n";
  ++count_;
}

}  // namespace velmora
