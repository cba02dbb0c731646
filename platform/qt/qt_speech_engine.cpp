// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_speech_engine.h"

#include <QCoreApplication>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <QSemaphore>
#include <QString>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// What the speech thread hands back from the creation. Shared, because a creation that
// overran its time limit may still finish (or never) after the caller has gone on.
struct Startup {
  QSemaphore done;
  QTextToSpeech* tts = nullptr;  // lives in the speech thread
  QString error;
  std::vector<QVoice> qvoices;
  std::vector<VoiceInfo> voices;
  int current = -1;
  double rate = 0.0;
};

std::string GenderText(QVoice::Gender g) {
  switch (g) {
    case QVoice::Male: return "male";
    case QVoice::Female: return "female";
    default: return "";
  }
}

std::string AgeText(QVoice::Age a) {
  switch (a) {
    case QVoice::Child: return "child";
    case QVoice::Teenager: return "teenager";
    case QVoice::Adult: return "adult";
    case QVoice::Senior: return "senior";
    default: return "";
  }
}

std::string LanguageText(const QLocale& locale) {
  QString text = QLocale::languageToString(locale.language());
  if (locale.territory() != QLocale::AnyTerritory) {
    text += " (" + QLocale::territoryToString(locale.territory()) + ")";
  }
  return text.toStdString();
}

// The locale to speak in: the wanted one when the engine has it, else one of its language
// (preferring the same territory), else en_US, else any English, else the engine's first.
QLocale ChooseLocale(const QList<QLocale>& available, const QLocale& wanted) {
  auto find = [&](auto pred) -> const QLocale* {
    for (const QLocale& l : available) {
      if (pred(l)) return &l;
    }
    return nullptr;
  };
  if (wanted.language() != QLocale::C) {
    if (auto l = find([&](const QLocale& x) { return x.name() == wanted.name(); })) return *l;
    if (auto l = find([&](const QLocale& x) { return x.language() == wanted.language(); }))
      return *l;
  }
  if (auto l = find([](const QLocale& x) { return x.name() == QStringLiteral("en_US"); }))
    return *l;
  if (auto l = find([](const QLocale& x) { return x.language() == QLocale::English; })) return *l;
  return available.front();
}

void CreateInThread(Startup& s, const QString& engineName, const QLocale& wanted) {
  s.tts = engineName.isEmpty() ? new QTextToSpeech() : new QTextToSpeech(engineName);
  if (s.tts->state() == QTextToSpeech::Error) {
    s.error = QStringLiteral("the speech engine did not start (%1)").arg(s.tts->errorString());
    return;
  }
  const QList<QLocale> locales = s.tts->availableLocales();
  if (locales.isEmpty()) {
    s.error = QStringLiteral("the speech engine has no voices");
    return;
  }
  s.tts->setLocale(ChooseLocale(locales, wanted));
  const QList<QVoice> voices = s.tts->availableVoices();
  if (voices.isEmpty()) {
    s.error = QStringLiteral("the speech engine has no voices");
    return;
  }
  const QString currentName = s.tts->voice().name();
  for (const QVoice& v : voices) {
    if (v.name() == currentName && s.current < 0) s.current = static_cast<int>(s.qvoices.size());
    s.qvoices.push_back(v);
    s.voices.push_back({v.name().toStdString(), LanguageText(v.locale()), GenderText(v.gender()),
                        AgeText(v.age())});
  }
  s.rate = s.tts->rate();
}

class QtSpeechEngine : public SpeechEngine {
 public:
  QtSpeechEngine(QThread* thread, QObject* context, std::shared_ptr<Startup> startup)
      : thread_(thread), context_(context), startup_(std::move(startup)), tts_(startup_->tts) {
    // Signals of the speech thread arrive here as queued events of the owner's thread.
    QObject::connect(tts_, &QTextToSpeech::stateChanged, &receiver_,
                     [this](QTextToSpeech::State state) {
                       switch (state) {
                         case QTextToSpeech::Ready: ReportState(EngineState::Ready); break;
                         case QTextToSpeech::Speaking: ReportState(EngineState::Speaking); break;
                         case QTextToSpeech::Paused: break;
                         case QTextToSpeech::Error: ReportState(EngineState::Error); break;
                       }
                     },
                     Qt::QueuedConnection);
  }

  ~QtSpeechEngine() override {
    QObject::disconnect(tts_, nullptr, &receiver_, nullptr);
    QTextToSpeech* tts = tts_;
    QObject* context = context_;
    QMetaObject::invokeMethod(context_, [tts, context] {
      delete tts;
      delete context;
    }, Qt::QueuedConnection);
    thread_->quit();
    // A speech thread stuck inside the speech library is left to the end of the process;
    // destroying a running QThread would abort.
    if (thread_->wait(2000)) delete thread_;
  }

  void Say(const std::string& text) override {
    Post([t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))](
             QTextToSpeech* tts) { tts->say(t); });
  }
  void Cancel() override {
    Post([](QTextToSpeech* tts) { tts->stop(); });
  }
  void SetRate(double rate) override {
    Post([rate](QTextToSpeech* tts) { tts->setRate(rate); });
  }
  void SetVoice(int index) override {
    if (index < 0 || index >= static_cast<int>(startup_->qvoices.size())) return;
    Post([v = startup_->qvoices[static_cast<std::size_t>(index)]](QTextToSpeech* tts) {
      tts->setVoice(v);
    });
  }
  const std::vector<VoiceInfo>& Voices() const override { return startup_->voices; }
  int CurrentVoice() const override { return startup_->current; }
  double CurrentRate() const override { return startup_->rate; }

 private:
  template <typename F>
  void Post(F f) {
    QTextToSpeech* tts = tts_;
    QMetaObject::invokeMethod(tts_, [tts, f = std::move(f)] { f(tts); }, Qt::QueuedConnection);
  }

  QThread* thread_;
  QObject* context_;
  std::shared_ptr<Startup> startup_;
  QTextToSpeech* tts_;
  QObject receiver_;
};

}  // namespace

namespace {

// The engine name to ask for, or the reason there is none.
bool ChooseEngine(const QtSpeechEngineOptions& options, QString& engineName, QString& why) {
  if (QCoreApplication::instance() == nullptr) {
    why = QStringLiteral("there is no application object");
    return false;
  }
  engineName = QString::fromStdString(options.engine);
  if (engineName.isEmpty()) {
    if (QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
      engineName = QStringLiteral("speechd");
  } else if (!QTextToSpeech::availableEngines().contains(engineName)) {
    why = QStringLiteral("the speech engine \"%1\" is not installed").arg(engineName);
    return false;
  }
  if (QTextToSpeech::availableEngines().isEmpty()) {
    why = QStringLiteral("no speech engine is installed");
    return false;
  }
  return true;
}

struct Launch {
  QThread* thread = nullptr;
  QObject* context = nullptr;  // lives in the speech thread
  std::shared_ptr<Startup> startup;
};

// Starts the speech thread and posts the creation to it; `finished` runs in the speech thread
// when the creation is over.
Launch LaunchCreation(const QtSpeechEngineOptions& options, const QString& engineName,
                      std::function<void()> finished) {
  const QLocale wanted =
      options.locale.empty() ? QLocale::system() : QLocale(QString::fromStdString(options.locale));
  Launch l;
  l.thread = new QThread;
  l.thread->setObjectName(QStringLiteral("speech"));
  l.thread->start();
  l.context = new QObject;
  l.context->moveToThread(l.thread);
  l.startup = std::make_shared<Startup>();
  QMetaObject::invokeMethod(l.context, [startup = l.startup, engineName, wanted,
                                        finished = std::move(finished)] {
    CreateInThread(*startup, engineName, wanted);
    startup->done.release();
    if (finished) finished();
  }, Qt::QueuedConnection);
  return l;
}

QString TimeoutText(int ms) {
  return QStringLiteral("the speech engine did not answer within %1 seconds").arg(ms / 1000);
}

// The engine made by a finished creation, or null with the reason in *why (the creation's
// leftovers are then cleared away).
std::unique_ptr<SpeechEngine> TakeEngine(Launch& l, QString* why) {
  if (!l.startup->error.isEmpty()) {
    QTextToSpeech* tts = l.startup->tts;
    QObject* context = l.context;
    QMetaObject::invokeMethod(context, [tts, context] {
      delete tts;
      delete context;
    }, Qt::QueuedConnection);
    l.thread->quit();
    if (l.thread->wait(2000)) delete l.thread;
    *why = l.startup->error;
    return nullptr;
  }
  return std::make_unique<QtSpeechEngine>(l.thread, l.context, std::move(l.startup));
}

}  // namespace

std::unique_ptr<SpeechEngine> CreateQtSpeechEngine(const QtSpeechEngineOptions& options,
                                                   std::string* why) {
  QString engineName;
  QString reason;
  auto fail = [why](const QString& text) -> std::unique_ptr<SpeechEngine> {
    if (why != nullptr) *why = text.toStdString();
    return nullptr;
  };
  if (!ChooseEngine(options, engineName, reason)) return fail(reason);
  Launch l = LaunchCreation(options, engineName, {});
  if (!l.startup->done.tryAcquire(1, options.startTimeoutMs)) {
    // The thread is stuck in the speech library: leave it (and what it holds) to the end of
    // the process. It quits by itself should the library ever return.
    l.thread->quit();
    return fail(TimeoutText(options.startTimeoutMs));
  }
  std::unique_ptr<SpeechEngine> engine = TakeEngine(l, &reason);
  return engine ? std::move(engine) : fail(reason);
}

void StartQtSpeechEngine(const QtSpeechEngineOptions& options, QObject* owner,
                         EngineStarted done) {
  QString engineName;
  QString reason;
  if (!ChooseEngine(options, engineName, reason)) {
    // Still reported through the event loop, as every other outcome is.
    QMetaObject::invokeMethod(owner, [done = std::move(done), reason] {
      done(nullptr, reason.toStdString());
    }, Qt::QueuedConnection);
    return;
  }
  // Shared by the creation's report and the time limit; only the owner's thread touches
  // `decided` and `launch`.
  struct Pending {
    Launch launch;
    bool decided = false;
    EngineStarted done;
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  QPointer<QObject> guard(owner);
  pending->launch = LaunchCreation(options, engineName, [pending, guard] {
    // In the speech thread: hand the outcome to the owner's thread (dropped with the owner).
    if (guard.isNull()) return;
    QMetaObject::invokeMethod(guard.data(), [pending] {
      if (pending->decided) return;  // given up already; the thread is left to its end
      pending->decided = true;
      QString why;
      std::unique_ptr<SpeechEngine> engine = TakeEngine(pending->launch, &why);
      pending->done(std::move(engine), why.toStdString());
    }, Qt::QueuedConnection);
  });
  const int limit = options.startTimeoutMs;
  QTimer::singleShot(limit, owner, [pending, limit] {
    if (pending->decided) return;
    pending->decided = true;
    // The thread is stuck in the speech library: left to the end of the process.
    pending->launch.thread->quit();
    pending->done(nullptr, TimeoutText(limit).toStdString());
  });
}

}  // namespace velmora
