// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window, offscreen: keys typed into the command box, the window's key-up
// events, its labels and boxes, the clock timer and the caption, against a recording voice.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "command_rows.h"
#include "console/console_window.h"
#include "console_fixture.h"

namespace velmora::testing_console {

// Drives a real console window with simulated key presses and checks what the voice heard, what
// the window shows and what the model holds. Keys go through the window to the command
// interpreter, whose replies reach a recording voice, while model changes come back to the labels
// through a refresh or a tick. A test builds its own session, so settings, folder, clock and
// speech history start fresh. Scripted pending events let a test press a key in the middle of a
// reply. Many checks count utterances from zero, which relies on the session dropping the start-up
// speech before the test begins.
class ConsoleWindowTest : public QObject {
  Q_OBJECT

 private:
  // A program on fakes with its window, loaded and shown.
  struct Session {
    // Settings and files must be in place before the program loads, so the defaults come first,
    // then prepare, then Make and Load. Something prepare changes therefore overrides a default
    // and is seen at start-up.
    explicit Session(const std::function<void(Fixture&)>& prepare = {}) {
      f.voice.voices = {"English", "German"};
      f.voice.current = 0;
      // 12:00 local, five hours west: the clock reads 17:00 GMT.
      f.systemTZ = 5.0;
      f.clock.now = Gmt(2006, 6, 1, 17, 0, 0);
      // Site values are decimal degrees kept as text, with a leading blank where a minus sign
      // would stand. 40.5 is spoken as 40 degrees 30 minutes, and a positive longitude of 75.25 is
      // shown as 75:15 W.
      f.settings.SetText(keys::Latitude, " 40.5");
      f.settings.SetText(keys::Longitude, " 75.25");
      f.ModeFile("Io-B,105,185,80,110\n");  // modes loaded: M speaks the activity label
      // Runs after the defaults so that a test can replace them, for example by calling ModeFile
      // again with other modes.
      if (prepare) prepare(f);
      f.Make();
      // The window has to exist between Make and Load so that it is there while the model starts
      // up. Fixture::Load does both steps at once and leaves no room for this, hence the separate
      // calls.
      window = std::make_unique<ConsoleWindow>(f.console());
      f.console().Load();
      window->show();
      window->FocusCommandBox();
      // Only the utterances are forgotten here. The voice's stop counter keeps what start-up
      // added, so tests compare it with a value they read beforehand.
      f.voice.heard.clear();
    }
    // Types into the command box and presses Enter; returns what was heard meanwhile.
    std::vector<std::string> Type(const QString& text) {
      // Remembers how much was heard so far and returns only the texts added after it. The full
      // history stays in the voice, where tests can still read the speak mode of the last entry.
      const size_t before = f.voice.heard.size();
      // Typing adds to what the box already holds: with "1.0" left in it, typing "0" submits
      // "1.00".
      QTest::keyClicks(window->CommandBox(), text);
      QTest::keyClick(window->CommandBox(), Qt::Key_Return);
      std::vector<std::string> out;
      for (size_t i = before; i < f.voice.heard.size(); ++i) out.push_back(f.voice.heard[i].text);
      return out;
    }
    // Expects exactly one utterance. Zero or several come back as a count such as "<6
    // utterances>", so that a failing comparison shows what went wrong instead of reading past the
    // end.
    std::string Reply(const QString& text) {
      const auto heard = Type(text);
      return heard.size() == 1 ? heard[0] : "<" + std::to_string(heard.size()) + " utterances>";
    }
    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first, while the console model it was built on still exists.
    Fixture f;
    std::unique_ptr<ConsoleWindow> window;
  };

 private slots:
  void commandTableThroughTheBox() {
    Session s;
    SetKnownLabels(s.f.console());
    // SetKnownLabels changes the model only, so a refresh is needed before the labels can be
    // compared.
    s.window->Refresh();
    QCOMPARE(s.window->Label("LblJUPAZ")->text(), QStringLiteral("AZ: 123.4"));
    for (const CommandRow& row : CommandTableRows()) {
      // Emptied for each row because the value is compared below; what an earlier row left there
      // could otherwise pass for this row's result.
      s.f.console().Box().LastCommand = "";
      const auto heard = s.Type(QString::fromUtf8(row.typed));
      QVERIFY2(heard.size() == 1, row.typed);
      QCOMPARE(QString::fromStdString(heard[0]), QString::fromUtf8(row.reply));
      QCOMPARE(s.f.voice.heard.back().mode, SpeakMode::Wait);
      QCOMPARE(s.window->CommandBox()->text(), QString());
      QCOMPARE(QString::fromStdString(s.f.console().Box().LastCommand), QString::fromUtf8(row.lastCommand));
    }
  }

  // A menu letter stays in force for the next entry: "a" after "s" reads the sun's azimuth, and
  // "*" then reads the sun's values. "j" moves on to Jupiter, so "i" gives the Io phase. Replies
  // spoken in several parts are fetched with Type, since Reply accepts only one.
  void menuPrefixAndStarThroughTheBox() {
    Session s;
    SetKnownLabels(s.f.console());
    QCOMPARE(s.Reply("s"), std::string("Sun Menu"));
    QCOMPARE(s.Reply("a"), std::string("Sun  azimuth  301.0"));
    QCOMPARE(s.Type("*").size(), size_t{6});
    QCOMPARE(s.Reply("j"), std::string("Jupiter Menu"));
    QCOMPARE(s.Reply("i"), std::string("Io Phase: 123.45"));
    QCOMPARE(s.Type("ver"), (std::vector<std::string>{"Version ", "1", "dot", "0", "dot", "1"}));
  }

  void valueEntriesChangeStateSettingsAndLabels() {
    Session s;
    QCOMPARE(s.Reply("lat"), std::string("Latitude 40 degrees 30 minutes North"));
    // The entry answers the "lat" prompt before it. 33:48 is 33 + 48/60 = 33.8 degrees, and the
    // minus sign makes it south, so "-33.8" is what the settings must hold.
    QCOMPARE(s.Reply("-33:48"), std::string("Latitude changed to 33 degrees 48 minutes South"));
    // The confirmation of a changed value is spoken in Background mode, unlike the replies of the
    // command table, which use Wait.
    QCOMPARE(s.f.voice.heard.back().mode, SpeakMode::Background);
    QCOMPARE(s.f.settings.Text(keys::Latitude), std::string("-33.8"));
    QCOMPARE(s.window->Label("LBLOB")->text(),
             QStringLiteral("Lat : -33:48:00.0\nLong: 75:15:00.0 W"));
    QCOMPARE(s.Reply("ad"), std::string("Announce Delay. 0 minutes."));
    QCOMPARE(s.Reply("15"), std::string("Announce Delay changed to 15minutes."));
    QCOMPARE(s.f.settings.Text(keys::AnnounceDelay), std::string(" 15"));
    QCOMPARE(s.Reply("lat"), std::string("Latitude 33 degrees 48 minutes South"));
    // 95 lies outside -90 to 90, so it is refused with the range spoken, and the site must still
    // hold the -33.8 accepted earlier.
    QCOMPARE(s.Reply("95"),
             std::string("95 is out of range. Latitude is from -90 to 90 degrees."));
    QCOMPARE(s.f.program->session.Observing.Site.Latitude, -33.8f);
    QCOMPARE(s.Reply("ft"), std::string("Fixed Time Mode.  Current Time 06/01/2006 17:00:00 GMT"));
    // Only hours and minutes are typed. The date of the running fixed time, 06/01/2006, is kept,
    // and the hour and minute boxes show the new values.
    QCOMPARE(s.Reply("14:30"), std::string("New Fixed Time. 06/01/2006 14:30:00 GMT"));
    QCOMPARE(s.window->Box("txtH")->text(), QStringLiteral("14"));
    QCOMPARE(s.window->Box("txtN")->text(), QStringLiteral("30"));
  }

  // Checks that a stop affects just the speech it was meant for. Escape pressed while idle must
  // not silence the next reply, and Escape during a reply must not silence the one after it.
  void escapeStopsTheSpeechButNotTheNextReplies() {
    Session s;
    SetKnownLabels(s.f.console());
    // Start-up may already have stopped the voice, so the count is taken as a base and only the
    // increase is checked.
    const int stops = s.f.voice.stops;
    QTest::keyClick(s.window->CommandBox(), Qt::Key_Escape);
    QCOMPARE(s.f.voice.stops, stops + 1);
    // The replies typed after it are heard, each of them.
    QCOMPARE(s.Reply("je"), std::string("Jupiter  elevation  12.3"));
    QCOMPARE(s.window->CommandBox()->text(), QString());
    QCOMPARE(s.Reply("j"), std::string("Jupiter Menu"));
    // Escape while a reply is prepared mutes that one only.
    s.f.pending.onRun = [&](int) { QTest::keyClick(s.window->CommandBox(), Qt::Key_Escape); };
    // The scripted Escape arrives after Return but before the reply is spoken, so nothing at all
    // is heard.
    QVERIFY(s.Type("je").empty());
    // The hook stays installed until replaced, and would press Escape during the next reply as
    // well.
    s.f.pending.onRun = {};
    QCOMPARE(s.Reply("je"), std::string("Jupiter  elevation  12.3"));
    s.Type("tz");
    QCOMPARE(s.Reply("2"), std::string("Time Zone changed to 2"));
  }

  // Tab or Backtab leaves the command box in the middle of a long reading, which must end there.
  // The box must also be empty while the reply is still running, not just after it, so its text is
  // captured inside the hook.
  void tabEndsTheReadingAndTheCommandBoxIsEmptiedWhenTaken() {
    struct Row {
      const char* typed;
      Qt::Key key;
    };
    const Row rows[] = {{"j*", Qt::Key_Tab}, {"help", Qt::Key_Tab}, {"s*", Qt::Key_Backtab}};
    for (const Row& row : rows) {
      Session s([](Fixture& f) {
        f.folder.Write("SpkHlp.txt", "First line.\r\nSecond line.\r\nThird line.\r\n");
      });
      SetKnownLabels(s.f.console());
      const int stops = s.f.voice.stops;
      // A marker that differs from an empty box: if the hook never gets to run its body, the
      // comparison below fails instead of passing by accident.
      QString boxDuringReply = QStringLiteral("<not seen>");
      // Tab while the second part is being said (the window runs its events between parts).
      s.window->activateWindow();
      // hasFocus is true only in the active window. Without this wait the later check that the box
      // lost the focus would hold even if Tab did nothing.
      QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
      bool sent = false;
      s.f.pending.onRun = [&](int) {
        // The count starts from zero because the session cleared the history. The flag keeps the
        // key from being sent twice when events run again while the count is still two.
        if (s.f.voice.heard.size() == 2 && !sent) {
          sent = true;
          boxDuringReply = s.window->CommandBox()->text();
          QTest::keyClick(s.window->CommandBox(), row.key);
        }
      };
      const auto heard = s.Type(QString::fromUtf8(row.typed));
      // Two utterances and no more: the part being said when the key came is kept, and the rest of
      // the reading is dropped.
      QCOMPARE(heard.size(), size_t{2});
      QVERIFY2(s.f.voice.stops > stops, row.typed);
      QVERIFY(!s.window->CommandBox()->hasFocus());
      QCOMPARE(boxDuringReply, QString());
      QCOMPARE(s.window->CommandBox()->text(), QString());
      // The next command is heard again, typed into the emptied box.
      s.f.pending.onRun = {};
      // Tab moved the focus away, so it is put back before the next command is typed.
      s.window->CommandBox()->setFocus();
      QCOMPARE(s.Reply("j"), std::string("Jupiter Menu"));
    }
  }

  // The help is spoken one line per utterance, and the line that starts with two backslashes is
  // skipped. Of three lines, Escape during the second leaves two heard.
  void f1ReadsTheHelpAndEscapeStopsAfterTheCurrentLine() {
    Session s([](Fixture& f) {
      f.folder.Write("SpkHlp.txt", "\\\\ comment\r\nFirst line.\r\nSecond line.\r\nThird line.\r\n");
    });
    QTest::keyClick(s.window->CommandBox(), Qt::Key_F1);
    QCOMPARE(s.f.voice.Texts(),
             (std::vector<std::string>{"First line.", "Second line.", "Third line."}));
    s.f.voice.heard.clear();
    // Escape pressed while the second line is spoken (the window runs its events between lines).
    s.f.pending.onRun = [&](int) {
      if (s.f.voice.heard.size() == 2) QTest::keyClick(s.window->CommandBox(), Qt::Key_Escape);
    };
    QTest::keyClick(s.window->CommandBox(), Qt::Key_F1);
    QCOMPARE(s.f.voice.Texts(), (std::vector<std::string>{"First line.", "Second line."}));
    // The stop request must be gone once the reading has ended, or it would carry over into later
    // speech.
    QVERIFY(!s.f.console().Box().StopSpeech);
    // F1 from another control of the window reads the help too.
    s.f.pending.onRun = {};
    s.f.voice.heard.clear();
    s.window->Box("txtY")->setFocus();
    QTest::keyClick(s.window->Box("txtY"), Qt::Key_F1);
    QCOMPARE(s.f.voice.heard.size(), size_t{3});
  }

  // The backquote is a command key and must not land in the text. The box keeps "1.0" with the
  // cursor at position 3, the end, so the "0" typed next makes "1.00".
  void backquoteSpellsTheBoxWithPunctuation() {
    Session s;
    QTest::keyClicks(s.window->CommandBox(), "1.0");
    QTest::keyClick(s.window->CommandBox(), '`');
    QCOMPARE(s.f.voice.Texts(), (std::vector<std::string>{"1", ".", "0"}));
    for (const auto& u : s.f.voice.heard) QCOMPARE(u.mode, SpeakMode::Punctuation);
    QCOMPARE(s.window->CommandBox()->text(), QStringLiteral("1.0"));
    QCOMPARE(s.window->CommandBox()->cursorPosition(), 3);
    // Typing goes on after the spelling.
    QCOMPARE(s.Reply("0"), std::string("1.00 not recognized."));
  }

  // Letters and Return pressed while a date box has the focus are passed on to the command box,
  // which also takes over the focus. The month box itself must stay unchanged.
  void typingElsewhereGoesToTheCommandBox() {
    Session s;
    SetKnownLabels(s.f.console());
    s.window->Box("txtM")->setFocus();
    QTest::keyClicks(s.window->Box("txtM"), "je");
    QCOMPARE(s.window->CommandBox()->text(), QStringLiteral("je"));
    QTest::keyClick(s.window->Box("txtM"), Qt::Key_Return);
    QCOMPARE(s.f.voice.Texts(), std::vector<std::string>{"Jupiter  elevation  12.3"});
    // focusWidget gives the window's own focus child even when the window is not the active one,
    // so no wait for activation is needed here.
    QCOMPARE(s.window->focusWidget(), s.window->CommandBox());
    QCOMPARE(s.window->Box("txtM")->text(), QString());
  }

  // Tries nine awkward values after each of ten commands, 90 pairs in one session, so the state
  // left by one entry is carried into the next. Every entry must get some spoken reply, empty the
  // box and leave the window open.
  void badInputNeverUpsetsTheWindow() {
    Session s;
    // Covers empty text, very long text and numbers, control characters, characters of several
    // UTF-8 bytes, an impossible date, a date at the end of the four-digit years, and numbers
    // beyond or near the range of a double.
    const std::vector<QString> values = {
        QString(),
        QString(10000, QLatin1Char('x')),
        QString(10000, QLatin1Char('9')),
        QString::fromUtf8("\x01\x02\x1b\x7f"),
        QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D"),
        QStringLiteral("99/99/9999"),
        QStringLiteral("12/31/9999 23:59:59"),
        QStringLiteral("1e999"),
        QStringLiteral("-1e308"),
    };
    for (const char* command : {"lat", "lng", "tz", "ad", "vr", "vt", "ft", "long", "", "p"}) {
      for (const QString& value : values) {
        s.Type(QString::fromUtf8(command));
        s.window->CommandBox()->setText(value);  // as pasted
        const size_t before = s.f.voice.heard.size();
        QTest::keyClick(s.window->CommandBox(), Qt::Key_Return);
        QVERIFY2(s.f.voice.heard.size() > before, command);
        QCOMPARE(s.window->CommandBox()->text(), QString());
        QVERIFY(s.window->isVisible());
      }
    }
    // A tick after all those entries shows that the clock and the labels still work with whatever
    // state they left behind.
    s.f.console().Tick();
    QVERIFY(!s.window->Box("txtY")->text().isEmpty());
  }

  // Checks the window before its first tick, when labels carry their fixed captions, and then
  // after one tick, when values replace them: "SUN ALT:" becomes text starting with "EL: ".
  void labelsCaptionsToolTipsAndNames() {
    Session s;
    struct Row {
      const char* name;
      const char* caption;
      const char* toolTip;
    };
    const Row rows[] = {
        {"Label4", "Sun", "Sun Coordinates"},
        {"Label1", "Jupiter", "Jupiter Coordinates"},
        {"LBLSunAlt", "SUN ALT:", "Sun Elevation"},
        {"LbLSunAz", "SUN AZ:", "Sun Azimuth"},
        {"LBLSunHA", "SUN HA:", "Sun Hour Angle"},
        {"LbLSunRA", "SUN RA:", "Sun Right Ascension"},
        {"LBLSunDec", "SUN DEC:", "Sun Declination"},
        {"LbLSunRise", "Sun Rise:", "Sun Rise"},
        {"LbLSunSet", "Sun Set:", "Sun Set"},
        {"LBLJupAlt", "JUP ALT:", "Jupiter Elevation"},
        {"LblJUPAZ", "JUP AZ:", "Jupiter Azimuth"},
        {"LBLJupHA", "JUP HA:", "Jupiter Hour Angle"},
        {"LblJupRA", "JUP RA:", "Jupiter Right Ascension"},
        {"LblJupDEC", "JUP DEC:", "Jupiter Declination"},
        {"LbLJupRise", "Jup Rise:", "Jupiter Rise"},
        {"LbLJupSet", "Jup Set:", "Jupiter Set"},
        {"LbLSGC", "Io Phase:", "Jupiter I O Phase"},
        {"LBlCMIII", "CMIII:", "Jupiter Cental Meridian"},
        {"Label5", "Time", nullptr},
        {"LBLDate", "Date", nullptr},
        {"Label6", "HH  MM  SS", nullptr},
    };
    for (const Row& row : rows) {
      QLabel* label = s.window->Label(row.name);
      QVERIFY2(label != nullptr, row.name);
      QCOMPARE(label->text(), QString::fromUtf8(row.caption));
      // A null tool tip in the table means that it is not checked for this label.
      if (row.toolTip != nullptr) {
        QCOMPARE(label->toolTip(), QString::fromUtf8(row.toolTip));
        QCOMPARE(label->accessibleDescription(), QString::fromUtf8(row.toolTip));
      }
    }
    const Row boxes[] = {{"txtY", "", "Year"},  {"txtM", "", "Month"},   {"txtD", "", "Day"},
                         {"txtH", "", "Hour"},  {"txtN", "", "Minutes"}, {"txtS", "", "Seconds"}};
    for (const Row& row : boxes) {
      QLabel* box = s.window->Box(row.name);
      QVERIFY2(box != nullptr, row.name);
      QCOMPARE(box->text(), QString());
      QCOMPARE(box->toolTip(), QString::fromUtf8(row.toolTip));
      // Nothing to read yet: the box is named by what it is.
      QCOMPARE(box->accessibleName(), QString::fromUtf8(row.toolTip));
      QVERIFY(box->focusPolicy() & Qt::TabFocus);
    }
    QVERIFY(!s.window->CommandBox()->accessibleName().isEmpty());
    // The empty activity label says so to a screen reader.
    QCOMPARE(s.window->Label("LBLQ")->accessibleName(), QStringLiteral("Activity: none"));
    QVERIFY(!s.window->ActivityPicture()->isVisible());
    // After the first tick the labels show values.
    s.f.console().Tick();
    QVERIFY(s.window->Label("LBLSunAlt")->text().startsWith(QStringLiteral("EL: ")));
    QCOMPARE(s.window->Box("txtY")->text(), QStringLiteral("2006"));
    QCOMPARE(s.window->Box("txtY")->accessibleName(), QStringLiteral("Year 2006"));
    // The sidereal time is computed, so the label is compared with the model's caption and not
    // with a fixed text.
    QCOMPARE(s.window->Label("LBLLMST")->text(),
             QString::fromStdString(s.f.console().SiderealTimeCaption));
  }

  // The accessible name spells out what the short caption leaves to the eye: "EL: -05.3" is read
  // as "Sun elevation -05.3 degrees".
  void accessibleNamesSayWhatAndTheValue() {
    Session s;
    SetKnownLabels(s.f.console());
    s.f.console().SecondText = "07";
    s.window->Refresh();
    struct Row {
      const char* name;
      const char* accessible;
    };
    const Row rows[] = {
        {"LBLSunAlt", "Sun elevation -05.3 degrees"},
        {"LbLSunAz", "Sun azimuth 301.0 degrees"},
        {"LBLSunHA", "Sun hour angle -01:05"},
        {"LbLSunRA", "Sun right ascension 04:40"},
        {"LBLSunDec", "Sun declination 22:05"},
        {"LbLSunRise", "Sun rise 04:30"},
        {"LbLSunSet", "Sun set 19:25"},
        {"LBLJupAlt", "Jupiter elevation 12.3 degrees"},
        {"LblJUPAZ", "Jupiter azimuth 123.4 degrees"},
        {"LBLJupHA", "Jupiter hour angle 01:15"},
        {"LblJupRA", "Jupiter right ascension 12:34"},
        {"LblJupDEC", "Jupiter declination -13:45"},
        {"LbLJupRise", "Jupiter rise 05:12"},
        {"LbLJupSet", "Jupiter set 17:40"},
        {"LbLSGC", "Io phase 123.45 degrees"},
        {"LBlCMIII", "Central meridian longitude 200.5 degrees"},
        {"LBLLMST", "Local mean sidereal time 07:59:56"},
        {"LBLQ", "Possible Activity: Io-B"},
        {"LBLOB", "Observer site, latitude 40:30:00.0, longitude 75:15:00.0 W"},
    };
    for (const Row& row : rows) {
      QWidget* w = s.window->Label(row.name);
      QVERIFY2(w != nullptr, row.name);
      QCOMPARE(w->accessibleName(), QString::fromUtf8(row.accessible));
    }
    // The visible captions stay as they are.
    QCOMPARE(s.window->Label("LBLSunAlt")->text(), QStringLiteral("EL: -05.3"));
    QCOMPARE(s.window->Box("txtS")->accessibleName(), QStringLiteral("Seconds 07"));

    // A focused value keeps the name it had when it got the focus (a screen reader would
    // announce every change); its text goes on changing, and the name catches up on leaving.
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    // The focus passes through the seconds box on its way to the elevation label. After the
    // refresh the box, now left, must have its new name "Seconds 08", while the focused label
    // keeps its old one.
    s.window->Box("txtS")->setFocus();
    s.window->Label("LBLSunAlt")->setFocus();
    QVERIFY(s.window->Label("LBLSunAlt")->hasFocus());
    s.f.console().SunElevationCaption = "EL: -05.4";
    s.f.console().SecondText = "08";
    s.window->Refresh();
    QCOMPARE(s.window->Label("LBLSunAlt")->text(), QStringLiteral("EL: -05.4"));
    QCOMPARE(s.window->Label("LBLSunAlt")->accessibleName(),
             QStringLiteral("Sun elevation -05.3 degrees"));
    QCOMPARE(s.window->Box("txtS")->accessibleName(), QStringLiteral("Seconds 08"));
    s.window->CommandBox()->setFocus();
    // Moving the focus is followed by a refresh here, and after both the name shows the new value.
    s.window->Refresh();
    QCOMPARE(s.window->Label("LBLSunAlt")->accessibleName(),
             QStringLiteral("Sun elevation -05.4 degrees"));
  }

  // Each reply, however many parts it is spoken in, becomes one notice label with the parts joined
  // by single blanks: "Version ", "1", "dot" and so on read "Version 1 dot 0 dot 1". A new reply
  // gets a new label and hides the previous one.
  void repliesForTheScreenReaderAreShownWholeEachInANoticeOfItsOwn() {
    Session s([](Fixture& f) {
      f.folder.Write("SpkHlp.txt", "First line.\r\nSecond line.\r\nThird line.\r\n");
    });
    SetKnownLabels(s.f.console());
    // The clock would put its own values in the labels.
    s.f.console().ClockRunning = false;
    // Clearing the flag alone changes only the model; this call tells the window to bring its
    // timer into line.
    s.window->TimerChanged();
    // As in the program: the screen reader's route hands every utterance to the window, and a
    // reply lets the window's events run between its parts.
    s.f.voice.onSpeak = [&](const std::string& t) { s.window->AnnounceToScreenReader(t); };
    s.f.voice.onStop = [&] { s.window->WithdrawFromScreenReader(); };
    s.f.pending.onRun = [](int) { QCoreApplication::processEvents(); };
    QVERIFY(!s.window->ReplyNotice()->isVisible());

    struct Row {
      const char* typed;  // "F1" presses the key
      const char* shown;  // the whole notice, every part in order
    };
    const Row rows[] = {
        {"ver", "Version 1 dot 0 dot 1"},
        {"je", "Jupiter elevation 12.3"},
        {"F1", "First line. Second line. Third line."},
    };
    std::vector<QLabel*> notices;
    for (const Row& row : rows) {
      const size_t before = s.f.voice.heard.size();
      if (std::string(row.typed) == "F1") {
        QTest::keyClick(s.window->CommandBox(), Qt::Key_F1);
      } else {
        s.Type(QString::fromUtf8(row.typed));
      }
      QVERIFY2(s.f.voice.heard.size() > before, row.typed);
      // The notice is not there the moment the key returns, so the check repeats while events run,
      // for up to two seconds.
      QTRY_COMPARE_WITH_TIMEOUT(s.window->ReplyNotice()->accessibleName(),
                                QString::fromUtf8(row.shown), 2000);
      QCOMPARE(s.window->ReplyNotice()->text(), QString::fromUtf8(row.shown));
      QVERIFY(s.window->ReplyNotice()->isVisible());
      notices.push_back(s.window->ReplyNotice());
    }
    // Each reply has its own notice and the earlier ones keep their texts: a screen reader
    // that comes to an earlier notification late still reads that reply.
    QVERIFY(notices[0] != notices[1] && notices[1] != notices[2] && notices[0] != notices[2]);
    QCOMPARE(notices[0]->accessibleName(), QStringLiteral("Version 1 dot 0 dot 1"));
    QCOMPARE(notices[1]->accessibleName(), QStringLiteral("Jupiter elevation 12.3"));
    QVERIFY(!notices[0]->isVisible() && !notices[1]->isVisible());

    // Nine parts: every Jupiter value is in the one notice.
    s.Type("j*");
    // Waits for a different label rather than a certain text, because the old notice stays current
    // until the new one is shown.
    QTRY_VERIFY_WITH_TIMEOUT(s.window->ReplyNotice() != notices[2], 2000);
    const QString all = s.window->ReplyNotice()->accessibleName();
    for (const char* part : {"Jupiter azimuth", "Jupiter elevation 12.3", "System three"}) {
      QVERIFY2(all.contains(QString::fromUtf8(part)), qPrintable(all));
    }

    // Escape during the help: the lines not shown yet are dropped, nothing is shown.
    QLabel* last = s.window->ReplyNotice();
    s.f.pending.onRun = [&](int) {
      QCoreApplication::processEvents();
      // Once Escape has set StopSpeech, the hook must not press it again while the reading winds
      // down.
      if (s.f.voice.heard.size() >= 2 && !s.f.console().Box().StopSpeech) {
        QTest::keyClick(s.window->CommandBox(), Qt::Key_Escape);
      }
    };
    QTest::keyClick(s.window->CommandBox(), Qt::Key_F1);
    // Nothing is expected to happen, so there is no condition to wait for. The fixed pause gives a
    // late notice time to appear and fail the next check.
    QTest::qWait(200);
    QCOMPARE(s.window->ReplyNotice(), last);
    // The next reply is shown as usual.
    s.f.pending.onRun = [](int) { QCoreApplication::processEvents(); };
    SetKnownLabels(s.f.console());
    s.Type("je");
    QTRY_COMPARE_WITH_TIMEOUT(s.window->ReplyNotice()->accessibleName(),
                              QStringLiteral("Jupiter elevation 12.3"), 2000);
  }

  // Runs each command twice in one session, first with the voice alone and then with the window
  // receiving the texts too. The stopped clock keeps the values equal between the two runs.
  void theScreenReaderIsToldWhatTheVoiceSays() {
    // The same replies through both routes: the words the voice says, in order, are the notice
    // (blanks run together). J* carries the activity alert's sentence.
    for (const char* typed : {"j*", "s*", "m", "je"}) {
      Session s;
      SetKnownLabels(s.f.console());
      s.f.console().ClockRunning = false;
      s.window->TimerChanged();
      s.f.pending.onRun = [](int) { QCoreApplication::processEvents(); };
      const std::vector<std::string> heard = s.Type(QString::fromUtf8(typed));
      QVERIFY2(!heard.empty(), typed);
      QStringList words;
      // Trims each utterance and shrinks its inner blanks, then the parts are joined with one
      // blank, so "Jupiter  elevation  12.3" matches the notice "Jupiter elevation 12.3".
      for (const std::string& h : heard) words << QString::fromStdString(h).simplified();
      s.f.voice.onSpeak = [&](const std::string& t) { s.window->AnnounceToScreenReader(t); };
      QLabel* before = s.window->ReplyNotice();
      QCOMPARE(s.Type(QString::fromUtf8(typed)), heard);
      QTRY_VERIFY_WITH_TIMEOUT(s.window->ReplyNotice()->isVisible(), 2000);
      // The label that existed hidden before any reply is used for the first one; a fresh label is
      // needed only from the second reply on.
      QVERIFY(s.window->ReplyNotice() == before);  // the first notice of the window
      QCOMPARE(s.window->ReplyNotice()->accessibleName(), words.join(QLatin1Char(' ')));
    }
  }

  void dateBoxesFollowTheDateFormat() {
    struct Row {
      const char* dformat;
      const char* label;
      std::array<const char*, 3> order;
    };
    const Row rows[] = {
        {"0", "YYYY  MM  DD", {"txtY", "txtM", "txtD"}},
        {"1", "MM  DD  YYYY", {"txtM", "txtD", "txtY"}},
        {"2", "DD  MM  YYYY", {"txtD", "txtM", "txtY"}},
    };
    for (const Row& row : rows) {
      // The format is set in prepare because it must be in the settings before the program loads.
      Session s([&](Fixture& f) { f.settings.SetText(keys::DFormat, row.dformat); });
      // Lets waiting events run so that the layout has placed the boxes before their positions are
      // read.
      QTest::qWait(0);
      QCOMPARE(s.window->Label("LBLDateFormat")->text(), QString::fromUtf8(row.label));
      const int gap = s.window->DateBoxGap();
      QLabel* date = s.window->Label("LBLDate");
      // QRect::right() is left + width - 1, so one is added to get the true edge. A label at 100
      // that is 40 wide ends at 139, and the first box should start at 140 plus the gap, give or
      // take a pixel.
      int previousRight = date->geometry().right() + 1;
      for (const char* name : row.order) {
        const QRect r = s.window->Box(name)->geometry();
        QVERIFY2(std::abs(r.left() - previousRight - gap) <= 1, name);
        previousRight = r.right() + 1;
      }
      // Tab follows the order on the screen.
      QWidget* w = s.window->CommandBox();
      for (const char* name : row.order) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        QCOMPARE(w->objectName(), QString::fromUtf8(name));
      }
    }
  }

  // Walks the focus chain from the command box and expects 26 stops, the last being the command
  // box again, which shows that the tab order closes into a ring.
  void tabReachesEveryValue() {
    Session s;
    const QStringList expected = {
        "txtY",     "txtM",      "txtD",     "txtH",       "txtN",      "txtS",
        "LBLLMST",  "LBLOB",     "LBLQ",     "LBLSunAlt",  "LbLSunAz",  "LBLSunHA",
        "LbLSunRA", "LBLSunDec", "LbLSunRise", "LbLSunSet", "LBLJupAlt", "LblJUPAZ",
        "LBLJupHA", "LblJupRA",  "LblJupDEC", "LbLJupRise", "LbLJupSet", "LbLSGC",
        "LBlCMIII", "txtIn"};
    QStringList got;
    QWidget* w = s.window->CommandBox();
    for (int i = 0; i < expected.size(); ++i) {
      w = w->nextInFocusChain();
      // The chain also holds widgets that Tab passes over, those without a tab focus policy or
      // hidden, so they are skipped as Tab would do.
      while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(s.window.get())) {
        w = w->nextInFocusChain();
      }
      got << w->objectName();
    }
    QCOMPARE(got, expected);
  }

  void captionAndMinimizedAlert() {
    Session s([](Fixture& f) {
      // Replaces the session's mode file. The wide 0 to 360 limits let both modes match whatever
      // positions the tick computes.
      f.ModeFile("Io-A,0,360,0,360\r\nIo-B,0,360,0,360\r\n");
    });
    QCOMPARE(s.window->windowTitle(), QStringLiteral("Velmora Speech Edition.  1.0.1"));
    s.f.console().Tick();
    QCOMPARE(s.window->Label("LBLQ")->text(), QStringLiteral("Possible Activity:     Io-A   Io-B"));
    QVERIFY(s.window->ActivityPicture()->isVisible());
    QCOMPARE(s.window->windowTitle(), QStringLiteral("Velmora Speech Edition.  1.0.1"));
    s.window->setWindowState(Qt::WindowMinimized);
    QVERIFY(s.f.console().Minimized);
    // The alert moves into the window title on a tick while the window is minimized; with the
    // window open, the first tick left the title alone. Restoring the window brings the normal
    // title back without another tick.
    s.f.console().Tick();
    QCOMPARE(s.window->windowTitle(), QStringLiteral("   Io-A   Io-B"));
    s.window->setWindowState(Qt::WindowNoState);
    QVERIFY(!s.f.console().Minimized);
    QCOMPARE(s.window->windowTitle(), QStringLiteral("Velmora Speech Edition.  1.0.1"));
  }

  void clockTimerFollowsTheModel() {
    Session s;
    QVERIFY(s.window->ClockTimer().isActive());
    QCOMPARE(s.window->ClockTimer().interval(), 1000);
    // The real timer ticks the model: the boxes fill within about a second.
    QTRY_VERIFY_WITH_TIMEOUT(!s.window->Box("txtY")->text().isEmpty(), 3000);
    // Fixed time stops the window's timer and real time starts it again, so the window follows the
    // model in both directions.
    s.Type("fix");
    QVERIFY(!s.window->ClockTimer().isActive());
    s.Type("real");
    QVERIFY(s.window->ClockTimer().isActive());
  }

  void quitClosesTheWindowAndSaysGoodbye() {
    Session s;
    QVERIFY(s.window->isVisible());
    QVERIFY(s.Type("q") == std::vector<std::string>{"Velmora Speech Edition Closing."});
    QVERIFY(!s.window->isVisible());
    QVERIFY(s.f.program->session.Closing);
    QVERIFY(!s.window->ClockTimer().isActive());
  }

  // The shortcut must work with the console active, with replies going to the screen reader, and
  // with an unrelated window active. In each case the goodbye is heard exactly once.
  void ctrlQQuitsFromEveryWindowAndSaysGoodbye() {
    struct Row {
      const char* where;
      bool reader;  // replies through the screen reader
    };
    for (const Row row : {Row{"console", false}, Row{"console", true}, Row{"other window", false}}) {
      Session s;
      if (row.reader) {
        s.f.voice.onSpeak = [&](const std::string& t) { s.window->AnnounceToScreenReader(t); };
      }
      QWidget other;
      QWidget* target = s.window.get();
      if (std::string(row.where) == "other window") {
        other.show();
        target = &other;
      }
      target->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(target));
      // In the last case the key goes to a plain widget with no key handling of its own, so the
      // shortcut has to reach beyond the console window.
      QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
      QVERIFY2(!s.window->isVisible(), row.where);
      QVERIFY(s.f.program->session.Closing);
      QCOMPARE(s.f.voice.Texts(), std::vector<std::string>{"Velmora Speech Edition Closing."});
    }
  }

  void closingTheWindowClosesTheOthersFirst() {
    Session s;
    auto other = std::make_unique<QWidget>();
    other->setWindowTitle(QStringLiteral("other"));
    other->show();
    // Closing hides the other window but does not delete it, since a plain widget is not set to
    // delete itself on close, so the pointer can still be asked for its visibility.
    s.window->close();
    QVERIFY(!other->isVisible());
    QCOMPARE(s.f.voice.Texts().back(), std::string("Velmora Speech Edition Closing."));
  }
};

}  // namespace velmora::testing_console

// Supplies main with a QApplication and runs each private slot as a test. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(velmora::testing_console::ConsoleWindowTest)
#include "console_window_test.moc"
