// SPDX-License-Identifier: GPL-3.0-or-later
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

// Speaks nothing: a run of the program with no one to speak to (the command line's report).
// The rate is kept; there are no voices to choose from.
class SilentVoice : public Voice {
 public:
  void Speak(const std::string&, SpeakMode) override {}
  void Stop() override {}
  int Rate() const override { return rate_; }
  void SetRate(int rate) override { rate_ = rate; }
  std::vector<std::string> VoiceDescriptions() const override { return {}; }
  std::string CurrentVoiceDescription() const override { return ""; }
  bool SelectVoice(int) override { return false; }

 private:
  int rate_ = 0;
};

}  // namespace velmora
