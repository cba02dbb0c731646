// SPDX-License-Identifier: GPL-3.0-or-later
// Date-time value: days since 1899-12-30 00:00 (double). The whole part (its floor) counts
// days and may be negative; the fraction is the time of day (0.5 = 12:00).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Calendar fields of a date-time value, all whole numbers.
struct CivilParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Dates the calendar helpers accept: 100-01-01 .. 9999-12-31 (the range of a calendar date
// value on the desktop); outside it decomposition and construction fail instead of overflowing.
inline constexpr int kMinYear = 100;
inline constexpr int kMaxYear = 9999;

// Date separator written where a date mask has "/".
inline constexpr char kDateSeparator = '/';

class DateTime {
 public:
  constexpr DateTime() = default;
  constexpr explicit DateTime(double days) : days_(days) {}

  constexpr double Days() const { return days_; }
  // Floor of the value: the day number.
  double WholeDays() const;
  // Midnight of the value's date.
  DateTime Date() const;
  DateTime AddDays(double days) const { return DateTime(days_ + days); }
  // Rounded to the nearest whole second (a value outside the calendar range is returned as is).
  DateTime RoundedToSecond() const;

  // Year..second, after rounding to the nearest whole second (0.006944444 day is 0:10:00).
  // Empty for a non-finite value or one outside kMinYear..kMaxYear.
  std::optional<CivilParts> Parts() const;

  // Date from whole numbers with roll-over: month 13 is January of the next year, day 0 the
  // last day of the previous month, day 32 of a 31-day month the 1st of the next.
  // Empty when the result falls outside the calendar range.
  static std::optional<DateTime> FromDate(long long year, long long month, long long day);
  // Date and time with roll-over of every field (minute 60 is the next hour, and so on).
  static std::optional<DateTime> FromParts(long long year, long long month, long long day,
                                           long long hour, long long minute, long long second);

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.days_ == b.days_; }
  friend constexpr bool operator<(DateTime a, DateTime b) { return a.days_ < b.days_; }
  friend constexpr bool operator>(DateTime a, DateTime b) { return a.days_ > b.days_; }
  friend constexpr bool operator<=(DateTime a, DateTime b) { return a.days_ <= b.days_; }
  friend constexpr bool operator>=(DateTime a, DateTime b) { return a.days_ >= b.days_; }

 private:
  double days_ = 0.0;
};

// Days since 1899-12-30 of a proleptic Gregorian date (no range check).
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // era * 146097 + doe counts from 0000-03-01; 1899-12-30 is day 693899 of that count.
  return era * 146097 + static_cast<long long>(doe) - 693899;
}

int DaysInMonth(long long year, int month);

// Formats with a date mask: YYYY/yyyy year, MM/mm month, DD/dd day, HH/hh hour (24-hour clock),
// nn minutes, ss seconds, "/" the date separator; every other character is copied.
// A value that cannot be decomposed gives the empty text.
std::string FormatDate(DateTime value, std::string_view mask);

// Round half to even into a whole number; empty when x is not finite or outside [lo, hi].
std::optional<long long> RoundHalfEven(double x, long long lo, long long hi);

// ISO 8601 text as GMT: 2006-06-01T00:00:00Z, also without Z (GMT), without seconds, or a
// date alone; with a fraction of the second (00:00:00.25) and with an offset from GMT
// (2027-01-08T19:05+08:00, -0500, +05), which is taken off.
std::optional<DateTime> ParseIso8601(std::string_view text);
// 2006-06-01T00:00:00Z
std::string FormatIso8601(DateTime value);

}  // namespace velmora
