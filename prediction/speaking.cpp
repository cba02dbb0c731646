// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/speaking.h"

#include "ephemeris/numtext.h"
#include "platform/voice.h"

namespace velmora {

// Hands text to the caller's voice whole or character by character, waiting on each utterance so
// that the characters keep their order.
void SpeakThis(Voice& voice, const std::string& text) { voice.Speak(text, SpeakMode::Wait); }

void SpeakCharacters(Voice& voice, const std::string& text) {
  for (const std::string& c : Utf8Characters(text)) voice.Speak(c == "." ? "dot" : c, SpeakMode::Wait);
}

}  // namespace velmora
