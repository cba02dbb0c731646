// SPDX-License-Identifier: GPL-3.0-or-later
// A voice that hears everything and speaks nothing: what the program said, in order, with the
// speaking mode of each utterance.
#pragma once

#include <string>
#include <vector>

#include "platform/voice.h"

namespace velmora {

class RecordingVoice : public Voice {
 public:
  struct Utterance {
    std::string text;
    SpeakMode mode;
  };
  void Speak(const std::string& text, SpeakMode mode) override { heard.push_back({text, mode}); }
  void Stop() override { ++stops; }
  int Rate() const override { return rate; }
  void SetRate(int r) override { rate = r; }
  std::vector<std::string> VoiceDescriptions() const override { return voices; }
  std::string CurrentVoiceDescription() const override {
    return current >= 0 && current < static_cast<int>(voices.size()) ? voices[current] : "";
  }
  bool SelectVoice(int index) override {
    if (index < 0 || index >= static_cast<int>(voices.size())) return false;
    current = index;
    return true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& u : heard) out.push_back(u.text);
    return out;
  }

  std::vector<Utterance> heard;
  std::vector<std::string> voices;
  int current = -1;
  int rate = 0;
  int stops = 0;
};

}  // namespace velmora
