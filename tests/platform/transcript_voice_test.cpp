// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/transcript_voice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/recording_voice.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Checks a voice that writes each utterance as one line to a transcript file and hands the text to
// an inner voice. A test speaks through it, then compares the whole file, read back as raw bytes
// while the voice still exists, with the expected lines; a line must therefore have reached the
// file by the time Speak returns. The recording voice inside shows what was passed on. The
// optional probe returns the reason for silence, or empty text while the voice works, and the
// moments at which its answer changes decide where "silent" lines appear.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class TranscriptVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.Dir();
    path_ = dir_ / "speech.txt";
  }

  // A transcript over a recording voice; `recorder` points at the inner voice.
  std::unique_ptr<TranscriptVoice> Make(TranscriptVoice::SilenceProbe probe = {}) {
    auto inner = std::make_unique<RecordingVoice>();
    // Taken before the move, which leaves inner null. The transcript voice owns the object from
    // then on, so recorder_ may be used only while the voice returned here is alive.
    recorder_ = inner.get();
    return std::make_unique<TranscriptVoice>(std::move(inner), path_.string(), std::move(probe));
  }

  testing::TempFolder folder_{"transcript"};
  fs::path dir_, path_;
  RecordingVoice* recorder_ = nullptr;
};

TEST_F(TranscriptVoiceTest, OneLinePerUtteranceWithModeAndExactText) {
  auto voice = Make();
  ASSERT_TRUE(voice->IsOpen());
  voice->Speak("Welcome to Velmora Speech Edition. For Help Press F1.", SpeakMode::Wait);
  voice->Speak("Speech Rate  0", SpeakMode::Background);
  voice->Speak("1", SpeakMode::Punctuation);
  voice->Speak("", SpeakMode::Wait);
  // The tab inside the text is written as it is, so only the first tab of a line separates the
  // mode from the text.
  voice->Speak("  two  blanks\tand a tab ", SpeakMode::Wait);
  EXPECT_EQ(ReadAll(path_),
            "wait\tWelcome to Velmora Speech Edition. For Help Press F1.\n"
            "background\tSpeech Rate  0\n"
            "punctuation\t1\n"
            "wait\t\n"
            "wait\t  two  blanks\tand a tab \n");
  // The voice behind hears the texts as they were given.
  ASSERT_EQ(recorder_->heard.size(), 5u);
  EXPECT_EQ(recorder_->heard[1].text, "Speech Rate  0");
  EXPECT_EQ(recorder_->heard[1].mode, SpeakMode::Background);
  EXPECT_EQ(recorder_->heard[2].mode, SpeakMode::Punctuation);
}

TEST_F(TranscriptVoiceTest, LineBreaksAndBackslashesAreEscapedSoAnUtteranceStaysOneLine) {
  struct Row {
    std::string text, line;
  };
  // Backslashes are doubled so that the escapes stay unambiguous: a real line feed becomes \n,
  // while a backslash followed by the letter n becomes \\n. Without the doubling both would look
  // the same in the file.
  const std::vector<Row> rows = {
      {"a\nb", "wait\ta\\nb"},
      {"a\r\nb", "wait\ta\\r\\nb"},
      {"\r", "wait\t\\r"},
      {"C:\\new", "wait\tC:\\\\new"},
      {"\\n", "wait\t\\\\n"},
      {"Caf\xC3\xA9", "wait\tCaf\xC3\xA9"},
  };
  auto voice = Make();
  std::string want;
  for (const Row& r : rows) {
    EXPECT_EQ(TranscriptLine(SpeakMode::Wait, r.text), r.line);
    voice->Speak(r.text, SpeakMode::Wait);
    want += r.line + "\n";
  }
  EXPECT_EQ(ReadAll(path_), want);
  ASSERT_EQ(recorder_->heard.size(), rows.size());
  // Escaping is for the file alone; the inner voice still gets the real carriage return and line
  // feed.
  EXPECT_EQ(recorder_->heard[1].text, "a\r\nb");
}

TEST_F(TranscriptVoiceTest, EachLineIsInTheFileBeforeTheVoiceSpeaksIt) {
  // A voice whose Speak looks at the file: the line must be there already (a program that
  // hangs or dies while speaking still leaves it).
  struct Peeker : RecordingVoice {
    fs::path path;
    std::vector<std::string> seen;
    void Speak(const std::string& text, SpeakMode mode) override {
      // The file is read before the call is recorded, so seen[i] is what it held when utterance i
      // reached the inner voice.
      seen.push_back(ReadAll(path));
      RecordingVoice::Speak(text, mode);
    }
  };
  auto inner = std::make_unique<Peeker>();
  inner->path = path_;
  Peeker* peek = inner.get();
  TranscriptVoice voice(std::move(inner), path_.string());
  voice.Speak("first", SpeakMode::Wait);
  voice.Speak("second", SpeakMode::Background);
  ASSERT_EQ(peek->seen.size(), 2u);
  EXPECT_EQ(peek->seen[0], "wait\tfirst\n");
  EXPECT_EQ(peek->seen[1], "wait\tfirst\nbackground\tsecond\n");
}

TEST_F(TranscriptVoiceTest, AppendsToAnExistingTranscript) {
  { std::ofstream(path_, std::ios::binary) << "wait\tearlier run\n"; }
  auto voice = Make();
  voice->Speak("later run", SpeakMode::Wait);
  EXPECT_EQ(ReadAll(path_), "wait\tearlier run\nwait\tlater run\n");
}

TEST_F(TranscriptVoiceTest, SilentVoiceIsNotedOnceAtTheStart) {
  int asked = 0;
  auto voice = Make([&] {
    ++asked;
    return std::string("No speech engine: the program runs silently.");
  });
  voice->Speak("Welcome", SpeakMode::Wait);
  voice->Speak("Q", SpeakMode::Wait);
  EXPECT_EQ(ReadAll(path_),
            "silent\tNo speech engine: the program runs silently.\n"
            "wait\tWelcome\n"
            "wait\tQ\n");
  // Only a lower bound: the voice may ask as often as it likes, as long as an unchanged reason is
  // written once.
  EXPECT_GE(asked, 1);
}

TEST_F(TranscriptVoiceTest, AVoiceThatSpeaksAgainAndFallsSilentAgainIsNotedEachTime) {
  // A slow engine: taken for dead, then it answered, later it stopped answering again.
  std::string why = "The speech engine did not begin speaking within 45 seconds: the program "
                    "runs silently.";
  auto voice = Make([&] { return why; });
  voice->Speak("Welcome", SpeakMode::Wait);
  // An empty answer writes no line of its own but ends the silent spell, so the next reason is
  // noted again. It then appears once, before "JA", and "Q" adds nothing because the reason is
  // still the same.
  why.clear();
  voice->Speak("JE", SpeakMode::Wait);
  why = "The speech engine did not finish speaking within 4 seconds: the program runs silently.";
  voice->Speak("JA", SpeakMode::Wait);
  voice->Speak("Q", SpeakMode::Wait);
  EXPECT_EQ(ReadAll(path_),
            "silent\tThe speech engine did not begin speaking within 45 seconds: the program runs "
            "silently.\n"
            "wait\tWelcome\n"
            "wait\tJE\n"
            "silent\tThe speech engine did not finish speaking within 4 seconds: the program runs "
            "silently.\n"
            "wait\tJA\n"
            "wait\tQ\n");
}

TEST_F(TranscriptVoiceTest, VoiceThatDiesWhileSpeakingIsNotedAfterThatUtterance) {
  // The inner voice dies while it speaks "two" (its watchdog ran out).
  struct Dying : RecordingVoice {
    std::string why;
    void Speak(const std::string& text, SpeakMode mode) override {
      // The reason is set during the inner Speak, so a probe asked only beforehand would still
      // answer with empty text for "two". The note can follow that line directly only if the probe
      // is asked again once the inner Speak has returned.
      RecordingVoice::Speak(text, mode);
      if (text == "two") {
        why = "The speech engine did not finish speaking within 12 seconds: the program runs "
              "silently.";
      }
    }
  };
  auto inner = std::make_unique<Dying>();
  Dying* dying = inner.get();
  // The probe reads the inner voice through a raw pointer, which stays valid because the
  // transcript voice owns that object.
  TranscriptVoice voice(std::move(inner), path_.string(), [dying] { return dying->why; });
  voice.Speak("one", SpeakMode::Wait);
  voice.Speak("two", SpeakMode::Wait);
  voice.Speak("three", SpeakMode::Background);
  voice.Speak("four", SpeakMode::Wait);
  EXPECT_EQ(ReadAll(path_),
            "wait\tone\n"
            "wait\ttwo\n"
            "silent\tThe speech engine did not finish speaking within 12 seconds: the program "
            "runs silently.\n"
            "background\tthree\n"
            "wait\tfour\n");
}

TEST_F(TranscriptVoiceTest, VoiceThatDiesBetweenUtterancesIsNotedBeforeTheNextOne) {
  std::string why;
  auto voice = Make([&] { return why; });
  voice->Speak("reply", SpeakMode::Background);
  // The reason changes while no Speak call is running, so the next call has to ask the probe
  // before it writes its own line; otherwise the note would come after "next".
  why = "The speech engine failed: the program runs silently.";  // while it spoke the reply
  voice->Speak("next", SpeakMode::Wait);
  EXPECT_EQ(ReadAll(path_),
            "background\treply\n"
            "silent\tThe speech engine failed: the program runs silently.\n"
            "wait\tnext\n");
}

TEST_F(TranscriptVoiceTest, UnwritableFileStillPassesEverythingOn) {
  auto inner = std::make_unique<RecordingVoice>();
  inner->voices = {"A", "B"};
  RecordingVoice* rec = inner.get();
  // Opening a file does not create missing folders, so this path cannot be opened. The calls below
  // must reach the inner voice all the same.
  TranscriptVoice voice(std::move(inner), (dir_ / "no-such-dir" / "t.txt").string());
  EXPECT_FALSE(voice.IsOpen());
  voice.Speak("hello", SpeakMode::Wait);
  voice.SetRate(4);
  voice.Stop();
  EXPECT_TRUE(voice.SelectVoice(1));
  EXPECT_EQ(rec->Texts(), std::vector<std::string>{"hello"});
  EXPECT_EQ(voice.Rate(), 4);
  EXPECT_EQ(rec->stops, 1);
  EXPECT_EQ(voice.CurrentVoiceDescription(), "B");
  EXPECT_EQ(voice.VoiceDescriptions(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace velmora
