// The program's voice on a speech engine (Qt TextToSpeech, speech-dispatcher on Linux).
//
// The engine speaks one utterance at a time and cuts off the one it is speaking when it is
// given the next, so the voice keeps its own queue and hands the engine the next text only
// when the engine has reported the last one finished.
//
//  - Wait: queued after what is waiting, and Speak returns when it has been spoken. Meanwhile
//    a local event loop runs what is safe (the engine's reports, timers, painting) and holds
//    user input back (QEventLoop::ExcludeUserInputEvents): typed keys arrive afterwards.
//  - Background: queued, and Speak returns at once.
//  - Punctuation: the punctuation marks rewritten as words (PunctuationAsWords), then Wait.
//
// Every utterance has a watchdog (WatchdogMs of its length and the rate). An engine that has
// not finished when it runs out (speech-dispatcher without an audio server stays "speaking"
// forever) is taken for dead: the voice drops its queue, never calls the engine again and is
// silent from then on, so nothing waits for it. A voice without an engine is silent from the
// start. Available() and SilentReason() tell which.
#pragma once

#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_speech_engine.h"
#include "platform/qt/speech_engine.h"
#include "platform/voice.h"

namespace velmora {

struct QtVoiceTiming {
  // The watchdog of one utterance, from its length in bytes and the rate.
  int (*watchdogMs)(std::size_t length, int rate) = &WatchdogMs;
  // After Stop, how long to wait for the engine's Ready before the next utterance goes out.
  int settleMs = 1500;
};

class QtVoice : public Voice {
 public:
  // A voice on `engine`; with a null engine, a silent voice that gives `silentReason`.
  explicit QtVoice(std::unique_ptr<SpeechEngine> engine, std::string silentReason = {},
                   QtVoiceTiming timing = {});
  ~QtVoice() override;
  QtVoice(const QtVoice&) = delete;
  QtVoice& operator=(const QtVoice&) = delete;

  void Speak(const std::string& text, SpeakMode mode) override;
  void Stop() override;
  int Rate() const override { return rate_; }
  void SetRate(int rate) override;  // clamped to -10..10
  std::vector<std::string> VoiceDescriptions() const override { return descriptions_; }
  std::string CurrentVoiceDescription() const override { return currentDescription_; }
  bool SelectVoice(int index) override;

  // False when the voice is silent (no engine, or the engine died).
  bool Available() const { return silentReason_.empty(); }
  // Why the voice is silent, a sentence ending in "the program runs silently."; empty while
  // it speaks.
  const std::string& SilentReason() const { return silentReason_; }
  // Utterances waiting for the engine, the one being spoken included.
  std::size_t Pending() const { return queue_.size() + (current_ ? 1 : 0); }

 private:
  struct Item {
    std::uint64_t id;
    std::string text;
    bool started = false;  // the engine has reported Speaking for it
  };

  void OnEngineState(EngineState state);
  void SendNext();
  void GoSilent(const std::string& why);
  void WaitFor(std::uint64_t id);

  std::unique_ptr<SpeechEngine> engine_;
  QtVoiceTiming timing_;
  std::string silentReason_;
  std::deque<Item> queue_;
  std::unique_ptr<Item> current_;  // handed to the engine, not yet finished
  bool settling_ = false;          // stopped, waiting for the engine's Ready
  std::uint64_t lastId_ = 0;       // the last utterance queued
  std::uint64_t doneId_ = 0;       // every utterance up to this one is over
  QTimer watchdog_;
  QTimer settle_;
  int rate_ = 0;
  std::vector<int> offered_;  // engine voice index of each description
  std::vector<std::string> descriptions_;
  std::string currentDescription_;
};

struct QtVoiceOptions {
  QtSpeechEngineOptions engine;
  QtVoiceTiming timing;
};

// The voice on the Qt speech engine; never null: silent, and saying why, when no engine can be
// had. Creating it takes seconds (speech-dispatcher lists its voices): do it once.
std::unique_ptr<QtVoice> MakeQtVoice(const QtVoiceOptions& options = {});

// The program's voice: the Qt voice (or, with `quiet`, a silent one that does not touch the
// speech engine at all), wrapped in a TranscriptVoice when `transcriptPath` is not empty.
std::unique_ptr<Voice> MakeProgramVoice(const std::string& transcriptPath, bool quiet);

}  // namespace velmora
