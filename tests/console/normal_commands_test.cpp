// SPDX-License-Identifier: GPL-3.0-or-later
// The normal mode's command table as the program holds it: every word of every row is a
// command in any letter case, also where the C library's capitals are not those of ASCII;
// every value entry refuses a value it cannot take, says so and changes nothing; the help file
// read by F1 names every command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "command_rows.h"
#include "console/normal_commands.h"
#include "console_fixture.h"
#include "turkish_locale.h"

namespace velmora::testing_console {
namespace {

// What a console that has just started says to `typed`.
std::vector<std::string> FreshSay(const std::string& typed) {
  Fixture f;
  f.voice.voices = {"English", "German"};
  f.voice.current = 0;
  f.Load();
  SetKnownLabels(f.console());
  return f.Say(typed);
}

// Every word of every answered row, typed in small letters, says what it says in capitals,
// and none is taken for an unknown command.
void ExpectEveryWordInSmallLetters() {
  for (const NormalCommandRow& row : NormalCommands()) {
    if (row.voice == ReplyVoice::None) continue;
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

TEST(NormalCommandTable, EveryWordIsACommandInSmallLetters) { ExpectEveryWordInSmallLetters(); }

TEST(NormalCommandTable, EveryWordIsACommandInATurkishLocale) {
  TurkishLocale turkish;
  if (!turkish.Ready()) GTEST_SKIP() << "tr_TR.UTF-8 cannot be built here";
  ExpectEveryWordInSmallLetters();
  // The words a Turkish user's capitals get wrong, with what they must say.
  Fixture f;
  f.Load();
  SetKnownLabels(f.console());
  EXPECT_EQ(f.Reply("ji"), "Io Phase: 123.45");
  EXPECT_EQ(f.Reply("j"), "Jupiter Menu");
  EXPECT_EQ(f.Reply("i"), "Io Phase: 123.45");
  EXPECT_EQ(f.Reply("fix"), "Fixed Time Mode.  Current Time 06/01/2006 12:00:00 GMT");
  EXPECT_EQ(f.Reply("realtime"), "Real Time Mode.  Current Time 06/01/2006 12:00:00 GMT");
}

TEST(NormalCommandTable, QuitIsTheOneRowThatSaysNothing) {
  Fixture f;
  f.Load();
  f.console().CommandText = "q";
  const Reply reply = f.console().Execute("q");
  EXPECT_EQ(reply, (Reply{"", ReplyVoice::None}));
  EXPECT_TRUE(f.console().Unloaded());
  // Only the closing sentence is heard.
  EXPECT_EQ(f.voice.Texts(), std::vector<std::string>{"Velmora Speech Edition Closing."});
}

TEST(NormalCommandTable, ExecuteReturnsTheReplyAsItIsSpoken) {
  struct Case {
    const char* before;  // typed first ("" for none)
    const char* typed;
    Reply reply;
    SpeakMode mode;
  };
  const Case cases[] = {
      {"", "jra", {"Jupiter  Right Ascension  12 hours and 34 minutes.", ReplyVoice::Caption},
       SpeakMode::Wait},
      {"", " What? ", {" What?  not recognized. You are in Normal Mode. Type HELP or press F1 for help.",
        ReplyVoice::Caption},
       SpeakMode::Wait},
      {"LAT", "95", {"95 is out of range. Latitude is from -90 to 90 degrees.",
                     ReplyVoice::Background}, SpeakMode::Background},
      {"LAT", "40:30", {"Latitude changed to 40 degrees 30 minutes North", ReplyVoice::Background},
       SpeakMode::Background},
      {"J", "5", {"5 not recognized.", ReplyVoice::Background}, SpeakMode::Background},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Load();
    SetKnownLabels(f.console());
    if (*c.before != '\0') f.Enter(c.before);
    f.voice.heard.clear();
    f.console().CommandText = "left over";
    EXPECT_EQ(f.console().Execute(c.typed), c.reply) << c.typed;
    ASSERT_EQ(f.voice.heard.size(), 1u) << c.typed;
    EXPECT_EQ(f.voice.heard[0].text, c.reply.text) << c.typed;
    EXPECT_EQ(f.voice.heard[0].mode, c.mode) << c.typed;
    EXPECT_EQ(f.console().CommandText, "") << c.typed;
  }
}

TEST(NormalCommandTable, EveryValueEntryRefusesWhatItCannotTakeAndSaysSo) {
  for (const NormalCommandRow& row : NormalCommands()) {
    if (row.value.apply == nullptr) continue;
    std::string firstReply;
    for (std::string_view w : row.words) {
      if (w.empty()) continue;
      const std::string word(w);
      Fixture f;
      f.voice.voices = {"English", "German"};
      f.voice.current = 1;
      f.voice.rate = 3;
      f.Load();
      Session& p = f.program->session;
      ConsoleModel& c = f.console();
      f.Enter(word);
      f.backend.writes.clear();
      const double lat = p.Observing.Site.Latitude, lng = p.Observing.Site.Longitude, tz = p.Observing.Site.TZOffset;
      const double delay = c.Announcements().Delay;
      const DateTime moment = p.Observing.engine.sky.Moment;
      f.voice.heard.clear();
      const Reply reply = c.Execute("1e999");
      ASSERT_EQ(f.voice.heard.size(), 1u) << word;
      EXPECT_EQ(f.voice.heard[0].text, reply.text) << word;
      EXPECT_EQ(f.voice.heard[0].mode, SpeakMode::Background) << word;
      EXPECT_EQ(reply.voice, ReplyVoice::Background) << word;
      // The value read back, then what is accepted: more than the bare value.
      EXPECT_EQ(reply.text.rfind("1E999 ", 0), 0u) << word << ": " << reply.text;
      EXPECT_GT(reply.text.size(), std::string("1E999 is out of range. ").size()) << word;
      EXPECT_NE(reply.text, "1E999 not recognized.") << word;
      if (firstReply.empty()) firstReply = reply.text;
      EXPECT_EQ(reply.text, firstReply) << word << ": the words of one row say the same";
      // Nothing changed, nothing was stored.
      EXPECT_TRUE(f.backend.writes.empty()) << word;
      EXPECT_EQ(p.Observing.Site.Latitude, lat) << word;
      EXPECT_EQ(p.Observing.Site.Longitude, lng) << word;
      EXPECT_EQ(p.Observing.Site.TZOffset, tz) << word;
      EXPECT_EQ(c.Announcements().Delay, delay) << word;
      EXPECT_EQ(f.voice.current, 1) << word;
      EXPECT_EQ(f.voice.rate, 3) << word;
      EXPECT_EQ(p.Observing.engine.sky.Moment, moment) << word;
      EXPECT_EQ(c.Box().LastCommand, "") << word;
    }
  }
}

TEST(NormalCommandTable, TheHelpFileNamesEveryCommand) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/data/SpkHlp.txt", std::ios::binary);
  ASSERT_TRUE(in) << "data/SpkHlp.txt";
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string help = ss.str();
  for (const NormalCommandRow& row : NormalCommands()) {
    for (std::string_view w : row.words) {
      if (!w.empty()) {
        EXPECT_TRUE(HelpNamesWord(help, w)) << w;
      }
    }
  }
}

TEST(NormalCommandTable, HelpWordsAreWholeWordsOrSpelled) {
  struct Case {
    const char* help;
    const char* word;
    bool named;
  };
  const Case cases[] = {
      {"J H A or J H, hour angle.", "JHA", true},
      {"J H A or J H, hour angle.", "JH", true},
      {"J star speaks everything.", "J*", true},
      {"F T, FIX or FIXED stops the clock.", "FIXED", true},
      {"FIXED stops the clock.", "FIX", false},
      {"Type TZ.", "T", false},
      {"T Z tells the zone.", "TZ", true},
      {"the MODE", "MODE", true},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpNamesWord(c.help, c.word), c.named) << c.word;
}

}  // namespace
}  // namespace velmora::testing_console
