// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted speech engine: Say reports Speaking after `startMs` and Ready after `speakMs`
// more, through the event loop, as the real engine does. It can also hang (never finish),
// never start, or fail, and it counts every Say that would have cut off an utterance.
#pragma once

#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt/speech_engine.h"

namespace velmora::testing {

class FakeSpeechEngine : public SpeechEngine {
 public:
  int startMs = 5;
  int speakMs = 40;
  bool neverStart = false;     // Say is ignored altogether
  bool neverFinish = false;    // stays Speaking (speech-dispatcher without audio)
  bool answerCancel = true;    // Cancel of a started utterance reports Ready
  bool failOnSay = false;      // reports Error instead of Speaking

  std::vector<std::string> said;
  std::vector<std::string> finished;
  std::vector<double> rates;
  std::vector<int> voiceSets;
  int cancels = 0;
  int interruptions = 0;  // Say while an earlier utterance was still going
  // Called when an utterance has been reported finished (tests look at the world then).
  std::function<void(const std::string&)> onFinished;

  std::vector<VoiceInfo> voices;
  int current = -1;
  double rate = 0.0;

  void Say(const std::string& text) override {
    if (busy_) ++interruptions;
    said.push_back(text);
    busy_ = true;
    const int gen = ++generation_;
    if (neverStart) return;
    QTimer::singleShot(startMs, &context_, [this, gen, text] {
      if (gen != generation_) return;
      if (failOnSay) {
        busy_ = false;
        ReportState(EngineState::Error);
        return;
      }
      speaking_ = true;
      ReportState(EngineState::Speaking);
      if (neverFinish) return;
      QTimer::singleShot(speakMs, &context_, [this, gen, text] {
        if (gen != generation_) return;
        speaking_ = false;
        busy_ = false;
        finished.push_back(text);
        if (onFinished) onFinished(text);
        ReportState(EngineState::Ready);
      });
    });
  }
  void Cancel() override {
    ++cancels;
    ++generation_;
    busy_ = false;
    if (speaking_ && answerCancel) {
      speaking_ = false;
      QTimer::singleShot(2, &context_, [this] { ReportState(EngineState::Ready); });
    }
  }
  void SetRate(double r) override { rates.push_back(r); }
  void SetVoice(int index) override { voiceSets.push_back(index); }
  const std::vector<VoiceInfo>& Voices() const override { return voices; }
  int CurrentVoice() const override { return current; }
  double CurrentRate() const override { return rate; }

  bool Busy() const { return busy_; }

 private:
  QObject context_;
  int generation_ = 0;
  bool busy_ = false;
  bool speaking_ = false;
};

}  // namespace velmora::testing
