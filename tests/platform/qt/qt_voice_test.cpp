// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt voice's queue, waiting, stopping and watchdog, against a scripted engine.
#include "platform/qt/qt_voice.h"
#include "platform/transcript_voice.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_speech_engine.h"
#include "qt_app.h"

namespace velmora {
namespace {

using velmora::testing::FakeSpeechEngine;

// A short limit that ignores the text's length, so that the watchdog tests end quickly.
int ShortWatchdog(std::size_t, int) { return 400; }

// Gives each test a voice on a scripted engine and keeps a pointer to that engine, so a test can
// change the script and read what arrived. Time passes for the engine only while events are
// processed, either in a Wait or in RunFor.
class QtVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { velmora::testing::TestApp(); }

  // A voice on a fresh fake engine; `engine` stays valid while the voice lives.
  std::unique_ptr<QtVoice> Make(QtVoiceTiming timing = {}) {
    auto e = std::make_unique<FakeSpeechEngine>();
    engine = e.get();
    // Runs before the voice takes the engine over, so the voices and the rate set here are already
    // there when the voice is constructed. Values written through `engine` after Make come too
    // late for that.
    configure(*engine);
    return std::make_unique<QtVoice>(std::move(e), std::string(), timing);
  }
  // Runs the event loop for `ms` (lets background speech go on).
  static void RunFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  std::function<void(FakeSpeechEngine&)> configure = [](FakeSpeechEngine&) {};
  FakeSpeechEngine* engine = nullptr;
};

TEST_F(QtVoiceTest, WaitReturnsWhenTheEngineHasFinished) {
  auto voice = Make();
  // This may be set after Make, because the fake reads speakMs when an utterance begins.
  engine->speakMs = 150;
  QElapsedTimer t;
  t.start();
  voice->Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  // The script takes 5 + 150 ms. The bound is a little lower to allow for timer inaccuracy.
  EXPECT_GE(t.elapsed(), 140);
  EXPECT_EQ(engine->finished,
            std::vector<std::string>{"Welcome to Velmora Speech Edition. For Help Press F1."});
  EXPECT_FALSE(engine->Busy());
  EXPECT_TRUE(voice->Available());
}

TEST_F(QtVoiceTest, BackgroundReturnsAtOnceAndIsSpokenLater) {
  auto voice = Make();
  voice->Speak("Speech Rate  0", SpeakMode::Background);
  // No events have been processed since Speak, so the engine cannot have finished anything.
  // Pending still counts the utterance, and drops to 0 once it is finished.
  EXPECT_TRUE(engine->finished.empty());
  EXPECT_EQ(voice->Pending(), 1u);
  RunFor(200);
  EXPECT_EQ(engine->finished, std::vector<std::string>{"Speech Rate  0"});
  EXPECT_EQ(voice->Pending(), 0u);
}

TEST_F(QtVoiceTest, QueueKeepsOrderAndNeverCutsAnUtteranceOff) {
  auto voice = Make();
  voice->Speak("one", SpeakMode::Background);
  voice->Speak("two", SpeakMode::Background);
  voice->Speak("three", SpeakMode::Wait);  // after what is queued
  EXPECT_EQ(engine->finished, (std::vector<std::string>{"one", "two", "three"}));
  // The fake counts a Say that comes while it is busy. Zero means that each text was handed over
  // after the one before had ended.
  EXPECT_EQ(engine->interruptions, 0);
  voice->Speak("four", SpeakMode::Background);
  voice->Speak("five", SpeakMode::Wait);
  EXPECT_EQ(engine->said, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
  EXPECT_EQ(engine->interruptions, 0);
}

TEST_F(QtVoiceTest, WaitInsideAWaitFromATimerKeepsTheOrder) {
  // The clock tick may speak while a reply is being waited for.
  auto voice = Make();
  engine->speakMs = 100;
  bool innerDone = false;
  // The reply is spoken from about 5 to 105 ms, so a timer at 30 ms fires in the middle of its
  // wait.
  QTimer::singleShot(30, [&] {
    // This wait runs inside the outer one, and its text is queued behind the reply. The reply
    // therefore finishes while the inner wait is running, and the outer wait can return only after
    // the inner one has.
    voice->Speak("announcement", SpeakMode::Wait);
    innerDone = true;
  });
  voice->Speak("reply", SpeakMode::Wait);
  EXPECT_TRUE(innerDone);  // the outer wait ends after the inner one
  EXPECT_EQ(engine->finished, (std::vector<std::string>{"reply", "announcement"}));
  EXPECT_EQ(engine->interruptions, 0);
}

TEST_F(QtVoiceTest, WaitHoldsBackNothingButUserInput) {
  // Timers keep running (painting, the engine's reports); this one must fire during the wait.
  auto voice = Make();
  engine->speakMs = 200;
  bool fired = false;
  QTimer::singleShot(50, [&] { fired = true; });
  voice->Speak("text", SpeakMode::Wait);
  EXPECT_TRUE(fired);
}

TEST_F(QtVoiceTest, PunctuationIsSpokenAsWordsAndWaitedFor) {
  auto voice = Make();
  voice->Speak("1.0.1", SpeakMode::Punctuation);
  // Can be checked without running events first, because Punctuation waits just as Wait does.
  EXPECT_EQ(engine->finished, std::vector<std::string>{"1 period 0 period 1"});
  voice->Speak(",", SpeakMode::Punctuation);
  EXPECT_EQ(engine->finished.back(), "comma");
}

TEST_F(QtVoiceTest, BlankTextsAreNotHandedToTheEngine) {
  // speech-dispatcher reports nothing at all for an empty text: a wait for it would hang.
  auto voice = Make();
  voice->Speak("", SpeakMode::Wait);
  // Whitespace alone counts as blank too, line ends included.
  voice->Speak(" \r\n", SpeakMode::Wait);
  voice->Speak(" ", SpeakMode::Punctuation);
  voice->Speak("", SpeakMode::Background);
  EXPECT_TRUE(engine->said.empty());
  EXPECT_TRUE(voice->Available());
}

TEST_F(QtVoiceTest, StopDropsTheQueueAndCutsTheCurrentUtteranceOff) {
  auto voice = Make();
  engine->speakMs = 300;
  voice->Speak("long one", SpeakMode::Background);
  voice->Speak("dropped", SpeakMode::Background);
  // The utterance is spoken from about 5 to 305 ms, so at 50 ms the stop meets it in the middle.
  RunFor(50);
  voice->Stop();
  EXPECT_EQ(engine->cancels, 1);
  // Zero at once, before the fake has answered the cancel, which it does 2 ms later through the
  // event loop.
  EXPECT_EQ(voice->Pending(), 0u);
  engine->speakMs = 20;
  voice->Speak("after stop", SpeakMode::Wait);
  EXPECT_EQ(engine->said, (std::vector<std::string>{"long one", "after stop"}));
  // "long one" is missing because Cancel raises the fake's generation, and the timer that would
  // have finished it then does nothing.
  EXPECT_EQ(engine->finished, std::vector<std::string>{"after stop"});
  EXPECT_EQ(engine->interruptions, 0);
}

TEST_F(QtVoiceTest, StopReleasesAWaitInProgress) {
  auto voice = Make();
  engine->speakMs = 5000;
  // Stop is called from inside the wait's own event loop. Without it the wait would last 5
  // seconds, so returning in under 2 shows that the stop released it.
  QTimer::singleShot(50, [&] { voice->Stop(); });
  QElapsedTimer t;
  t.start();
  voice->Speak("long text", SpeakMode::Wait);
  EXPECT_LT(t.elapsed(), 2000);
  // A wait ended by Stop is not a failure of the engine, so the voice stays in use.
  EXPECT_TRUE(voice->Available());
}

TEST_F(QtVoiceTest, StopOfAnEngineThatNeverAnswersGoesOnAfterTheSettleTime) {
  QtVoiceTiming timing;
  // How long the voice holds back the next utterance when the engine does not answer a cancel.
  timing.settleMs = 200;
  auto voice = Make(timing);
  engine->answerCancel = false;
  engine->speakMs = 1000;
  voice->Speak("cut off", SpeakMode::Background);
  RunFor(30);
  voice->Stop();
  engine->speakMs = 20;
  QElapsedTimer t;
  t.start();
  voice->Speak("next", SpeakMode::Wait);
  // The clock starts just after the stop, so most of the 200 ms must pass before "next" is spoken.
  // The upper bound shows that the voice does not wait for an answer without end.
  EXPECT_GE(t.elapsed(), 150);
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_EQ(engine->finished, std::vector<std::string>{"next"});
}

TEST_F(QtVoiceTest, StopWhenIdleTouchesNothing) {
  auto voice = Make();
  voice->Stop();
  // The fake answers a cancel only when an utterance had started. Cancelling it while idle would
  // leave the voice waiting for a Ready that does not come.
  EXPECT_EQ(engine->cancels, 0);
  voice->Speak("still speaks", SpeakMode::Wait);
  EXPECT_EQ(engine->finished, std::vector<std::string>{"still speaks"});
}

TEST_F(QtVoiceTest, WatchdogSilencesAnEngineThatNeverFinishes) {
  QtVoiceTiming timing;
  timing.watchdogMs = &ShortWatchdog;
  auto voice = Make(timing);
  engine->neverFinish = true;
  voice->Speak("queued behind", SpeakMode::Background);
  QElapsedTimer t;
  t.start();
  // The text waited for never reaches the engine. The one queued before it gets stuck, and when
  // its watchdog runs out the whole queue goes and this wait ends.
  voice->Speak("Welcome", SpeakMode::Wait);
  EXPECT_GE(t.elapsed(), 350);
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_FALSE(voice->Available());
  EXPECT_NE(voice->SilentReason().find("did not finish speaking"), std::string::npos)
      << voice->SilentReason();
  EXPECT_NE(voice->SilentReason().find("the program runs silently."), std::string::npos);
  // From now on nothing waits and the engine is left alone.
  const auto said = engine->said;
  t.restart();
  for (int i = 0; i < 5; ++i) voice->Speak("reply", SpeakMode::Wait);
  voice->Speak("x", SpeakMode::Punctuation);
  voice->Speak("bg", SpeakMode::Background);
  voice->SetRate(3);
  voice->Stop();
  EXPECT_LT(t.elapsed(), 100);
  EXPECT_EQ(engine->said, said);
  EXPECT_TRUE(engine->rates.empty());
  EXPECT_EQ(engine->cancels, 0);
  // The rate is remembered though the engine did not get it, so the program can go on showing and
  // changing it.
  EXPECT_EQ(voice->Rate(), 3);
}

TEST_F(QtVoiceTest, WatchdogAlsoCoversAnEngineThatNeverStarts) {
  QtVoiceTiming timing;
  timing.watchdogMs = &ShortWatchdog;
  // Covers the time until the engine reports Speaking; the watchdog covers the time after that.
  // This engine never begins, so the start limit is the one that runs out.
  timing.startLimitMs = 400;
  auto voice = Make(timing);
  engine->neverStart = true;
  QElapsedTimer t;
  t.start();
  voice->Speak("Welcome", SpeakMode::Wait);
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_FALSE(voice->Available());
  // The limit of 400 ms is told as 1 second. "Begin" and "finish" in these messages tell which of
  // the two limits ran out.
  EXPECT_EQ(voice->SilentReason(),
            "The speech engine did not begin speaking within 1 seconds: the program runs silently.");
}

TEST_F(QtVoiceTest, TimeInTheServersQueueIsNotCountedAgainstTheUtterance) {
  // Another program's speech goes first (a screen reader reading the window at start-up): the
  // utterance begins late, then takes less than its own watchdog.
  QtVoiceTiming timing;
  timing.watchdogMs = &ShortWatchdog;  // 400 ms from the beginning
  timing.startLimitMs = 5000;
  auto voice = Make(timing);
  // 900 + 250 ms is far over the 400 ms watchdog in total, but the 250 ms of actual speaking are
  // within it, and the 900 ms are within the start limit.
  engine->startMs = 900;
  engine->speakMs = 250;
  voice->Speak("Welcome", SpeakMode::Wait);
  EXPECT_TRUE(voice->Available()) << voice->SilentReason();
  EXPECT_EQ(engine->finished, std::vector<std::string>{"Welcome"});
  voice->Speak("JE reply", SpeakMode::Wait);
  EXPECT_EQ(engine->finished, (std::vector<std::string>{"Welcome", "JE reply"}));
}

TEST_F(QtVoiceTest, WatchdogStillRunsFromTheBeginningOfAnUtterance) {
  // Begun, then never finished: the watchdog of the text, not the start limit, silences it.
  QtVoiceTiming timing;
  timing.watchdogMs = &ShortWatchdog;
  // So long that it cannot be what ends the wait within the 3 seconds allowed below.
  timing.startLimitMs = 60000;
  auto voice = Make(timing);
  engine->neverFinish = true;
  QElapsedTimer t;
  t.start();
  voice->Speak("Welcome", SpeakMode::Wait);
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(voice->SilentReason(),
            "The speech engine did not finish speaking within 1 seconds: the program runs silently.");
}

TEST_F(QtVoiceTest, AVoiceTakenForDeadComesBackWhenTheEngineAnswers) {
  QtVoiceTiming timing;
  timing.watchdogMs = &ShortWatchdog;
  timing.startLimitMs = 300;
  auto voice = Make(timing);
  // From the Say on: the start limit runs out at 300 ms, the engine begins at 700 and finishes at
  // 1000. The fake fixes its start time when Say is called, so lowering startMs further down does
  // not hurry this utterance.
  engine->startMs = 700;  // begins after the start limit ran out
  engine->speakMs = 300;
  int statusCalls = 0;
  voice->AddStatusListener([&] { ++statusCalls; });
  voice->Speak("Welcome", SpeakMode::Wait);
  ASSERT_FALSE(voice->Available());
  // One call for falling silent; the second, checked below, is for coming back.
  EXPECT_EQ(statusCalls, 1);
  engine->startMs = 5;  // the server's queue is empty again for what comes next
  // Said while silent: lost, as before.
  voice->Speak("lost", SpeakMode::Background);
  // Runs from about 300 to 800 ms, which takes in the Speaking at 700 but not the end at 1000.
  // "Welcome" is thus still being spoken when the next text is queued.
  RunFor(500);  // the engine begins "Welcome"
  EXPECT_TRUE(voice->Available()) << voice->SilentReason();
  EXPECT_EQ(statusCalls, 2);
  // The next utterance waits for the late one instead of cutting it off.
  voice->Speak("JE reply", SpeakMode::Wait);
  EXPECT_EQ(engine->finished, (std::vector<std::string>{"Welcome", "JE reply"}));
  EXPECT_EQ(engine->interruptions, 0);
  // "lost" is not in the list: a text spoken to a silent voice is dropped and not kept for its
  // return.
  EXPECT_EQ(engine->said, (std::vector<std::string>{"Welcome", "JE reply"}));
}

TEST_F(QtVoiceTest, AnEngineErrorIsNotUndoneByALaterReport) {
  auto voice = Make();
  engine->failOnSay = true;
  voice->Speak("Welcome", SpeakMode::Wait);
  ASSERT_FALSE(voice->Available());
  engine->failOnSay = false;
  // Goes to the engine directly, past the voice, to make it report Speaking and Ready. Those
  // reports revive a voice silenced by a time limit, but not one silenced by an Error.
  engine->Say("someone else's");  // the engine reports Speaking and Ready again
  RunFor(200);
  EXPECT_FALSE(voice->Available());
}

TEST_F(QtVoiceTest, WatchdogGivesLongTextsTheirTime) {
  // The budget follows the text: a slow but working engine is not taken for dead.
  auto voice = Make();
  engine->speakMs = 3200;  // longer than the 3 s floor, shorter than this text's budget
  voice->Speak(std::string(40, 'x'), SpeakMode::Wait);
  EXPECT_TRUE(voice->Available()) << voice->SilentReason();
  EXPECT_EQ(engine->finished.size(), 1u);
}

TEST_F(QtVoiceTest, EngineErrorSilencesTheVoice) {
  auto voice = Make();
  engine->failOnSay = true;
  QElapsedTimer t;
  t.start();
  voice->Speak("Welcome", SpeakMode::Wait);
  // An Error ends the wait by itself, well before any time limit.
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_FALSE(voice->Available());
  EXPECT_NE(voice->SilentReason().find("failed"), std::string::npos);
}

TEST_F(QtVoiceTest, RateIsMappedOntoTheEngineScale) {
  // Has to be set before Make, because the voice takes the engine's rate when it is constructed.
  configure = [](FakeSpeechEngine& e) { e.rate = 0.3; };
  auto voice = Make();
  EXPECT_EQ(voice->Rate(), 3);  // the engine's own rate is kept at the start
  struct Row {
    int set, got;
    double engineRate;
  };
  // The engine's scale is a tenth of the voice's. Values outside -10 to 10 are clamped first, so
  // 15 becomes 10 and reaches the engine as 1.0.
  const std::vector<Row> rows = {{5, 5, 0.5}, {-10, -10, -1.0}, {0, 0, 0.0}, {15, 10, 1.0},
                                 {-11, -10, -1.0}};
  for (const Row& r : rows) {
    voice->SetRate(r.set);
    EXPECT_EQ(voice->Rate(), r.got) << "SetRate(" << r.set << ")";
    ASSERT_FALSE(engine->rates.empty());
    EXPECT_DOUBLE_EQ(engine->rates.back(), r.engineRate) << "SetRate(" << r.set << ")";
  }
}

TEST_F(QtVoiceTest, VoicesAreTheBaseVoicesAndSelectionPicksTheEngineVoice) {
  configure = [](FakeSpeechEngine& e) {
    // The entries with a plus sign are variants and are not offered. That leaves the engine's
    // voices 0, 2 and 4 at the positions 0, 1 and 2 of the list shown to the user.
    e.voices = {{"English (Caribbean)", "English (United States)", "", ""},
                {"English (Caribbean)+Adam", "English (United States)", "", ""},
                {"English (America)", "English (United States)", "male", ""},
                {"English (America)+Annie", "English (United States)", "", ""},
                {"English (America, New York City)", "English (United States)", "", ""}};
    // A variant may be the current voice at the start: it is described in full though it is not in
    // the offered list.
    e.current = 1;
  };
  auto voice = Make();
  EXPECT_EQ(voice->VoiceDescriptions(),
            (std::vector<std::string>{"English (Caribbean) - English (United States)",
                                      "English (America) - English (United States), male",
                                      "English (America, New York City) - English (United States)"}));
  EXPECT_EQ(voice->CurrentVoiceDescription(),
            "English (Caribbean)+Adam - English (United States)");
  EXPECT_TRUE(voice->SelectVoice(1));
  // Position 1 in the offered list is the engine's voice 2, so the index has to be translated
  // before it is passed on.
  EXPECT_EQ(engine->voiceSets, std::vector<int>{2});
  // The fake's `current` stays at 1, since SetVoice only takes a note. The new description must
  // come from what the voice itself remembers.
  EXPECT_EQ(voice->CurrentVoiceDescription(), "English (America) - English (United States), male");
  EXPECT_TRUE(voice->SelectVoice(2));
  EXPECT_EQ(engine->voiceSets.back(), 4);
  EXPECT_FALSE(voice->SelectVoice(3));
  EXPECT_FALSE(voice->SelectVoice(-1));
  // Still two calls: a position outside the list is refused before the engine hears of it.
  EXPECT_EQ(engine->voiceSets.size(), 2u);
  EXPECT_EQ(voice->CurrentVoiceDescription(),
            "English (America, New York City) - English (United States)");
}

TEST_F(QtVoiceTest, WithoutAnEngineEverythingIsSilentAndNothingWaits) {
  // The text given here is used as the reason just as it stands. With no text, as at the end of
  // this test, the voice has a sentence of its own.
  QtVoice voice(nullptr, "No speech (no speech engine is installed): the program runs silently.");
  EXPECT_FALSE(voice.Available());
  EXPECT_EQ(voice.SilentReason(),
            "No speech (no speech engine is installed): the program runs silently.");
  QElapsedTimer t;
  t.start();
  voice.Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  voice.Speak("bg", SpeakMode::Background);
  voice.Speak("1.0", SpeakMode::Punctuation);
  voice.Stop();
  EXPECT_LT(t.elapsed(), 50);
  EXPECT_TRUE(voice.VoiceDescriptions().empty());
  EXPECT_FALSE(voice.SelectVoice(0));
  EXPECT_EQ(voice.CurrentVoiceDescription(), "");
  voice.SetRate(-4);
  EXPECT_EQ(voice.Rate(), -4);
  QtVoice plain(nullptr);
  EXPECT_EQ(plain.SilentReason(), "No speech engine: the program runs silently.");
}

TEST_F(QtVoiceTest, MissingEngineGivesASilentVoiceThatSaysWhy) {
  QtVoiceOptions options;
  options.engine.engine = "no-such-engine";
  QElapsedTimer t;
  t.start();
  std::unique_ptr<QtVoice> voice = MakeQtVoice(options);
  // MakeQtVoice returns a usable object even when the engine cannot be had, so callers can speak
  // to it without checking for null.
  ASSERT_NE(voice, nullptr);
  EXPECT_FALSE(voice->Available());
  EXPECT_EQ(voice->SilentReason(),
            "No speech (the speech engine \"no-such-engine\" is not installed): the program runs "
            "silently.");
  voice->Speak("hello", SpeakMode::Wait);
  EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(QtVoiceTest, QuietProgramVoiceWritesTheTranscriptWithItsSilentLine) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test programs that run at the same time out of each other's
  // file.
  const fs::path path = fs::temp_directory_path() /
      ("velmora-quiet-transcript-" + std::to_string(QCoreApplication::applicationPid()) + ".txt");
  fs::remove(path);
  {
    // The voice lives in a block of its own so that the transcript is written and closed before it
    // is read back.
    std::unique_ptr<Voice> voice = MakeProgramVoice(path.string(), /*quiet=*/true);
    voice->Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
    voice->Speak("a\nb", SpeakMode::Background);
    voice->Speak("Velmora Speech Edition Closing.", SpeakMode::Wait);
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // Each entry is one line of mode, tab and text, so the line break inside "a\nb" is written as a
  // backslash and an n.
  EXPECT_EQ(s.str(),
            "silent\tSpeech is switched off: the program runs silently.\n"
            "wait\tWelcome to Velmora Speech Edition. For Help Press F1.\n"
            "background\ta\\nb\n"
            "wait\tVelmora Speech Edition Closing.\n");
  fs::remove(path);
  // Without a path: no transcript, still a working (silent) voice.
  std::unique_ptr<Voice> bare = MakeProgramVoice("", true);
  bare->Speak("x", SpeakMode::Wait);
  // No path means that no transcript layer is put around the voice.
  EXPECT_EQ(dynamic_cast<TranscriptVoice*>(bare.get()), nullptr);
}


// ---- A voice whose engine starts in the background

TEST_F(QtVoiceTest, StartingVoiceAnswersAtOnceAndSpeaksTheQueueInOrderWhenReady) {
  // Built without an engine but not silent either: it takes texts into its queue until
  // EngineStarted is called.
  QtVoice voice(QtVoice::StartingTag{});
  int notices = 0;
  voice.AddStatusListener([&] { ++notices; });
  EXPECT_TRUE(voice.Starting());
  EXPECT_TRUE(voice.Available());
  QElapsedTimer t;
  t.start();
  voice.Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  voice.Speak("Jupiter JUP ALT: 20.5", SpeakMode::Wait);
  voice.Speak("1.0", SpeakMode::Punctuation);
  EXPECT_LT(t.elapsed(), 50);  // nothing waited for an engine that is not there
  // Texts given with Wait and Punctuation are queued as well, though their calls have already
  // returned.
  EXPECT_EQ(voice.Pending(), 3u);
  EXPECT_TRUE(voice.VoiceDescriptions().empty());

  auto e = std::make_unique<FakeSpeechEngine>();
  FakeSpeechEngine* fake = e.get();
  fake->voices = {{"english", "English (America)", "male", ""}};
  fake->current = 0;
  voice.EngineStarted(std::move(e), "");
  EXPECT_FALSE(voice.Starting());
  // One notice for the change from starting to started, whatever the length of the queue.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(voice.VoiceDescriptions(),
            std::vector<std::string>{"english - English (America), male"});
  voice.Speak("Velmora Speech Edition Closing.", SpeakMode::Wait);  // waits again, behind the rest
  // The last Wait runs the event loop for the three older texts too, so after it the whole queue
  // has been spoken in the order it was given.
  EXPECT_EQ(fake->finished,
            (std::vector<std::string>{"Welcome to Velmora Speech Edition. For Help Press F1.",
                                      "Jupiter JUP ALT: 20.5", "1 period 0",
                                      "Velmora Speech Edition Closing."}));
  EXPECT_EQ(fake->interruptions, 0);
}

TEST_F(QtVoiceTest, StartingVoiceThatGetsNoEngineGoesSilentSayingWhy) {
  QtVoice voice(QtVoice::StartingTag{});
  std::vector<std::string> seen;
  voice.AddStatusListener([&] { seen.push_back(voice.SilentReason()); });
  voice.Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  // The reason is a bare phrase here; the voice puts it into its full sentence. The queued welcome
  // is dropped, as nothing will ever speak it.
  voice.EngineStarted(nullptr, "the speech engine did not answer within 20 seconds");
  EXPECT_FALSE(voice.Available());
  EXPECT_FALSE(voice.Starting());
  EXPECT_EQ(voice.Pending(), 0u);
  // The listener reads the reason inside the callback, so the reason has to be in place before the
  // listeners are called.
  EXPECT_EQ(seen, std::vector<std::string>{
                      "No speech (the speech engine did not answer within 20 seconds): the "
                      "program runs silently."});
}

TEST_F(QtVoiceTest, RateSetWhileStartingReachesTheEngine) {
  QtVoice voice(QtVoice::StartingTag{});
  voice.SetRate(5);
  auto e = std::make_unique<FakeSpeechEngine>();
  FakeSpeechEngine* fake = e.get();
  fake->rate = -0.3;  // the engine's own rate is not taken over what the user set
  voice.EngineStarted(std::move(e), "");
  EXPECT_EQ(voice.Rate(), 5);
  // Exactly one call: the rate chosen during the start is sent once the engine is there, as 5 /
  // 10.
  ASSERT_EQ(fake->rates.size(), 1u);
  EXPECT_DOUBLE_EQ(fake->rates[0], 0.5);
}

TEST_F(QtVoiceTest, DestroyingAStartingVoiceStillSpeaksWhatWasSaid) {
  // A program that ends before its engine is there still says goodbye.
  std::vector<std::string> finished;
  {
    auto voice = std::make_unique<QtVoice>(QtVoice::StartingTag{});
    voice->Speak("Velmora Speech Edition Closing.", SpeakMode::Wait);
    QtVoice* v = voice.get();
    // The block ends long before these 30 ms are over, so the callback runs while the voice is
    // being destroyed. The destructor has to process events until the engine has come and the
    // queue is spoken, and `v` must still be usable in that time.
    QTimer::singleShot(30, v->StartContext(), [v, &finished] {
      auto e = std::make_unique<FakeSpeechEngine>();
      // The engine is gone together with the voice, so the finished texts are collected in a
      // vector that outlives both.
      e->onFinished = [&finished](const std::string& text) { finished.push_back(text); };
      v->EngineStarted(std::move(e), "");
    });
  }
  EXPECT_EQ(finished, std::vector<std::string>{"Velmora Speech Edition Closing."});
}

TEST_F(QtVoiceTest, TranscriptNotesTheSilenceWhenTheStartingVoiceGivesUp) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() /
      ("velmora-starting-transcript-" + std::to_string(QCoreApplication::applicationPid()) + ".txt");
  fs::remove(path);
  {
    auto inner = std::make_unique<QtVoice>(QtVoice::StartingTag{});
    QtVoice* qt = inner.get();
    // The transcript voice owns the inner one. The raw pointer taken before the move stays good
    // for as long as `voice` lives.
    TranscriptVoice voice(std::move(inner), path.string(), [qt] { return qt->SilentReason(); });
    // Can be added only now, since it refers to the transcript voice. It writes the silent line at
    // the moment the start fails, which is why that line stands between the second and the third
    // text.
    qt->AddStatusListener([&voice] { voice.NoteSilence(); });
    voice.Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
    voice.Speak("Jupiter JUP ALT: 20.5", SpeakMode::Wait);
    qt->EngineStarted(nullptr, "no speech engine is installed");
    // Texts go into the transcript even when nothing speaks them.
    voice.Speak("Velmora Speech Edition Closing.", SpeakMode::Wait);
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(),
            "wait\tWelcome to Velmora Speech Edition. For Help Press F1.\n"
            "wait\tJupiter JUP ALT: 20.5\n"
            "silent\tNo speech (no speech engine is installed): the program runs silently.\n"
            "wait\tVelmora Speech Edition Closing.\n");
  fs::remove(path);
}

// ---- Input during a wait

// Records the keys it receives and whether the utterance was over by then.
class KeyRecorder : public QObject {
 public:
  explicit KeyRecorder(const FakeSpeechEngine*& engine) : engine_(engine) {}
  std::vector<std::pair<int, bool>> keys;  // key, utterance finished when it arrived

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      // The flag is true once the engine has finished something, which tells a key that was held
      // back from one that came during the wait.
      keys.push_back({static_cast<QKeyEvent*>(e)->key(), !engine_->finished.empty()});
      return true;
    }
    return QObject::event(e);
  }

 private:
  const FakeSpeechEngine*& engine_;
};

TEST_F(QtVoiceTest, DuringAWaitEscapeArrivesAtOnceAndOtherKeysAfterTheUtteranceInOrder) {
  auto voice = Make();
  engine->speakMs = 200;
  // The recorder keeps a reference to a pointer to const, which `engine` itself cannot be bound
  // to. This variable is declared first so that it outlives the recorder.
  const FakeSpeechEngine* seen = engine;
  KeyRecorder recorder(seen);
  auto press = [&recorder](int key, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers at once, so a key that is not held is recorded before press returns.
    QCoreApplication::sendEvent(&recorder, &e);
  };
  // The utterance is spoken from about 5 to 205 ms, so these keys arrive in the middle of the
  // wait.
  QTimer::singleShot(40, [&] {
    press(Qt::Key_J, QStringLiteral("j"));
    press(Qt::Key_Escape, QString());
    press(Qt::Key_E, QStringLiteral("e"));
    press(Qt::Key_Tab, QStringLiteral("\t"));
    press(Qt::Key_Backtab, QString());
    press(Qt::Key_Return, QStringLiteral("\r"));
  });
  voice->Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  RunFor(50);  // the held keys are posted again, delivered by the next round of events
  // Escape and Tab (forwards and back) end the reading: they are not held.
  EXPECT_EQ(recorder.keys, (std::vector<std::pair<int, bool>>{{Qt::Key_Escape, false},
                                                              {Qt::Key_Tab, false},
                                                              {Qt::Key_Backtab, false},
                                                              {Qt::Key_J, true},
                                                              {Qt::Key_E, true},
                                                              {Qt::Key_Return, true}}));
}

TEST_F(QtVoiceTest, KeysAreNotHeldOnceTheWaitIsOver) {
  auto voice = Make();
  const FakeSpeechEngine* seen = engine;
  KeyRecorder recorder(seen);
  voice->Speak("one", SpeakMode::Wait);
  QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&recorder, &e);
  // Checked without processing events in between: a key that was held and posted again would not
  // be in the list yet.
  EXPECT_EQ(recorder.keys, (std::vector<std::pair<int, bool>>{{Qt::Key_A, true}}));
}

}  // namespace
}  // namespace velmora
