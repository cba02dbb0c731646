/*
 * Writes the prefix and the message text to the given stream, then counts the message.
 */
#include "platform/message_box.h"

#include <ostream>
#include <utility>

namespace velmora {

StreamMessageBoxes::StreamMessageBoxes(std::ostream& out, std::string prefix)
    : out_(out), prefix_(std::move(prefix)) {}

void StreamMessageBoxes::Show(const std::string& text, const std::string&, MessageIcon) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both characters together give one blank: "a\r\nb" is written as "a b".
    const bool lineBreak = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    line += lineBreak ? ' ' : text[i];
    if (lineBreak) ++i;
  }
  out_ << prefix_ << line << "\n";
  ++count_;
}

}  // namespace velmora
