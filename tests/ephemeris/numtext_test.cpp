// SPDX-License-Identifier: GPL-3.0-or-later
// The number-to-text form, the lenient reading and the number masks.
#include "ephemeris/numtext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Pins exact text for numbers going out and exact values for text coming in. Four of the tests
// walk a table and stream the input into the failure message, so a broken row names itself while
// the remaining rows still run. The string forms are compared character by character, so a blank
// or a sign counts as much as a digit.
TEST(StrNumber, LeadingBlankMinusAndNoZeroBeforeThePoint) {
  struct Row {
    double x;
    const char* text;
  };
  // 0.1 + 0.2 is held as 0.30000000000000004 and must still print as .3, so the last digits of a
  // double are rounded away. The fourteen digits of 123456789012.25 must survive that rounding.
  const Row rows[] = {{40.5, " 40.5"}, {-3, "-3"},   {0.5, " .5"},     {-0.5, "-.5"},
                      {0, " 0"},       {2.5, " 2.5"}, {1e20, " 1E+20"}, {123456789012.25, " 123456789012.25"},
                      {0.1 + 0.2, " .3"}, {-1e-20, "-1E-20"}};
  for (const Row& r : rows) EXPECT_EQ(StrNumber(r.x), r.text) << r.x;
  EXPECT_EQ(StrNumber(NAN), "");
}

TEST(StrSingle, SevenSignificantDigits) {
  struct Row {
    float x;
    const char* text;
  };
  // 12345678 has eight digits, one too many, so it turns to exponent form with the seventh digit
  // rounded up. Negative zero loses its sign and gets the blank.
  const Row rows[] = {{40.5f, " 40.5"},       {40.51666641f, " 40.51667"}, {-5.5f, "-5.5"},
                      {10.0f, " 10"},         {0.1f, " .1"},               {12345678.0f, " 1.234568E+07"},
                      {-0.0f, " 0"}};
  for (const Row& r : rows) EXPECT_EQ(StrSingle(r.x), r.text) << r.x;
  // Unlike StrSingle, the plain form puts no blank before a positive number.
  EXPECT_EQ(PlainSingle(-5.5f), "-5.5");
  EXPECT_EQ(PlainSingle(10.0f), "10");
}

TEST(ReadNumber, LongestLeadingNumber) {
  struct Row {
    const char* s;
    double value;
  };
  // Blanks are skipped even inside a number, so "1 2" is 12 and "- 8" is -8. D works as an
  // exponent letter, a comma ends the number, and an exponent without digits is dropped.
  const Row rows[] = {{" 40.5", 40.5}, {"-3", -3},    {" .5", 0.5},    {"5:30", 5},
                      {"True", 0},     {"", 0},       {"1 2", 12},     {"\t7\n", 7},
                      {"1e3x", 1000},  {"2D2", 200},  {"+4", 4},       {"12,5", 12},
                      {"- 8", -8},     {".", 0},      {"1e", 1},       {"abc12", 0}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(ReadNumber(r.s), r.value) << r.s;
  EXPECT_TRUE(std::isinf(ReadNumber("1e999")));
  // This exponent is itself too large for a 64-bit integer, so reading its digits must not wrap
  // round.
  EXPECT_TRUE(std::isinf(ReadNumber("1e99999999999999999999")));
  EXPECT_TRUE(IsNumberText(" -4.5 "));
  EXPECT_FALSE(IsNumberText("4.5x"));
  EXPECT_FALSE(IsNumberText(""));
}

TEST(FormatNumber, Masks) {
  struct Row {
    double x;
    const char* mask;
    int significant;
    const char* text;
  };
  // Halves round away from zero: 0.25 gives 0.3. The significant digits are applied before the
  // mask: 184.495f is really 184.494995, which seven digits make 184.4950 and the mask then
  // 184.50. A value rounded to zero keeps its minus.
  const Row rows[] = {
      {-2.46, "00.0", 15, "-02.5"},  {0.04, "00.0", 15, "00.0"},   {11.96, "00.0", 15, "12.0"},
      {359.6, "000", 15, "360"},     {-5.3, "00", 15, "-05"},      {-5.26, "00.0", 15, "-05.3"},
      {0.25, "0.0", 15, "0.3"},      {0, "##", 15, ""},            {0, "#0", 15, "0"},
      {1, "##", 15, "1"},            {7, "00", 15, "07"},          {184.495f, "000.00", 7, "184.50"},
      {5.123, "000.0", 15, "005.1"}, {99.96, "00.0", 15, "100.0"}, {-0.04, "00.0", 15, "-00.0"},
      {2006, "0000", 15, "2006"},    {1e20, "00", 15, "100000000000000000000"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FormatNumber(r.x, r.mask, r.significant), r.text) << r.x << " " << r.mask;
  }
  EXPECT_EQ(FormatNumber(INFINITY, "00"), "");
}

TEST(Trim, SpacesOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace velmora
