// SPDX-License-Identifier: GPL-3.0-or-later
// The typed-number readers fed any text: ReadNumber, IsNumberText, ParseNumber, ParseLatitude,
// ParseLongitude. Invariants: no reading is NaN; blanks, tabs and line feeds anywhere change
// nothing; a whole number text reads as the C library reads it; ParseNumber only turns commas
// into points; the parsers trim the caller's text, return a finite single or -999, keep a
// D:M or D:M:S result inside -90..90 (latitude) or 0..360 (longitude), and read their own
// output again to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "fuzz_support.h"

using namespace velmora;
using velmora::fuzz::Visible;

namespace {

bool Skippable(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (!Skippable(c)) out += c;
  }
  return out;
}

// Same double, with -0 and +0 alike and infinities by sign.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

void CheckReadNumber(const std::string& s) {
  const double v = ReadNumber(s);
  FUZZ_CHECK(!std::isnan(v), Visible(s));
  const std::string packed = WithoutBlanks(s);
  FUZZ_CHECK(Same(ReadNumber(packed), v),
             Visible(s) + " reads " + Num(v) + ", without blanks " + Num(ReadNumber(packed)));
  const bool whole = IsNumberText(s);
  FUZZ_CHECK(whole == IsNumberText(packed), Visible(s));
  if (whole) {
    // The whole text is one number: the C library reads it the same (D exponents as E).
    std::string c = packed;
    for (char& ch : c) {
      if (ch == 'd' || ch == 'D') ch = 'e';
    }
    // strtod reads hexadecimal and "inf"/"nan" words; none of those is a number text here.
    FUZZ_CHECK(c.find_first_of("xXnN") == std::string::npos, Visible(s));
    char* end = nullptr;
    const double ref = std::strtod(c.c_str(), &end);
    FUZZ_CHECK(end == c.c_str() + c.size(), Visible(s) + " is a number text, strtod stops early");
    FUZZ_CHECK(Same(ref, v), Visible(s) + " reads " + Num(v) + ", strtod " + Num(ref));
  }
}

void CheckParseNumber(const std::string& s) {
  std::string t = s;
  const double v = ParseNumber(t);
  FUZZ_CHECK(!std::isnan(v), Visible(s));
  FUZZ_CHECK(t.size() == s.size(), Visible(s) + " became " + Visible(t));
  for (size_t i = 0; i < s.size(); ++i) {
    FUZZ_CHECK(t[i] == (s[i] == ',' ? '.' : s[i]), Visible(s) + " became " + Visible(t));
  }
  FUZZ_CHECK(Same(v, ReadNumber(t)), Visible(s));
}

bool Trimmed(const std::string& t) {
  return t.empty() || (t.front() != ' ' && t.back() != ' ');
}

void CheckLatitude(const std::string& s) {
  std::string t = s;
  const float v = ParseLatitude(t);
  FUZZ_CHECK(std::isfinite(v), Visible(s));
  FUZZ_CHECK(Trimmed(t), Visible(s) + " left " + Visible(t));
  FUZZ_CHECK(t.size() <= s.size(), Visible(s));
  const bool dm = t.find(':') != std::string::npos;
  if (dm) {
    FUZZ_CHECK(v == kParseOutOfRange || (v >= -90.0f && v <= 90.0f),
               Visible(s) + " gives " + Num(v));
  }
  // The parser's own text of the value, and the same text parsed again.
  std::string again = t;
  const float w = ParseLatitude(again);
  FUZZ_CHECK(w == v, Visible(s) + " gives " + Num(v) + ", its trimmed text " + Num(w));
  if (dm && v != kParseOutOfRange) {
    std::string text = FormatLatitude(v);
    const float r = ParseLatitude(text);
    // The text is rounded to a tenth of an arc second: 1/36000 degree, plus single rounding.
    FUZZ_CHECK(r != kParseOutOfRange && std::fabs(r - v) <= 1.0 / 36000 + 1e-5,
               Visible(s) + " gives " + Num(v) + ", written " + FormatLatitude(v) + " reads " +
                   Num(r));
  }
}

void CheckLongitude(const std::string& s) {
  std::string t = s;
  const float v = ParseLongitude(t);
  FUZZ_CHECK(std::isfinite(v), Visible(s));
  // The caller's text: trimmed, then a leading "-" and after it a "+" taken off.
  std::string expected = Trim(s);
  if (!expected.empty() && expected[0] == '-') expected.erase(0, 1);
  if (!expected.empty() && expected[0] == '+') expected.erase(0, 1);
  FUZZ_CHECK(t == expected, Visible(s) + " left " + Visible(t));
  if (t.find(':') != std::string::npos) {
    FUZZ_CHECK(v == kParseOutOfRange || (v >= 0.0f && v <= 360.0f),
               Visible(s) + " gives " + Num(v));
    if (v != kParseOutOfRange) {
      std::string text = FormatLongitude(v);
      const float r = ParseLongitude(text);
      const double diff = std::fabs(static_cast<double>(r) - v);
      // 360 is written as 0:00:00.0.
      FUZZ_CHECK(r != kParseOutOfRange && (diff <= 1.0 / 36000 + 1e-4 || std::fabs(diff - 360) <= 1e-4),
                 Visible(s) + " gives " + Num(v) + ", written " + FormatLongitude(v) +
                     " reads " + Num(r));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;  // typed entries are short; longer texts only take longer
  const std::string s(reinterpret_cast<const char*>(data), size);
  CheckReadNumber(s);
  CheckParseNumber(s);
  CheckLatitude(s);
  CheckLongitude(s);
  // The text formats of whatever number the text holds never fail on a finite value.
  const double v = ReadNumber(s);
  if (std::isfinite(v)) {
    FUZZ_CHECK(!StrNumber(v).empty(), Num(v));
    FUZZ_CHECK(!FormatHourMin(v).empty() && !FormatDegMin(v).empty(), Num(v));
    (void)FormatLatitude(v);
    (void)FormatLongitude(v);
    (void)FormatMinuteOfDay(v);
    (void)FormatNumber(v, "000.00");
  }
  return 0;
}
