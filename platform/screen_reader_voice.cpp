// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_reader_voice.h"

namespace velmora {

void ScreenReaderVoice::SetThroughScreenReader(bool on) {
  // The voice stops at once rather than finishing what it was saying.
  if (on && !on_) voice_.Stop();
  on_ = on;
}

void ScreenReaderVoice::Stop() {
  voice_.Stop();
  if (ThroughScreenReader() && withdraw_) withdraw_();
}

void ScreenReaderVoice::Speak(const std::string& text, SpeakMode mode) {
  if (ThroughScreenReader()) {
    announce_(text, mode);
    return;
  }
  voice_.Speak(text, mode);
}

}  // namespace velmora
