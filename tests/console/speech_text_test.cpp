// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/speech_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct TextRow {
  const char* in;
  const char* out;
};

TEST(SpeechText, RewriteCaptionTurnsLabelTextsIntoSentences) {
  const TextRow rows[] = {
      {"RA: 12:34", " Right Ascension  12 hours and 34 minutes."},
      {"Sun HA: -01:05", "Sun  hour angle  -1 hours and 5 minutes."},
      {"Jupiter DEC: -13:45", "Jupiter  Declination  -13 degrees and 45 minutes."},
      {"Jupiter AZ: 123.4", "Jupiter  azimuth  123.4"},
      {"Sun EL: -05.3", "Sun  elevation  -5.3"},
      {"CML:  123.45", " System three longitude   123.45"},
      {" LMST: 07:59:56", " Local Mean Sidereal Time  07:59:56"},
      // Texts without a rewritten tag keep their colons.
      {"Io Phase: 123.45", "Io Phase: 123.45"},
      {"Io SGC: 123.45", "Io SGC: 123.45"},
      // Padded numbers are spoken without their leading zeros.
      {"Io Phase: 079.30", "Io Phase: 79.30"},
      {"Jupiter AZ: 088.3", "Jupiter  azimuth  88.3"},
      {"Sun EL: -08.5", "Sun  elevation  -8.5"},
      {"CMIII:  12.5", "CMIII:  12.5"},
      {"Sun Rise: 05:12 Set: 19:01", "Sun Rise: 05:12 Set: 19:01"},
      {"Jupiter Possible Activity:     Io-B", "Jupiter Possible Activity:     Io-B"},
      // Replies containing "recognized" are spoken exactly as passed.
      {"RA: x not recognized.", "RA: x not recognized."},
      {"HA:12 not recognized. You are in Normal Mode.", "HA:12 not recognized. You are in Normal Mode."},
      {"", ""},
  };
  for (const TextRow& row : rows) {
    std::string t = row.in;
    RewriteCaption(t);
    EXPECT_EQ(t, row.out) << "input [" << row.in << "]";
  }
}

TEST(SpeechText, NumbersAreSpokenWithoutPadding) {
  const TextRow rows[] = {
      {"079.30", "79.30"},
      {"-08.5", "-8.5"},
      {"088.3", "88.3"},
      {"000.00", "0.00"},
      {"-00.0", "-0.0"},
      {"0", "0"},
      {"10", "10"},
      {"100.05", "100.05"},  // zeros inside or after the point stay
      {" .5", " .5"},
      {"04 hours and 05 minutes.", "4 hours and 5 minutes."},
      {"Io Phase: 007.00, azimuth 012.0", "Io Phase: 7.00, azimuth 12.0"},
      // Clock times and dates keep their two-digit parts.
      {"Rise: 05:12", "Rise: 05:12"},
      {" LMST: 07:59:56", " LMST: 07:59:56"},
      {"No storm predicted at 01/03/2027 05:21.", "No storm predicted at 01/03/2027 05:21."},
      // Digits joined to letters are names, not numbers.
      {"Io-02 S03 20270104JP.TXT", "Io-2 S03 20270104JP.TXT"},
      {"", ""},
  };
  for (const TextRow& row : rows) {
    EXPECT_EQ(UnpaddedNumbers(row.in), row.out) << "input [" << row.in << "]";
  }
}

TEST(SpeechText, CoordinatesAreSpokenWithCompassWords) {
  struct Row {
    bool latitude;
    double degrees;  // north or west positive
    const char* spoken;
  } rows[] = {
      {true, -31.95, "31 degrees 57 minutes South"},
      {true, 40.5, "40 degrees 30 minutes North"},
      {true, 29.6, "29 degrees 36 minutes North"},
      {true, 0.0, "0 degrees 0 minutes"},
      {true, -0.01, "0 degrees 0 minutes 36 seconds South"},
      {true, 10.0 + 5.25 / 3600, "10 degrees 0 minutes 5.3 seconds North"},
      {true, -89.999999, "90 degrees 0 minutes South"},  // rounds to the pole
      {false, -115.86, "115 degrees 51 minutes 36 seconds East"},
      {false, 75.0, "75 degrees 0 minutes West"},
      {false, 12.51, "12 degrees 30 minutes 36 seconds West"},
      {false, 0.0, "0 degrees 0 minutes"},
      {false, -180.0, "180 degrees 0 minutes East"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.latitude ? SpokenLatitude(r.degrees) : SpokenLongitude(r.degrees), r.spoken)
        << (r.latitude ? "latitude " : "longitude ") << r.degrees;
  }
}

TEST(SpeechText, CvtLngSpokenWritesDegreesMinutesSeconds) {
  const TextRow rows[] = {
      {"40", "40"},
      {"40:30", "40 degrees 30 minutes "},
      {"75:10:05 W", "75 degrees 10 minutes 05 W seconds "},
      {"40:30:00.0", "40 degrees 30 minutes 00.0 seconds "},
      {"-12:30", "-12 degrees 30 minutes "},
      {"1:2:3:4", "1 degrees 2 minutes 34 seconds "},
      {":", " degrees  minutes "},
      {"", ""},
  };
  for (const TextRow& row : rows) {
    std::string t = row.in;
    const std::string r = cvtLngSpoken(t);
    EXPECT_EQ(r, row.out) << "input [" << row.in << "]";
    EXPECT_EQ(t, row.out) << "the caller's text, input [" << row.in << "]";
  }
}

TEST(SpeechText, HelpLinesKeepSentencesOnly) {
  // A comment line, a two-character line and one sentence: only the sentence stays.
  EXPECT_EQ(HelpLinesFromText("\\\\ a comment\r\nab\r\nType T for the time.\r\n"),
            std::vector<std::string>{"Type T for the time."});
  // LF line ends, a last line without an end, a line of exactly three characters, a blank line.
  EXPECT_EQ(HelpLinesFromText("First line.\n\nabc\n\\ one backslash stays\nLast"),
            (std::vector<std::string>{"First line.", "abc", "\\ one backslash stays", "Last"}));
  // Length counts characters, not bytes: two accented letters are too short.
  EXPECT_EQ(HelpLinesFromText("\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\xC3\xA9\n"),
            std::vector<std::string>{"\xC3\xA9\xC3\xA9\xC3\xA9"});
}

TEST(SpeechText, Utf8CharactersSplitByCodePoint) {
  EXPECT_EQ(Utf8Characters("a\xC3\xA9\xE2\x82\xAC."),
            (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC", "."}));
  // A broken sequence gives its bytes one by one.
  EXPECT_EQ(Utf8Characters("\xC3x\xE2\x82"),
            (std::vector<std::string>{"\xC3", "x", "\xE2", "\x82"}));
  EXPECT_TRUE(Utf8Characters("").empty());
}

TEST(SpeechText, ReplaceAllReplacesEveryOccurrence) {
  std::string s = "a:b:c";
  ReplaceAll(s, ":", " and ");
  EXPECT_EQ(s, "a and b and c");
  s = "::";
  ReplaceAll(s, ":", "::");
  EXPECT_EQ(s, "::::");
}

}  // namespace
}  // namespace velmora
