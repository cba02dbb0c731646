// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt voice on the real engine: Qt TextToSpeech with speech-dispatcher, started here in
// private folders. With libao's null driver utterances end quickly and silently; with no
// audio server at all the engine hangs, and the voice must go silent instead of hanging too.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_speech_engine.h"
#include "platform/qt/qt_voice.h"
#include "private_speechd.h"
#include "qt_app.h"

namespace velmora {
namespace {

using velmora::testing::PrivateSpeechDispatcher;

// Passes everything to the real engine and keeps one log of calls and reported states.
class SpyEngine : public SpeechEngine {
 public:
  explicit SpyEngine(std::unique_ptr<SpeechEngine> inner) : inner_(std::move(inner)) {
    // The state is logged before it is passed on. The voice may answer a Ready with the next Say
    // at once, and that call must stand after the Ready in the log.
    inner_->SetStateListener([this](EngineState s) {
      log.push_back(s == EngineState::Ready ? "Ready" : s == EngineState::Speaking ? "Speaking"
                                                                                   : "Error");
      ReportState(s);
    });
  }
  void Say(const std::string& text) override {
    log.push_back("say " + text);
    inner_->Say(text);
  }
  void Cancel() override {
    log.push_back("cancel");
    inner_->Cancel();
  }
  void SetRate(double r) override {
    log.push_back("rate " + std::to_string(r));
    inner_->SetRate(r);
  }
  void SetVoice(int i) override {
    log.push_back("voice " + std::to_string(i));
    inner_->SetVoice(i);
  }
  const std::vector<VoiceInfo>& Voices() const override { return inner_->Voices(); }
  int CurrentVoice() const override { return inner_->CurrentVoice(); }
  double CurrentRate() const override { return inner_->CurrentRate(); }

  std::vector<std::string> Says() const {
    std::vector<std::string> out;
    for (const auto& e : log)
      if (e.rfind("say ", 0) == 0) out.push_back(e.substr(4));
    return out;
  }
  // Every "say" after the first must follow the engine's Ready for the one before (after its
  // Speaking), or a cancel and its Ready: otherwise it cut the earlier utterance off.
  std::string CutOffs() const {
    // Walks through the log with one utterance in flight at a time. "say A, Speaking, Ready, say
    // B" gives an empty result, while "say A, Speaking, say B" reports B. A Ready with no Speaking
    // since the last say does not end the utterance, as it may belong to something earlier.
    std::string problems;
    bool inFlight = false, started = false;
    for (const auto& e : log) {
      if (e.rfind("say ", 0) == 0) {
        if (inFlight) problems += "[" + e + " while the last one was still going] ";
        inFlight = true;
        started = false;
      } else if (e == "Speaking") {
        started = true;
      } else if (e == "cancel") {
        inFlight = false;  // cut off on purpose
      } else if (e == "Ready" && started) {
        inFlight = false;
      }
    }
    return problems;
  }
  // The rate test searches this joined text for neighbouring entries, so the " | " separator is
  // part of what it expects.
  std::string Log() const {
    std::string s;
    for (const auto& e : log) s += e + " | ";
    return s;
  }

  std::vector<std::string> log;

 private:
  std::unique_ptr<SpeechEngine> inner_;
};

// Keeps the event loop turning for a while, since engine reports and queued speech move on only
// while events are processed.
void RunFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Stacks the real parts: the voice owns the spy, the spy owns the engine, and the engine talks to
// the private server. The tests drive voice_ and read the outcome from the spy's log.
class SpeechDispatcherVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed ASSERT here leaves SetUp early and the test body is not run. TearDown
    // still is, and resetting empty pointers does no harm.
    if (!PrivateSpeechDispatcher::Installed()) GTEST_SKIP() << "speech-dispatcher is not installed";
    velmora::testing::TestApp();
    // The server comes before the engine because its constructor sets the environment variables
    // through which the speech library finds it.
    server_ = std::make_unique<PrivateSpeechDispatcher>(PrivateSpeechDispatcher::Audio::NullAudio);
    ASSERT_TRUE(server_->Running()) << server_->Error();
    std::string why;
    QtSpeechEngineOptions options;
    options.startTimeoutMs = 30000;
    auto engine = CreateQtSpeechEngine(options, &why);
    ASSERT_NE(engine, nullptr) << why;
    auto spy = std::make_unique<SpyEngine>(std::move(engine));
    // Taken before the move, as the voice owns the spy from then on. The pointer is good until
    // voice_ is reset.
    spy_ = spy.get();
    voice_ = std::make_unique<QtVoice>(std::move(spy));
  }
  void TearDown() override {
    voice_.reset();  // the engine before its server
    server_.reset();
  }

  std::unique_ptr<PrivateSpeechDispatcher> server_;
  std::unique_ptr<QtVoice> voice_;
  SpyEngine* spy_ = nullptr;
};

TEST_F(SpeechDispatcherVoiceTest, OffersEnglishVoicesWithDescriptions) {
  ASSERT_TRUE(voice_->Available()) << voice_->SilentReason();
  const std::vector<std::string> voices = voice_->VoiceDescriptions();
  ASSERT_FALSE(voices.empty());
  EXPECT_LT(voices.size(), 50u) << "the variants should not be offered one by one";
  for (const std::string& d : voices) {
    EXPECT_NE(d.find(" - English"), std::string::npos) << d;
    // A plus sign joins a base voice and a variant, as in "English (America)+Annie". The voice
    // offers the base voices alone.
    EXPECT_EQ(d.find('+'), std::string::npos) << d;
  }
  EXPECT_NE(voice_->CurrentVoiceDescription().find("English"), std::string::npos)
      << voice_->CurrentVoiceDescription();
}

TEST_F(SpeechDispatcherVoiceTest, QueuedUtterancesAreSpokenInOrderWithoutCuttingOff) {
  voice_->Speak("One, the first background reply.", SpeakMode::Background);
  voice_->Speak("Two, the second background reply.", SpeakMode::Background);
  QElapsedTimer t;
  t.start();
  // Waiting for the third text also waits for the two queued before it, so the whole log can be
  // checked right after this call.
  voice_->Speak("Three, spoken after the others.", SpeakMode::Wait);
  EXPECT_LT(t.elapsed(), 30000);
  ASSERT_TRUE(voice_->Available()) << voice_->SilentReason();
  EXPECT_EQ(spy_->Says(), (std::vector<std::string>{"One, the first background reply.",
                                                    "Two, the second background reply.",
                                                    "Three, spoken after the others."}));
  EXPECT_EQ(spy_->CutOffs(), "") << spy_->Log();
  ASSERT_FALSE(spy_->log.empty());
  // Wait has to return after the engine's report, so nothing may follow the last Ready and nothing
  // may still be under way.
  EXPECT_EQ(spy_->log.back(), "Ready") << "Wait returned before the engine finished: "
                                       << spy_->Log();
  EXPECT_EQ(voice_->Pending(), 0u);
}

TEST_F(SpeechDispatcherVoiceTest, StopDropsTheQueueAndTheVoiceGoesOn) {
  voice_->Speak("This is a long sentence that will be cut off by the stop command right away, "
                "long before its end, so that nothing of it remains.",
                SpeakMode::Background);
  voice_->Speak("This one is dropped.", SpeakMode::Background);
  auto started = [&] {
    return std::find(spy_->log.begin(), spy_->log.end(), "Speaking") != spy_->log.end();
  };
  // Up to 500 rounds of 10 ms, about 5 seconds. The stop is meant to hit an utterance that has
  // begun, so the test first waits for the engine's Speaking.
  for (int i = 0; i < 500 && !started(); ++i) RunFor(10);
  ASSERT_TRUE(started()) << spy_->Log();
  voice_->Stop();
  voice_->Speak("After the stop.", SpeakMode::Wait);
  ASSERT_TRUE(voice_->Available()) << voice_->SilentReason();
  const std::vector<std::string> says = spy_->Says();
  // Two says, the long sentence and the one after the stop: the queued text between them never
  // reached the engine.
  ASSERT_EQ(says.size(), 2u) << spy_->Log();
  EXPECT_EQ(says[1], "After the stop.");
  // The next utterance went out only after the engine had answered the stop.
  const auto cancel = std::find(spy_->log.begin(), spy_->log.end(), "cancel");
  // Both searches start at the cancel, so an earlier Ready cannot pass for the answer. If there
  // were no cancel, both would give the end of the log and the comparison below would fail.
  const auto answer = std::find(cancel, spy_->log.end(), "Ready");
  const auto next = std::find(cancel, spy_->log.end(), "say After the stop.");
  EXPECT_LT(answer - spy_->log.begin(), next - spy_->log.begin()) << spy_->Log();
  EXPECT_EQ(spy_->CutOffs(), "") << spy_->Log();
  EXPECT_EQ(spy_->log.back(), "Ready") << spy_->Log();
}

TEST_F(SpeechDispatcherVoiceTest, RateAndVoiceReachTheEngineAndSpeakingGoesOn) {
  voice_->SetRate(10);
  voice_->SetRate(-3);
  const auto voices = voice_->VoiceDescriptions();
  // Takes the second voice where there is one, so that the selection is likely to be a real
  // change.
  const int pick = voices.size() > 1 ? 1 : 0;
  ASSERT_TRUE(voice_->SelectVoice(pick));
  EXPECT_EQ(voice_->CurrentVoiceDescription(), voices[static_cast<std::size_t>(pick)]);
  voice_->Speak("Speech Rate changed.", SpeakMode::Wait);
  voice_->Speak("1.0.1", SpeakMode::Punctuation);
  ASSERT_TRUE(voice_->Available()) << voice_->SilentReason();
  EXPECT_EQ(voice_->Rate(), -3);
  const std::string log = spy_->Log();
  // The rate is divided by ten, so 10 and -3 become 1.0 and -0.3, and to_string prints six
  // decimals. The entries must be neighbours: each setting goes to the engine when it is made,
  // without merging.
  EXPECT_NE(log.find("rate 1.000000 | rate -0.300000 | voice "), std::string::npos) << log;
  EXPECT_NE(log.find("say 1 period 0 period 1 | "), std::string::npos) << log;
  EXPECT_EQ(spy_->log.back(), "Ready") << log;
}

// speech-dispatcher on PulseAudio with no PulseAudio running: the first utterance never ends,
// and the server no longer answers anyone.
class HungSpeechDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateSpeechDispatcher::Installed()) GTEST_SKIP() << "speech-dispatcher is not installed";
    velmora::testing::TestApp();
    server_ =
        std::make_unique<PrivateSpeechDispatcher>(PrivateSpeechDispatcher::Audio::NoAudioServer);
    // Starting works even without an audio server, since the server hangs at its first utterance
    // and not before.
    ASSERT_TRUE(server_->Running()) << server_->Error();
  }
  void TearDown() override { server_.reset(); }
  std::unique_ptr<PrivateSpeechDispatcher> server_;
};

// A fixed limit in place of one that follows the text, so that the hang is noticed after 2
// seconds.
int TwoSeconds(std::size_t, int) { return 2000; }

TEST_F(HungSpeechDispatcherTest, WaitEndsByTheWatchdogAndTheVoiceStaysSilent) {
  QtVoiceOptions options;
  // Two separate limits: this one is for creating the engine, the watchdog is for an utterance.
  // The first is generous because the server still answers at this point.
  options.engine.startTimeoutMs = 30000;
  options.timing.watchdogMs = &TwoSeconds;
  std::unique_ptr<QtVoice> voice = MakeQtVoice(options);
  ASSERT_TRUE(voice->Available()) << voice->SilentReason();
  QElapsedTimer t;
  t.start();
  voice->Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  // The lower bound shows that the voice really waited for the watchdog and did not give up at
  // once. It lies 100 ms under the 2 seconds to leave room for timer inaccuracy.
  EXPECT_GE(t.elapsed(), 1900);
  EXPECT_LT(t.elapsed(), 8000);
  EXPECT_FALSE(voice->Available());
  EXPECT_NE(voice->SilentReason().find("did not finish speaking"), std::string::npos)
      << voice->SilentReason();
  t.restart();
  voice->Speak("Speech Rate  0", SpeakMode::Wait);
  voice->Speak("Velmora Speech Edition Closing.", SpeakMode::Wait);
  // A silent voice waits for nothing, so two Wait calls together take next to no time.
  EXPECT_LT(t.elapsed(), 100);
  t.restart();
  voice.reset();  // ending the voice must not hang either
  EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(HungSpeechDispatcherTest, CreatingAnEngineOnAHungServerIsGivenUp) {
  // Hang the server with a first client.
  {
    QtVoiceOptions first;
    first.engine.startTimeoutMs = 30000;
    first.timing.watchdogMs = &TwoSeconds;
    std::unique_ptr<QtVoice> voice = MakeQtVoice(first);
    ASSERT_TRUE(voice->Available()) << voice->SilentReason();
    voice->Speak("Nobody hears this.", SpeakMode::Wait);
    // The voice goes at the end of this block, but the server stays stuck, which is the state the
    // second voice needs.
    ASSERT_FALSE(voice->Available());
  }
  QtVoiceOptions second;
  second.engine.startTimeoutMs = 4000;
  QElapsedTimer t;
  t.start();
  std::unique_ptr<QtVoice> voice = MakeQtVoice(second);
  EXPECT_LT(t.elapsed(), 8000);
  EXPECT_FALSE(voice->Available());
  // The 4 seconds in the message come from the 4000 ms set above. The voice object exists even
  // though no engine could be made, and it carries the reason.
  EXPECT_NE(voice->SilentReason().find("did not answer within 4 seconds"), std::string::npos)
      << voice->SilentReason();
  t.restart();
  voice->Speak("still nothing", SpeakMode::Wait);
  EXPECT_LT(t.elapsed(), 100);
}

}  // namespace
}  // namespace velmora
