// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_voice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <cstdio>
#include <algorithm>
#include <utility>

#include "platform/transcript_voice.h"

namespace velmora {
namespace {

// The result is never empty, which GoSilent relies on: an empty silentReason_ would mean that the
// voice is available.
std::string Silently(const std::string& what) { return what + ": the program runs silently."; }

// The longest a voice that is being destroyed waits for what it still has to say.
constexpr int kDrainLimitMs = 30000;

// The user's input: what InputHold keeps back.
bool IsUserInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Escape, and Tab or Shift+Tab: keys that end what is being said (the focus moves on, and the
// screen reader reads the new control at once).
bool IsStopKey(const QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
      e->type() != QEvent::ShortcutOverride)
    return false;
  const int key = static_cast<const QKeyEvent*>(e)->key();
  return key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

struct InputHold::Entry {
  // A receiver may be destroyed while its event is held; the pointer is then null and the event is
  // freed with the entry.
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};

InputHold::InputHold() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
  if (QCoreApplication::instance() == nullptr) return;
  // The filter goes first, so this hold cannot catch its own events again. postEvent takes
  // ownership, hence release(), and delivery waits for the next pass of the event loop.
  QCoreApplication::instance()->removeEventFilter(this);
  for (Entry& h : held_) {
    if (!h.receiver.isNull()) QCoreApplication::postEvent(h.receiver.data(), h.event.release());
  }
}

std::size_t InputHold::Held() const { return held_.size(); }

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event) || IsStopKey(event)) return false;
  // A shortcut override only asks whether the key is wanted; the key itself comes next and
  // is held then. Saying "wanted" keeps the shortcut (a button's mnemonic) from firing now.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  held_.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
  return true;
}

QtVoice::QtVoice(std::unique_ptr<SpeechEngine> engine, std::string silentReason,
                 QtVoiceTiming timing)
    : timing_(timing) {
  watchdog_.setSingleShot(true);
  settle_.setSingleShot(true);
  if (!engine) {
    // The fallback keeps the reason from being empty, since Available() tests nothing else.
    silentReason_ = silentReason.empty() ? Silently("No speech engine") : std::move(silentReason);
    return;
  }
  Attach(std::move(engine));
}

// Until EngineStarted is called, Available() is true although engine_ is null, so code that uses
// the engine must also check starting_ or engine_.
QtVoice::QtVoice(StartingTag, QtVoiceTiming timing) : timing_(timing), starting_(true) {
  watchdog_.setSingleShot(true);
  settle_.setSingleShot(true);
}

void QtVoice::EngineStarted(std::unique_ptr<SpeechEngine> engine, const std::string& why) {
  if (!starting_) return;
  starting_ = false;
  if (!engine) {
    GoSilent(Silently("No speech (" + (why.empty() ? std::string("no speech engine") : why) + ")"));
    return;
  }
  // Attach overwrites rate_ with the engine's own rate. After SetRate(4) during the start, 4 is
  // saved here and sent again below; without such a call the engine's rate stands.
  const int wanted = rate_;
  Attach(std::move(engine));
  if (rateSetWhileStarting_) SetRate(wanted);
  NotifyStatus();
  SendNext();
}

void QtVoice::NotifyStatus() {
  // A copy: a listener may add another.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l.second();
}

void QtVoice::Drain(int limitMs) {
  QElapsedTimer t;
  t.start();
  // A starting voice is waited for even with an empty queue. The limit is tested only between
  // passes of the event loop.
  while ((starting_ || Pending() > 0) && Available() && t.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
  }
}

void QtVoice::Attach(std::unique_ptr<SpeechEngine> engine) {
  engine_ = std::move(engine);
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
    const std::string what = waitingToBegin_ ? "did not begin speaking" : "did not finish speaking";
    GoSilent(Silently("The speech engine " + what + " within " + std::to_string(seconds) +
                      " seconds"),
             /*forGood=*/false);
  });
  settle_.callOnTimeout([this] {
    settling_ = false;
    SendNext();
  });
}

QtVoice::~QtVoice() {
  // What was said while the engine started (the goodbye of a program that ends at once) is
  // still spoken.
  if (starting_ || Pending() > 0) Drain(kDrainLimitMs);
  listeners_.clear();
  if (engine_) {
    // The listener captures this voice, so it is removed before the members go. Cancel is needed
    // only if an utterance outlasted the drain or a Stop is still unanswered.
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
  // While the engine starts nothing is waited for: the program goes on answering.
  if (mode != SpeakMode::Background && !starting_) WaitFor(id);
}

void QtVoice::WaitFor(std::uint64_t id) {
  // Bounded: every utterance up to `id` ends, is dropped by Stop, or runs out its watchdog.
  InputHold hold;
  // Ids end in order, so earlier background texts are waited for too. The test is "less than"
  // because Stop can jump ahead: waiting for 5 with 6 queued, it sets doneId_ to 6.
  while (Available() && !starting_ && doneId_ < id) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void QtVoice::SendNext() {
  if (!Available() || starting_ || current_ || settling_ || queue_.empty()) return;
  current_ = std::make_unique<Item>(std::move(queue_.front()));
  queue_.pop_front();
  // Until it begins, the utterance may be waiting behind another program's speech.
  waitingToBegin_ = true;
  watchdog_.start(timing_.startLimitMs);
  engine_->Say(current_->text);
}

void QtVoice::OnEngineState(EngineState state) {
  if (!Available()) {
    ComeBack(state);
    return;
  }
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
    if (!current_->started) {
      // Measured from here: the time it waited in the server's queue is not its own.
      current_->started = true;
      waitingToBegin_ = false;
      watchdog_.start(timing_.watchdogMs(current_->text.size(), rate_));
    }
  } else if (state == EngineState::Ready && current_->started) {
    watchdog_.stop();
    doneId_ = std::max(doneId_, current_->id);
    current_.reset();
    SendNext();
  }
}

void QtVoice::ComeBack(EngineState state) {
  if (!mayComeBack_ || state == EngineState::Error) return;
  // The engine was only slow: the utterance it was left with has begun or ended now.
  mayComeBack_ = false;
  silentReason_.clear();
  std::fprintf(stderr, "velmora: the speech engine answers again: the program speaks.\n");
  if (state == EngineState::Speaking && late_) {
    // Still being spoken: what comes next waits for its end, as every utterance does.
    current_ = std::move(late_);
    current_->started = true;
    waitingToBegin_ = false;
    watchdog_.start(timing_.watchdogMs(current_->text.size(), rate_));
  }
  late_.reset();
  NotifyStatus();
  SendNext();
}

void QtVoice::Stop() {
  queue_.clear();
  // Releases every WaitFor at once, without waiting for the engine's answer. With nothing handed
  // to the engine, clearing the queue is all there is to do.
  doneId_ = lastId_;
  if (!Available() || !current_) return;
  watchdog_.stop();
  current_.reset();
  engine_->Cancel();
  settling_ = true;
  settle_.start(timing_.settleMs);
}

void QtVoice::GoSilent(const std::string& why, bool forGood) {
  if (!Available()) return;
  starting_ = false;
  silentReason_ = why;
  mayComeBack_ = !forGood && engine_ != nullptr;
  watchdog_.stop();
  settle_.stop();
  queue_.clear();
  late_ = mayComeBack_ ? std::move(current_) : nullptr;
  current_.reset();
  settling_ = false;
  doneId_ = lastId_;
  std::fprintf(stderr, "velmora: %s\n", why.c_str());
  NotifyStatus();
}

void QtVoice::SetRate(int rate) {
  rate_ = ClampRate(rate);
  if (starting_) rateSetWhileStarting_ = true;
  if (Available() && engine_) engine_->SetRate(EngineRate(rate_));
}

bool QtVoice::SelectVoice(int index) {
  // With offered_ = {0, 4}, index 1 selects engine voice 4. While the engine starts the list is
  // empty, so every index is refused.
  if (index < 0 || index >= static_cast<int>(offered_.size())) return false;
  if (Available() && engine_) engine_->SetVoice(offered_[static_cast<std::size_t>(index)]);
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

std::unique_ptr<QtVoice> StartQtVoice(const QtVoiceOptions& options) {
  auto voice = std::make_unique<QtVoice>(QtVoice::StartingTag{}, options.timing);
  // The callback can hold a plain pointer because its context, owner_, is a member of the voice
  // and ends with it.
  QtVoice* v = voice.get();
  StartQtSpeechEngine(options.engine, v->StartContext(),
                      [v](std::unique_ptr<SpeechEngine> engine, std::string why) {
                        v->EngineStarted(std::move(engine), why);
                      });
  return voice;
}

std::unique_ptr<Voice> MakeProgramVoice(const std::string& transcriptPath, bool quiet,
                                        QtVoice** qtVoice, ScreenReaderVoice** reader) {
  std::unique_ptr<QtVoice> qt =
      quiet ? std::make_unique<QtVoice>(nullptr, Silently("Speech is switched off"))
            : StartQtVoice();
  QtVoice* probe = qt.get();
  if (qtVoice != nullptr) *qtVoice = probe;
  auto voice = std::make_unique<ScreenReaderVoice>(std::move(qt));
  if (reader != nullptr) *reader = voice.get();
  if (transcriptPath.empty()) return voice;
  auto transcript = std::make_unique<TranscriptVoice>(std::move(voice), transcriptPath,
                                                      [probe] { return probe->SilentReason(); });
  // The silent line is written when the voice gives up, not only at the next utterance.
  TranscriptVoice* t = transcript.get();
  probe->AddStatusListener([t] { t->NoteSilence(); });
  if (!transcript->IsOpen()) {
    std::fprintf(stderr, "velmora: cannot write the speech transcript: %s\n",
                 transcript->OpenProblem().c_str());
  }
  return transcript;
}

}  // namespace velmora
