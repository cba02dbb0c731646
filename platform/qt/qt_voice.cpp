#include "platform/qt/qt_voice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <utility>

#include "platform/transcript_voice.h"

namespace velmora {
namespace {

std::string Silently(const std::string& what) { return what + ": the program runs silently."; }

}  // namespace

QtVoice::QtVoice(std::unique_ptr<SpeechEngine> engine, std::string silentReason,
                 QtVoiceTiming timing)
    : engine_(std::move(engine)), timing_(timing) {
  watchdog_.setSingleShot(true);
  settle_.setSingleShot(true);
  if (!engine_) {
    silentReason_ = silentReason.empty() ? Silently("No speech engine") : std::move(silentReason);
    return;
  }
  const std::vector<VoiceInfo>& voices = engine_->Voices();
  offered_ = OfferedVoices(voices);
  for (int i : offered_) descriptions_.push_back(VoiceDescription(voices[static_cast<std::size_t>(i)]));
  const int current = engine_->CurrentVoice();
  if (current >= 0 && current < static_cast<int>(voices.size()))
    currentDescription_ = VoiceDescription(voices[static_cast<std::size_t>(current)]);
  rate_ = VoiceRate(engine_->CurrentRate());

  engine_->SetStateListener([this](EngineState s) { OnEngineState(s); });
  watchdog_.callOnTimeout([this] {
    const int seconds = (watchdog_.interval() + 999) / 1000;
    GoSilent(Silently("The speech engine did not finish speaking within " +
                      std::to_string(seconds) + " seconds"));
  });
  settle_.callOnTimeout([this] {
    settling_ = false;
    SendNext();
  });
}

QtVoice::~QtVoice() {
  if (engine_) {
    engine_->SetStateListener({});
    if (Available() && (current_ || settling_)) engine_->Cancel();
  }
}

void QtVoice::Speak(const std::string& text, SpeakMode mode) {
  if (!Available()) return;
  std::string said = mode == SpeakMode::Punctuation ? PunctuationAsWords(text) : text;
  if (IsBlankText(said)) return;  // the engine reports nothing at all for an empty text
  const std::uint64_t id = ++lastId_;
  queue_.push_back({id, std::move(said)});
  SendNext();
  if (mode != SpeakMode::Background) WaitFor(id);
}

void QtVoice::WaitFor(std::uint64_t id) {
  // Bounded: every utterance up to `id` ends, is dropped by Stop, or runs out its watchdog.
  while (Available() && doneId_ < id) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  }
}

void QtVoice::SendNext() {
  if (!Available() || current_ || settling_ || queue_.empty()) return;
  current_ = std::make_unique<Item>(std::move(queue_.front()));
  queue_.pop_front();
  watchdog_.start(timing_.watchdogMs(current_->text.size(), rate_));
  engine_->Say(current_->text);
}

void QtVoice::OnEngineState(EngineState state) {
  if (!Available()) return;
  if (state == EngineState::Error) {
    GoSilent(Silently("The speech engine failed"));
    return;
  }
  if (settling_) {
    // The engine's answer to Stop; anything before it belongs to the cut-off utterance.
    if (state == EngineState::Ready) {
      settling_ = false;
      settle_.stop();
      SendNext();
    }
    return;
  }
  if (!current_) return;
  if (state == EngineState::Speaking) {
    current_->started = true;
  } else if (state == EngineState::Ready && current_->started) {
    watchdog_.stop();
    doneId_ = current_->id;
    current_.reset();
    SendNext();
  }
}

void QtVoice::Stop() {
  queue_.clear();
  doneId_ = lastId_;
  if (!Available() || !current_) return;
  watchdog_.stop();
  current_.reset();
  engine_->Cancel();
  settling_ = true;
  settle_.start(timing_.settleMs);
}

void QtVoice::GoSilent(const std::string& why) {
  if (!Available()) return;
  silentReason_ = why;
  watchdog_.stop();
  settle_.stop();
  queue_.clear();
  current_.reset();
  settling_ = false;
  doneId_ = lastId_;
  std::fprintf(stderr, "velmora: %s\n", why.c_str());
}

void QtVoice::SetRate(int rate) {
  rate_ = ClampRate(rate);
  if (Available()) engine_->SetRate(EngineRate(rate_));
}

bool QtVoice::SelectVoice(int index) {
  if (index < 0 || index >= static_cast<int>(offered_.size())) return false;
  if (Available()) engine_->SetVoice(offered_[static_cast<std::size_t>(index)]);
  currentDescription_ = descriptions_[static_cast<std::size_t>(index)];
  return true;
}

std::unique_ptr<QtVoice> MakeQtVoice(const QtVoiceOptions& options) {
  std::string why;
  std::unique_ptr<SpeechEngine> engine = CreateQtSpeechEngine(options.engine, &why);
  if (!engine) {
    return std::make_unique<QtVoice>(nullptr, Silently("No speech (" + why + ")"), options.timing);
  }
  return std::make_unique<QtVoice>(std::move(engine), std::string(), options.timing);
}

std::unique_ptr<Voice> MakeProgramVoice(const std::string& transcriptPath, bool quiet) {
  std::unique_ptr<QtVoice> voice =
      quiet ? std::make_unique<QtVoice>(nullptr, Silently("Speech is switched off"))
            : MakeQtVoice();
  if (transcriptPath.empty()) return voice;
  QtVoice* probe = voice.get();
  auto transcript = std::make_unique<TranscriptVoice>(std::move(voice), transcriptPath,
                                                      [probe] { return probe->SilentReason(); });
  if (!transcript->IsOpen()) {
    std::fprintf(stderr, "velmora: cannot write the speech transcript %s\n",
                 transcriptPath.c_str());
  }
  return transcript;
}

}  // namespace velmora
