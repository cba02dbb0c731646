#include "prediction/speaking.h"

#include "platform/voice.h"

namespace velmora {

void SpeakThis(Voice& voice, const std::string& text) { voice.Speak(text, SpeakMode::Wait); }

void SpeakCharacters(Voice& voice, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    const std::string c = text.substr(i, n);
    voice.Speak(c == "." ? "dot" : c, SpeakMode::Wait);
    i += n;
  }
}

}  // namespace velmora
