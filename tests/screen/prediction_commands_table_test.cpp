// SPDX-License-Identifier: GPL-3.0-or-later
// Prediction mode's command table as the program holds it: every word is a command in any
// letter case, also where the C library's capitals are not those of ASCII; the value entries
// refuse what they cannot take; the prediction help file names every command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "screen_fixture.h"
#include "tests/console/command_rows.h"
#include "tests/console/turkish_locale.h"

namespace velmora::testing_screen {
namespace {

using testing_console::AsciiLower;
using testing_console::HelpNamesWord;
using testing_console::TurkishLocale;

// What a console just switched into prediction mode says to `typed`.
std::vector<std::string> FreshSay(const std::string& typed) {
  ScreenFixture s;
  s.f.Enter("P");
  std::vector<std::string> said = s.f.Say(typed);
  // Each fixture has a folder of its own: the replies that name it are compared without it.
  for (std::string& t : said) {
    for (size_t at; (at = t.find(s.f.folder.Path())) != std::string::npos;) {
      t.replace(at, s.f.folder.Path().size(), "<folder>");
    }
  }
  return said;
}

void ExpectEveryWordInSmallLetters() {
  for (const PredictionCommandRow& row : PredictionModeTable::Commands()) {
    for (std::string_view w : row.words) {
      if (w.empty()) continue;
      const std::string word(w);
      const std::vector<std::string> capitals = FreshSay(word);
      const std::vector<std::string> small = FreshSay(AsciiLower(word));
      EXPECT_EQ(small, capitals) << word;
      for (const std::string& t : small) {
        EXPECT_EQ(t.find("not recognized"), std::string::npos) << word << ": " << t;
      }
    }
  }
}

TEST(PredictionCommandTable, EveryWordIsACommandInSmallLetters) {
  ExpectEveryWordInSmallLetters();
}

TEST(PredictionCommandTable, EveryWordIsACommandInATurkishLocale) {
  TurkishLocale turkish;
  if (!turkish.Ready()) GTEST_SKIP() << "tr_TR.UTF-8 cannot be built here";
  ExpectEveryWordInSmallLetters();
  ScreenFixture s;
  s.f.Enter("P");
  EXPECT_EQ(s.f.Reply("i"), "'I' 'O' related storms only will be predicted.");
  EXPECT_TRUE(s.console().Box().SpeakIoOnly);
  EXPECT_EQ(s.f.Reply("ni"), "All storms will be predicted.");
  EXPECT_FALSE(s.console().Box().SpeakIoOnly);
}

TEST(PredictionCommandTable, ValueEntriesRefuseWhatTheyCannotTake) {
  struct Case {
    const char* command;
    const char* value;
    const char* reply;
  };
  const Case cases[] = {
      {"D", "1e999", "1E999 is out of range. Prediction duration is a number of days such as 3."},
      {"T", "1e300", "1E300 is not a date. Prediction start date is a date such as 12/25/2026."},
  };
  for (const Case& c : cases) {
    ScreenFixture s;
    s.f.Enter("P");
    s.f.Enter("D");
    s.f.Enter("4");
    s.f.Enter(c.command);
    s.f.voice.heard.clear();
    const Reply reply = s.console().Execute(c.value);
    EXPECT_EQ(reply, (Reply{c.reply, ReplyVoice::Background})) << c.command;
    ASSERT_EQ(s.f.voice.heard.size(), 1u) << c.command;
    EXPECT_EQ(s.f.voice.heard[0].text, c.reply) << c.command;
    EXPECT_EQ(s.f.voice.heard[0].mode, SpeakMode::Background) << c.command;
    // The duration and the start day are kept.
    EXPECT_EQ(s.console().Box().PredictDays, 4.0) << c.command;
    EXPECT_EQ(s.f.Reply("T"), "Prediction Start Date 03/15/2006") << c.command;
  }
}

TEST(PredictionCommandTable, TheHelpFileNamesEveryCommand) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/data/PredictHlp.txt", std::ios::binary);
  ASSERT_TRUE(in) << "data/PredictHlp.txt";
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string help = ss.str();
  for (const PredictionCommandRow& row : PredictionModeTable::Commands()) {
    for (std::string_view w : row.words) {
      if (!w.empty()) {
        EXPECT_TRUE(HelpNamesWord(help, w)) << w;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::testing_screen
