// SPDX-License-Identifier: GPL-3.0-or-later
// The help read line by line: what each step says and returns, where the next line is, blank
// lines passed over in silence, a stop taken between two lines, and the index after the last
// line. The expected lines and indexes are those the console's F1 read and left for the same
// help texts.
#include "session/help_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/interpreter.h"
#include "tests/support/scripted_pending_events.h"

namespace velmora {
namespace {

class HeardSpeaker : public Speaker {
 public:
  void Speak(const std::string& text) override { heard.push_back(text); }
  void SpeakInBackground(const std::string& text) override { heard.push_back("bg:" + text); }
  void SpeakReply(std::string& text) override { heard.push_back("reply:" + text); }
  void SpeakDay(DateTime, const EventTable&) override { heard.push_back("day"); }
  std::vector<std::string> heard;
};

// A help file "One.", "Two.", a blank line and "Three." as loaded, with its two empty lines.
const std::vector<std::string> kLines = {"One.", "Two.", "   ", "Three.", "", ""};

TEST(HelpReader, AReadingFromTheFirstLineToTheEnd) {
  HelpReader help;
  help.Lines = kLines;
  HeardSpeaker speaker;
  ScriptedPendingEvents pending;
  bool stop = false;
  std::vector<bool> results;
  std::vector<int> indexes;
  results.push_back(help.Step(0, stop, speaker, pending));
  indexes.push_back(help.Index);
  while (results.back()) {
    results.push_back(help.Step(std::nullopt, stop, speaker, pending));
    indexes.push_back(help.Index);
  }
  EXPECT_EQ(speaker.heard, (std::vector<std::string>{"One.", "Two.", "Three."}));
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 5, 1}));
  // Pending events ran once a line, blank ones included.
  EXPECT_EQ(pending.calls, 6);
  // The next step without a new run goes on from line 1.
  speaker.heard.clear();
  EXPECT_TRUE(help.Step(std::nullopt, stop, speaker, pending));
  EXPECT_EQ(speaker.heard, std::vector<std::string>{"Two."});
}

TEST(HelpReader, OneStep) {
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    int index;
    std::optional<int> newRun;
    bool stop;
    bool result;
    std::vector<std::string> heard;
    int indexAfter;
    bool stopAfter;
    int pendingRuns;
  } rows[] = {
      {"a line", kLines, 0, std::nullopt, false, true, {"One."}, 1, false, 1},
      {"a new run starts where it says", kLines, 3, 1, false, true, {"Two."}, 2, false, 1},
      {"a blank line is passed over in silence", kLines, 2, std::nullopt, false, true, {}, 3,
       false, 1},
      {"the last line: back to line 1", kLines, 5, std::nullopt, false, false, {}, 1, false, 1},
      {"an index out of the lines says nothing", kLines, -3, std::nullopt, false, true, {}, -2,
       false, 1},
      {"a stop is taken and cleared", kLines, 2, std::nullopt, true, false, {}, 2, false, 0},
      {"a stop at a new run keeps the new index", kLines, 4, 0, true, false, {}, 0, false, 0},
      {"nothing to read", {"Only."}, 0, std::nullopt, true, false, {}, 0, true, 0},
      {"no lines", {}, 0, 0, false, false, {}, 0, false, 0},
      {"a missing file's empty lines", std::vector<std::string>(1001), 1000, std::nullopt, false,
       false, {}, 1, false, 1},
  };
  for (const Row& r : rows) {
    HelpReader help;
    help.Lines = r.lines;
    help.Index = r.index;
    HeardSpeaker speaker;
    ScriptedPendingEvents pending;
    bool stop = r.stop;
    EXPECT_EQ(help.Step(r.newRun, stop, speaker, pending), r.result) << r.what;
    EXPECT_EQ(speaker.heard, r.heard) << r.what;
    EXPECT_EQ(help.Index, r.indexAfter) << r.what;
    EXPECT_EQ(stop, r.stopAfter) << r.what;
    EXPECT_EQ(pending.calls, r.pendingRuns) << r.what;
  }
}

TEST(HelpReader, AStopSetWhileALineIsSaidEndsTheReadingAtTheNextStep) {
  HelpReader help;
  help.Lines = kLines;
  HeardSpeaker speaker;
  ScriptedPendingEvents pending;
  bool stop = false;
  pending.onRun = [&](int) {
    if (speaker.heard.size() == 2) stop = true;  // Escape while "Two." is said
  };
  bool more = help.Step(0, stop, speaker, pending);
  while (more) more = help.Step(std::nullopt, stop, speaker, pending);
  EXPECT_EQ(speaker.heard, (std::vector<std::string>{"One.", "Two."}));
  EXPECT_FALSE(stop);
  EXPECT_EQ(help.Index, 2);
}

}  // namespace
}  // namespace velmora
