// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the real voice, offscreen: a scripted engine that takes its time for
// every utterance, the window's events run while the voice speaks. Escape must act during the
// utterance being spoken (it cuts it and ends the reading); any other key must be answered
// after that utterance, not after the whole help or report it belongs to.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "console/console_window.h"
#include "console_fixture.h"
#include "platform/qt/qt_pending_events.h"
#include "platform/qt/qt_voice.h"
#include "tests/platform/qt/fake_speech_engine.h"

namespace velmora::testing_console {

class SpokenWaitTest : public QObject {
  Q_OBJECT

 private:
  struct Session {
    explicit Session(int speakMs) {
      auto e = std::make_unique<velmora::testing::FakeSpeechEngine>();
      engine = e.get();
      engine->speakMs = speakMs;
      voice = std::make_unique<QtVoice>(std::move(e));
      f.folder.Write("SpkHlp.txt",
                     "First line of the help.\r\nSecond line.\r\nThird line.\r\nFourth line.\r\n");
      program = std::make_unique<Program>(
          ProgramPlatform{f.settings, *voice, f.clock, f.boxes, pending, [] { return 0.0; }},
          ProgramVersion{}, f.folder.Path());
      window = std::make_unique<ConsoleWindow>(program->console);
      program->console.Load();
      program->console.Tick();
      window->show();
      window->FocusCommandBox();
      engine->finished.clear();
      engine->said.clear();
    }
    ~Session() {
      window.reset();
      program.reset();
    }
    Fixture f;
    QtPendingEvents pending;
    velmora::testing::FakeSpeechEngine* engine = nullptr;
    std::unique_ptr<QtVoice> voice;
    std::unique_ptr<Program> program;
    std::unique_ptr<ConsoleWindow> window;
  };

 private slots:
  void escapeStopsTheHelpAfterTheLineBeingSpoken() {
    Session s(150);
    QLineEdit* box = s.window->CommandBox();
    QTimer::singleShot(60, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
    QElapsedTimer t;
    t.start();
    QTest::keyClick(box, Qt::Key_F1);
    // Escape cuts the line being spoken and ends the reading there.
    std::string said;
    for (const std::string& line : s.engine->said) said += "[" + line + "]";
    QCOMPARE(QString::fromStdString(said), QStringLiteral("[First line of the help.]"));
    QVERIFY2(t.elapsed() < 600, "the help went on after Escape");
    QVERIFY(!s.program->console.Box().StopSpeech);  // the help reading took it
  }

  void aCommandTypedDuringTheHelpIsAnsweredAfterTheCurrentLine() {
    Session s(150);
    QLineEdit* box = s.window->CommandBox();
    QTimer::singleShot(60, box, [box] {
      QTest::keyClicks(box, QStringLiteral("ver"));
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(box, Qt::Key_F1);
    const std::vector<std::string> expected = {
        "First line of the help.", "Version ", "1", "dot", "0", "dot", "1",
        "Second line.", "Third line.", "Fourth line."};
    QCOMPARE(s.engine->finished, expected);
  }

  void keysTypedDuringAReplyReachTheBoxAfterItInOrder() {
    Session s(150);
    QLineEdit* box = s.window->CommandBox();
    QString duringReply = QStringLiteral("<not seen>");
    s.engine->onFinished = [&](const std::string&) {
      if (duringReply == QStringLiteral("<not seen>")) duringReply = box->text();
    };
    QTimer::singleShot(60, box, [box] { QTest::keyClicks(box, QStringLiteral("jra")); });
    QTest::keyClicks(box, QStringLiteral("je"));
    QTest::keyClick(box, Qt::Key_Return);
    // Held while the reply was spoken (the box was emptied when the command was taken) ...
    QCOMPARE(duringReply, QString());
    QTest::qWait(20);
    QCOMPARE(box->text(), QStringLiteral("jra"));  // ... and typed, in order, after it
  }
};

}  // namespace velmora::testing_console

QTEST_MAIN(velmora::testing_console::SpokenWaitTest)
#include "spoken_wait_test.moc"
