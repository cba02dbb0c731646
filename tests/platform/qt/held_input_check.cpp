// SPDX-License-Identifier: GPL-3.0-or-later
// While the voice waits for an utterance, typed keys must be held back and arrive afterwards,
// all but Escape, which arrives at once. Run by held_input_check.sh under a private X server:
// this program shows a line edit, prints READY and speaks with a scripted engine that
// finishes only when the file named by argv[1] exists; the script types "ab", Escape and "c"
// meanwhile and then creates the file. Prints what the line edit held when the utterance
// finished and after the wait, and whether Escape reached it during the wait; exits 0 when
// the box was empty during the wait and "abc" after it, and Escape came during the wait.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <string>

#include "fake_speech_engine.h"
#include "platform/qt/qt_voice.h"

namespace {

int LongWatchdog(std::size_t, int) { return 20000; }

// Speaks until the marker file appears.
class MarkerEngine : public velmora::testing::FakeSpeechEngine {
 public:
  MarkerEngine(QString marker, std::function<void()> atEnd)
      : marker_(std::move(marker)), atEnd_(std::move(atEnd)) {
    neverFinish = true;
  }
  void Say(const std::string& text) override {
    FakeSpeechEngine::Say(text);
    poll_.setInterval(50);
    poll_.callOnTimeout([this] {
      if (!QFileInfo::exists(marker_)) return;
      poll_.stop();
      atEnd_();
      ReportState(velmora::EngineState::Ready);
    });
    poll_.start();
  }

 private:
  QString marker_;
  std::function<void()> atEnd_;
  QTimer poll_;
};

// Notes when Escape reaches the line edit.
class EscapeWatch : public QObject {
 public:
  bool arrived = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
      arrived = true;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: held_input_check MARKER-FILE\n");
    return 2;
  }
  QLineEdit edit;
  edit.setWindowTitle(QStringLiteral("held-input-check"));
  edit.setAccessibleName(QStringLiteral("Command"));
  edit.resize(400, 40);
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  EscapeWatch watch;
  edit.installEventFilter(&watch);
  QString during = QStringLiteral("<never finished>");
  bool escapeDuring = false;
  auto engine = std::make_unique<MarkerEngine>(QString::fromLocal8Bit(argv[1]), [&] {
    during = edit.text();
    escapeDuring = watch.arrived;
  });
  velmora::QtVoiceTiming timing;
  timing.watchdogMs = &LongWatchdog;
  velmora::QtVoice voice(std::move(engine), std::string(), timing);
  std::printf("READY\n");
  std::fflush(stdout);
  voice.Speak("Welcome to Velmora Speech Edition. For Help Press F1.", velmora::SpeakMode::Wait);

  t.restart();
  while (t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const QString after = edit.text();
  std::printf("DURING=[%s]\nAFTER=[%s]\nESCAPE_DURING=%d\n", qPrintable(during),
              qPrintable(after), escapeDuring ? 1 : 0);
  return during.isEmpty() && after == QStringLiteral("abc") && escapeDuring && voice.Available()
             ? 0
             : 1;
}
