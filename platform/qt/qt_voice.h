// SPDX-License-Identifier: GPL-3.0-or-later
// The program's voice on a speech engine (Qt TextToSpeech, speech-dispatcher on Linux).
//
// The engine speaks one utterance at a time and cuts off the one it is speaking when it is
// given the next, so the voice keeps its own queue and hands the engine the next text only
// when the engine has reported the last one finished.
//
//  - Wait: queued after what is waiting, and Speak returns when it has been spoken. Meanwhile
//    a local event loop runs the engine's reports, timers and painting; Escape, Tab and
//    Shift+Tab are delivered at once (they end the reading), and every other key or click is
//    held back until the utterance ends (InputHold), then delivered in the order it came.
//  - Background: queued, and Speak returns at once.
//  - Punctuation: the punctuation marks rewritten as words (PunctuationAsWords), then Wait.
//
// Every utterance has a watchdog. The speech server is shared: another program (the user's
// screen reader reading a window) may speak first, and the utterance waits behind it in the
// server's queue, so until the engine reports that it began speaking the voice allows it the
// start limit (startLimitMs). From then on it has WatchdogMs of its length and the rate. An
// engine that has not begun within the start limit, or not finished within the watchdog
// (speech-dispatcher without an audio server stays "speaking" forever), is taken for dead: the
// voice drops its queue, calls the engine no more and is silent, so nothing waits for it. A
// voice taken for dead comes back when its engine reports again (the late utterance begins
// or ends): it speaks what is said from then on. A voice without an engine, or whose engine
// reported an error, is silent for good. Available() and SilentReason() tell which.
//
// A voice may also start without its engine and be given it later (StartQtVoice creates the
// engine in the background): until then it is Starting(), everything said is queued, and
// Speak returns at once even for Wait, so the program answers while the engine starts; the
// queue is spoken in order once the engine is there. Destroying the voice first lets what is
// queued be spoken (bounded by the start limit and the watchdogs).
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_speech_engine.h"
#include "platform/qt/speech_engine.h"
#include "platform/screen_reader_voice.h"
#include "platform/voice.h"

namespace velmora {

struct QtVoiceTiming {
  // The watchdog of one utterance, from its length in bytes and the rate.
  int (*watchdogMs)(std::size_t length, int rate) = &WatchdogMs;
  // How long an utterance may wait in the speech server's queue before it begins.
  int startLimitMs = 45000;
  // After Stop, how long to wait for the engine's Ready before the next utterance goes out.
  int settleMs = 1500;
};

// Holds the user's keys and clicks back while it lives, except Escape, Tab and Shift+Tab; when it ends
// they are posted again to their receivers, in the order they came.
class InputHold : public QObject {
 public:
  InputHold();
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;
  std::size_t Held() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry;
  std::vector<Entry> held_;
};

class QtVoice : public Voice {
 public:
  struct StartingTag {};
  // A voice whose engine is still being created: give it with EngineStarted.
  QtVoice(StartingTag, QtVoiceTiming timing = {});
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

  // The engine of a Starting() voice, or null and why there is none.
  void EngineStarted(std::unique_ptr<SpeechEngine> engine, const std::string& why);
  bool Starting() const { return starting_; }
  // The object a background start reports through (gone with the voice).
  QObject* StartContext() { return &owner_; }
  // Called when a starting voice is ready or has given up, and when a voice goes silent,
  // until removed by the number returned.
  int AddStatusListener(std::function<void()> listener) {
    listeners_.push_back({++lastListener_, std::move(listener)});
    return lastListener_;
  }
  void RemoveStatusListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  // Waits (running events) until everything queued has been spoken or the voice is silent,
  // at most `limitMs`.
  void Drain(int limitMs);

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

  void Attach(std::unique_ptr<SpeechEngine> engine);
  void NotifyStatus();
  void OnEngineState(EngineState state);
  void SendNext();
  void GoSilent(const std::string& why, bool forGood = true);
  void ComeBack(EngineState state);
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
  bool waitingToBegin_ = false;   // the watchdog runs the start limit, not the utterance's time
  bool mayComeBack_ = false;      // silent because the engine did not answer in time
  std::unique_ptr<Item> late_;    // the utterance the engine was given when it was left
  QTimer settle_;
  int rate_ = 0;
  bool starting_ = false;
  bool rateSetWhileStarting_ = false;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int lastListener_ = 0;
  QObject owner_;  // context of the background start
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

// A Starting() voice at once, its engine created in the background: it is ready, or silent
// saying why, once the event loop has run long enough.
std::unique_ptr<QtVoice> StartQtVoice(const QtVoiceOptions& options = {});

// The program's voice: the Qt voice started in the background (or, with `quiet`, a silent one
// that does not touch the speech engine at all), behind a ScreenReaderVoice (off until told),
// wrapped in a TranscriptVoice when `transcriptPath` is not empty. `qtVoice` and `reader`,
// when given, receive the Qt voice and the screen-reader route inside.
std::unique_ptr<Voice> MakeProgramVoice(const std::string& transcriptPath, bool quiet,
                                        QtVoice** qtVoice = nullptr,
                                        ScreenReaderVoice** reader = nullptr);

}  // namespace velmora
