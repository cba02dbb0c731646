// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Tables of inputs and expected results pin down the text and number rules of speech output: marks
// turned into words, blank text, the rate scale, the watchdog's time budget, and which voices are
// offered and how they are described. The tests call free functions and share no state, so they
// can run in any order. One budget test ties the budget to measured speaking times, the other
// checks how it changes with length and rate.
TEST(PunctuationAsWords, RewritesEachMarkIntoItsWord) {
  struct Row {
    std::string in, want;
  };
  // The rows fix the spacing too: a mark's word is set off by one blank, runs of blanks, tabs and
  // line ends shrink to one, and none is left at either end. Bytes above 127 pass unchanged, so
  // the UTF-8 dash in the last row gets no word.
  const std::vector<Row> rows = {
      {"1.0.1", "1 period 0 period 1"},
      {"12:34", "12 colon 34"},
      {"Hello, world.", "Hello comma world period"},
      {"-75:10:05 W", "minus 75 colon 10 colon 05 W"},
      {"LAT 40.5", "LAT 40 period 5"},
      {"a;b!c?", "a semicolon b exclamation mark c question mark"},
      {"(x) [y] {z}", "left parenthesis x right parenthesis left bracket y right bracket "
                      "left brace z right brace"},
      {"it's \"so\"", "it apostrophe s quote so quote"},
      {"1+1=2", "1 plus 1 equals 2"},
      {"a/b\\c|d", "a slash b backslash c vertical bar d"},
      {"x@y #3 $5 50% 2^3 a&b a_b ~ `", "x at y number sign 3 dollar 5 50 percent 2 caret 3 "
                                         "a ampersand b a underscore b tilde grave accent"},
      {"<>*", "less than greater than asterisk"},
      {".", "period"},
      {"..", "period period"},
      {"  spaced   out  ", "spaced out"},
      {"line\none\r\ntwo\tend", "line one two end"},
      {"no marks", "no marks"},
      {"", ""},
      {" ", ""},
      {"Caf\xC3\xA9 \xE2\x80\x94 ok.", "Caf\xC3\xA9 \xE2\x80\x94 ok period"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PunctuationAsWords(r.in), r.want) << "input: \"" << r.in << "\"";
  }
}

TEST(PunctuationAsWords, EveryAsciiPunctuationMarkHasAWordAndNothingElseHasOne) {
  std::set<std::string> words;
  for (int c = 0; c < 128; ++c) {
    const char* word = PunctuationWord(static_cast<char>(c));
    if (std::ispunct(c)) {
      // Fatal, because the next check builds a std::string from word, which is undefined for a
      // null pointer.
      ASSERT_NE(word, nullptr) << "character " << c << " '" << static_cast<char>(c) << "'";
      // A word spoken for a mark must not itself contain marks (it would be rewritten again).
      EXPECT_EQ(PunctuationAsWords(word), word) << "character " << static_cast<char>(c);
      words.insert(word);
    } else {
      EXPECT_EQ(word, nullptr) << "character " << c;
    }
  }
  // ASCII has 32 punctuation marks and a set keeps equal words once, so a shared word would make
  // it smaller.
  EXPECT_EQ(words.size(), 32u) << "two marks share a word";
}

TEST(IsBlankText, OnlyBlanksTabsAndLineEnds) {
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(" \t\r\n "));
  EXPECT_FALSE(IsBlankText(" . "));
  EXPECT_FALSE(IsBlankText("a"));
  EXPECT_FALSE(IsBlankText("\xC2\xA0"));  // a no-break space is handed to the engine
}

TEST(RateScale, MapsMinusTenToTenOntoMinusOneToOne) {
  struct Row {
    int rate;
    double engine;
  };
  const std::vector<Row> rows = {{-10, -1.0}, {-5, -0.5}, {-1, -0.1}, {0, 0.0},
                                 {3, 0.3},    {10, 1.0},  {11, 1.0},  {-25, -1.0}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(EngineRate(r.rate), r.engine) << "rate " << r.rate;
  }
  for (int rate = -10; rate <= 10; ++rate) {
    EXPECT_EQ(VoiceRate(EngineRate(rate)), rate) << "round trip of " << rate;
  }
  // The nearest step wins: 0.26 is 2.6 steps and gives 3, -0.74 is -7.4 steps and gives -7, where
  // rounding down would give -8.
  EXPECT_EQ(VoiceRate(0.26), 3);
  EXPECT_EQ(VoiceRate(-0.74), -7);
  EXPECT_EQ(VoiceRate(2.0), 10);
  EXPECT_EQ(VoiceRate(-3.0), -10);
  // NaN fails every ordered comparison, so a clamp alone could let it through to an undefined
  // conversion to int.
  EXPECT_EQ(VoiceRate(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(ClampRate(-11), -10);
  EXPECT_EQ(ClampRate(7), 7);
}

// Speaking times measured with speech-dispatcher and espeak-ng into a PulseAudio null sink:
// the greeting "Welcome to Velmora Speech Edition. For Help Press F1." (54 characters).
TEST(WatchdogMs, LeavesAtLeastTwiceTheMeasuredSpeakingTime) {
  struct Row {
    int rate;
    int measuredMs;
  };
  const std::vector<Row> rows = {{0, 4059}, {-10, 8557}, {10, 1282}};
  for (const Row& r : rows) {
    // At rate 0 the budget must lie between 2 * 4059 = 8118 ms and 3000 + 4 * 4059 = 19236 ms.
    const int budget = WatchdogMs(54, r.rate);
    EXPECT_GE(budget, 2 * r.measuredMs) << "rate " << r.rate << ": budget " << budget;
    EXPECT_LE(budget, 3000 + 4 * r.measuredMs) << "rate " << r.rate << ": budget " << budget
                                               << " would keep a dead voice waited for";
  }
}

TEST(WatchdogMs, GrowsWithLengthAndWithSlowerRates) {
  EXPECT_GE(WatchdogMs(0, 10), 3000);
  for (int rate = -10; rate < 10; ++rate) {
    EXPECT_GT(WatchdogMs(100, rate), WatchdogMs(100, rate + 1)) << "rate " << rate;
  }
  EXPECT_GT(WatchdogMs(1001, 0), WatchdogMs(1000, 0));
  EXPECT_GT(WatchdogMs(10000, 0), 10000 * 80);  // a 10,000-character line is not cut short
  // At 2^40 characters even one millisecond each is more than a 32-bit int holds, so the result
  // has to be limited before it is returned.
  EXPECT_GT(WatchdogMs(std::size_t{1} << 40, -10), 0);  // no overflow
  EXPECT_EQ(WatchdogMs(100, -30), WatchdogMs(100, -10));
}

TEST(VoiceDescription, NameLanguageAndWhatIsKnown) {
  struct Row {
    VoiceInfo voice;
    std::string want;
  };
  // An empty field takes its separator with it: without a language there is no " - ", as in "Bob,
  // male".
  const std::vector<Row> rows = {
      {{"English (America)", "English (United States)", "", ""},
       "English (America) - English (United States)"},
      {{"Zira", "English (United States)", "female", "adult"},
       "Zira - English (United States), female, adult"},
      {{"Bob", "", "male", ""}, "Bob, male"},
      {{"Old", "German (Germany)", "", "senior"}, "Old - German (Germany), senior"},
  };
  for (const Row& r : rows) EXPECT_EQ(VoiceDescription(r.voice), r.want);
}

TEST(OfferedVoices, BaseVoicesOnlyUnlessAllAreVariants) {
  auto names = [](std::vector<std::string> n) {
    std::vector<VoiceInfo> v;
    for (auto& s : n) v.push_back({s, "", "", ""});
    return v;
  };
  // The result holds indices into the full list, not names, so the skipped "+" variants leave
  // gaps: 0, 2, 4.
  EXPECT_EQ(OfferedVoices(names({"English (Caribbean)", "English (Caribbean)+Adam",
                                 "English (America)", "English (America)+Annie",
                                 "English (America, New York City)"})),
            (std::vector<int>{0, 2, 4}));
  // With no base voice to fall back on, the variants themselves are offered rather than an empty
  // list.
  EXPECT_EQ(OfferedVoices(names({"a+x", "b+y"})), (std::vector<int>{0, 1}));
  EXPECT_EQ(OfferedVoices(names({})), (std::vector<int>{}));
}

}  // namespace
}  // namespace velmora
