// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in texts: the number-to-text form, the lenient number reading and number masks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Number-to-text form of a double: one leading blank when not negative, "-" when negative,
// "." as decimal point, no zero before it, up to 15 significant digits
// (40.5 -> " 40.5", -3 -> "-3", 0.5 -> " .5", 1e20 -> " 1E+20"). Non-finite values give "".
std::string StrNumber(double x);
// The same for a single-precision value, written with up to seven significant digits.
std::string StrSingle(float x);
// The number-to-text form without its leading blank (the decimal text of a value).
std::string PlainNumber(double x);
std::string PlainSingle(float x);

// Lenient reading: blanks, tabs and line feeds anywhere are skipped; the longest leading
// decimal number (sign, digits, one ".", exponent E or D) is taken; text without one reads 0.
// A number too large for a double reads as +-infinity: callers range-check what they read.
double ReadNumber(std::string_view s);
// True when the whole text (blanks aside) is one decimal number.
bool IsNumberText(std::string_view s);

// Number masks: "0" a digit always written, "#" a digit written only when significant,
// "." the decimal point (for example "00", "000.0", "00.0", "000.00", "#0", "##").
// Rounding is half away from zero on the value's decimal form with `significant` digits
// (15 for a double, 7 for a single); a negative value keeps its "-" (-0.04 -> "-00.0").
// Non-finite values give "".
std::string FormatNumber(double x, std::string_view mask, int significant = 15);
inline std::string FormatSingle(float x, std::string_view mask) {
  return FormatNumber(static_cast<double>(x), mask, 7);
}

// Text without leading and trailing blanks (spaces only, as the desktop's Trim).
std::string Trim(std::string_view s);

// The characters of a UTF-8 text, each as its own text (a byte that does not start a valid
// sequence counts as one character).
std::vector<std::string> Utf8Characters(std::string_view s);
// Number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view s);
// Capitals of the ASCII letters a to z; every other byte stays as it is, whatever the locale
// (so command words and keys compare alike in every language, "i" included).
std::string ToUpper(std::string_view s);
// The text without any of the characters in `chars`.
std::string WithoutChars(std::string_view s, std::string_view chars);

}  // namespace velmora
