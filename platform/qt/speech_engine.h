// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine as QtVoice drives it: one utterance at a time, every call returning at
// once (the engine may work in another thread), its progress reported as state changes on
// the thread that owns the voice. The Qt TextToSpeech engine implements it
// (qt_speech_engine.h); tests put a scripted engine in its place.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/speech_rules.h"

namespace velmora {

enum class EngineState { Ready, Speaking, Error };

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // Starts speaking; an utterance still being spoken is cut off (the engine keeps no queue).
  virtual void Say(const std::string& text) = 0;
  // Stops speaking; the engine reports Ready when it has.
  virtual void Cancel() = 0;
  virtual void SetRate(double rate) = 0;  // -1.0 .. 1.0
  virtual void SetVoice(int index) = 0;   // an index into Voices()
  // The installed voices, fixed when the engine was created.
  virtual const std::vector<VoiceInfo>& Voices() const = 0;
  virtual int CurrentVoice() const = 0;  // index into Voices(), -1 when unknown
  virtual double CurrentRate() const = 0;

  void SetStateListener(std::function<void(EngineState)> listener) {
    listener_ = std::move(listener);
  }

 protected:
  void ReportState(EngineState state) {
    if (listener_) listener_(state);
  }

 private:
  std::function<void(EngineState)> listener_;
};

}  // namespace velmora
