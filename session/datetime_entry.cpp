// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/datetime_entry.h"

#include <cctype>

namespace velmora {
namespace {

// A small cursor over the typed text.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}

  bool AtEnd() const { return i_ >= s_.size(); }
  size_t Pos() const { return i_; }
  // Callers save Pos() before trying a form and pass it back here when that form does not match,
  // so the next form reads the same text.
  void Reset(size_t pos) { i_ = pos; }

  // Skips blanks; returns how many were skipped.
  size_t SkipBlanks() {
    const size_t start = i_;
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    return i_ - start;
  }

  bool Take(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  // Reads minDigits..maxDigits decimal digits; fails when more digits follow.
  std::optional<int> Digits(size_t minDigits, size_t maxDigits, size_t* count = nullptr) {
    size_t n = 0;
    int value = 0;
    while (i_ + n < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + n]))) {
      // One digit too many refuses the whole run instead of splitting it: with maxDigits 2, "123"
      // is not read as 12 and a leftover 3.
      if (n == maxDigits) return std::nullopt;
      value = value * 10 + (s_[i_ + n] - '0');
      ++n;
    }
    if (n < minDigits) return std::nullopt;
    // The cursor moves only on success, so a refused run leaves it on the first digit.
    i_ += n;
    if (count) *count = n;
    return value;
  }

  // AM / PM / A / P in any letter case, as a word of its own.
  std::optional<char> Meridiem() {
    if (i_ >= s_.size()) return std::nullopt;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_])));
    if (c != 'A' && c != 'P') return std::nullopt;
    size_t j = i_ + 1;
    if (j < s_.size() && std::toupper(static_cast<unsigned char>(s_[j])) == 'M') ++j;
    // The letter or pair must end at a blank or the end of the text: "P" and "PM" pass, "PMX" does
    // not, and the cursor has not moved yet.
    if (j < s_.size() && s_[j] != ' ' && s_[j] != '\t') return std::nullopt;
    i_ = j;
    return c;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

bool ParseDate(Cursor& c, DateTimeEntry& e) {
  const size_t start = c.Pos();
  auto month = c.Digits(1, 2);
  if (month && c.Take('/')) {
    auto day = c.Digits(1, 2);
    if (day) {
      e.month = *month;
      e.day = *day;
      e.yearGiven = false;
      const size_t beforeYear = c.Pos();
      if (c.Take('/')) {
        size_t n = 0;
        auto year = c.Digits(1, 4, &n);
        // What is left here starts with no digit or with more than four, so ParseTime, which the
        // caller tries next, refuses it as well.
        if (!year) return false;
        e.year = *year;
        // The number of digits typed decides, not the value: "29" gives 2029 and "30" gives 1930,
        // while "0029" stays 29.
        if (n <= 2) e.year += e.year < 30 ? 2000 : 1900;
        e.yearGiven = true;
      } else {
        c.Reset(beforeYear);
      }
      e.hasDate = true;
      return true;
    }
  }
  // For "12:30" the 12 has been read as a month by now; going back lets ParseTime read it as the
  // hour.
  c.Reset(start);
  return false;
}

bool ParseTime(Cursor& c, DateTimeEntry& e) {
  const size_t start = c.Pos();
  auto hour = c.Digits(1, 2);
  if (!hour || !c.Take(':')) {
    c.Reset(start);
    return false;
  }
  auto minute = c.Digits(1, 2);
  if (!minute) {
    c.Reset(start);
    return false;
  }
  int second = 0;
  if (c.Take(':')) {
    auto s = c.Digits(1, 2);
    if (!s) {
      c.Reset(start);
      return false;
    }
    second = *s;
  }
  int h = *hour;
  const size_t beforeMeridiem = c.Pos();
  c.SkipBlanks();
  if (auto m = c.Meridiem()) {
    if (h < 1 || h > 12) return false;
    // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 AM is 0, 12 PM is 12
    // and 3 PM is 15.
    h = h % 12 + (*m == 'P' ? 12 : 0);
  } else {
    c.Reset(beforeMeridiem);
  }
  if (h > 23 || *minute > 59 || second > 59) return false;
  e.hour = h;
  e.minute = *minute;
  e.second = second;
  e.hasTime = true;
  return true;
}

}  // namespace

std::optional<DateTimeEntry> ParseDateTimeEntry(std::string_view text, int referenceYear) {
  DateTimeEntry e;
  Cursor c(text);
  c.SkipBlanks();
  const bool date = ParseDate(c, e);
  if (date) {
    // Blanks alone after a date are fine, but other text after them must be a time. Text joined to
    // the date without a blank skips ParseTime and fails the AtEnd check below.
    if (c.SkipBlanks() > 0 && !c.AtEnd() && !ParseTime(c, e)) return std::nullopt;
  } else if (!ParseTime(c, e)) {
    return std::nullopt;
  }
  c.SkipBlanks();
  if (!c.AtEnd()) return std::nullopt;
  if (e.hasDate) {
    // The day is checked in the year that will apply, so "2/29" passes with reference year 2024
    // and is refused with 2023.
    const int year = e.yearGiven ? e.year : referenceYear;
    if (year < kMinYear || year > kMaxYear) return std::nullopt;
    if (e.month < 1 || e.month > 12) return std::nullopt;
    if (e.day < 1 || e.day > DaysInMonth(year, e.month)) return std::nullopt;
    e.year = year;
  }
  return e;
}

bool IsDateTimeText(std::string_view text, int referenceYear) {
  return ParseDateTimeEntry(text, referenceYear).has_value();
}

std::optional<DateTime> DateTimeFromText(std::string_view text, int referenceYear) {
  const auto e = ParseDateTimeEntry(text, referenceYear);
  if (!e) return std::nullopt;
  // A date alone keeps the entry's zero hour, minute and second, which is midnight.
  const int year = e->hasDate ? e->year : 1899;
  const int month = e->hasDate ? e->month : 12;
  const int day = e->hasDate ? e->day : 30;
  return DateTime::FromParts(year, month, day, e->hour, e->minute, e->second);
}

}  // namespace velmora
