// The text-to-speech voice as the program uses it.
#pragma once

#include <string>
#include <vector>

namespace velmora {

enum class SpeakMode {
  Wait,         // speak and return when the text has been spoken
  Background,   // return at once; spoken after what is already queued
  Punctuation,  // speak punctuation marks as words, and return when spoken
};

const char* SpeakModeName(SpeakMode mode);  // "wait", "background", "punctuation"

class Voice {
 public:
  virtual ~Voice() = default;
  virtual void Speak(const std::string& text, SpeakMode mode) = 0;
  // Stops what is being spoken and drops the queue.
  virtual void Stop() = 0;
  virtual int Rate() const = 0;            // -10..10
  virtual void SetRate(int rate) = 0;
  // Descriptions of the installed voices, in enumeration order.
  virtual std::vector<std::string> VoiceDescriptions() const = 0;
  virtual std::string CurrentVoiceDescription() const = 0;
  virtual bool SelectVoice(int index) = 0;
};

// Hears everything and speaks nothing: for tests and for a program without a speech engine.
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
