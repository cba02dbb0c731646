// SPDX-License-Identifier: GPL-3.0-or-later
// The program's replies through the user's own screen reader: while the route is on, every
// utterance is handed, as text, to whatever shows it to the screen reader (the window's reply
// notice) and the program's own voice says nothing; while it is off, everything goes to the
// voice as before.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/voice.h"

namespace velmora {

// What the interpreter asks of the route.
class ScreenReaderRoute {
 public:
  virtual ~ScreenReaderRoute() = default;
  virtual bool ThroughScreenReader() const = 0;
  virtual void SetThroughScreenReader(bool on) = 0;
};

class ScreenReaderVoice : public Voice, public ScreenReaderRoute {
 public:
  using Announce = std::function<void(const std::string& text, SpeakMode mode)>;
  explicit ScreenReaderVoice(std::unique_ptr<Voice> voice) : owned_(std::move(voice)), voice_(*owned_) {}

  // Where the text goes while the route is on; without it the route stays off.
  void SetAnnounce(Announce announce) { announce_ = std::move(announce); }
  // Called by Stop while the route is on: drops what was announced but not yet shown to the
  // screen reader (the rest of a reply that Escape stops).
  void SetWithdraw(std::function<void()> withdraw) { withdraw_ = std::move(withdraw); }

  bool ThroughScreenReader() const override { return on_ && announce_ != nullptr; }
  void SetThroughScreenReader(bool on) override;

  void Speak(const std::string& text, SpeakMode mode) override;
  void Stop() override;
  int Rate() const override { return voice_.Rate(); }
  void SetRate(int rate) override { voice_.SetRate(rate); }
  std::vector<std::string> VoiceDescriptions() const override { return voice_.VoiceDescriptions(); }
  std::string CurrentVoiceDescription() const override { return voice_.CurrentVoiceDescription(); }
  bool SelectVoice(int index) override { return voice_.SelectVoice(index); }

 private:
  std::unique_ptr<Voice> owned_;
  Voice& voice_;
  Announce announce_;
  std::function<void()> withdraw_;
  bool on_ = false;
};

}  // namespace velmora
