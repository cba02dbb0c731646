// SPDX-License-Identifier: GPL-3.0-or-later
// The speech transcript where it cannot be written: a FIFO or a device at its name (refused at
// once, never waited on), and a disk that fills up (told once, through the voice, and the
// transcript stops).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fault_helpers.h"
#include "platform/transcript_voice.h"
#include "tests/support/recording_voice.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

TEST(TranscriptFaults, NoRegularFileAtTheNameIsRefusedAtOnce) {
  struct Row {
    const char* what;
    bool fifo;
    const char* device;
  } rows[] = {{"a FIFO", true, nullptr}, {"a link to /dev/full", false, "/dev/full"},
              {"a link to /dev/null", false, "/dev/null"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    testing::TempFolder folder;
    const std::string path = folder.File("speech.txt");
    if (r.fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink(r.device, path);
    }
    auto inner = std::make_unique<RecordingVoice>();
    RecordingVoice* heard = inner.get();
    TranscriptVoice voice(std::move(inner), path);
    EXPECT_FALSE(voice.IsOpen());
    EXPECT_EQ(voice.OpenProblem(), path + " is not a regular file");
    // The voice goes on.
    voice.Speak("Time Zone  0", SpeakMode::Wait);
    ASSERT_EQ(heard->heard.size(), 1u);
    EXPECT_EQ(heard->heard[0].text, "Time Zone  0");
  }
}

TEST(TranscriptFaults, AFullDiskIsToldOnceThroughTheVoice) {
  faults::TmpfsMount disk("size=4k");
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  const std::string path = disk.Path() + "/speech.txt";
  auto inner = std::make_unique<RecordingVoice>();
  RecordingVoice* heard = inner.get();
  TranscriptVoice voice(std::move(inner), path);
  ASSERT_TRUE(voice.IsOpen());
  const std::string line(1000, 'x');
  for (int i = 0; i < 12; ++i) voice.Speak(line, SpeakMode::Background);
  EXPECT_TRUE(voice.WriteFailed());
  const std::string notice = "The speech transcript " + path +
                             " cannot be written (No space left on device); later lines are not "
                             "kept.";
  std::vector<std::string> notices;
  for (const auto& u : heard->heard) {
    if (u.text != line) notices.push_back(u.text);
  }
  EXPECT_EQ(notices, std::vector<std::string>{notice});
  // Every utterance still reached the voice.
  EXPECT_EQ(heard->heard.size(), 13u);
}

}  // namespace
}  // namespace velmora
