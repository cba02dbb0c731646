// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/datetime.h"

#include <cmath>
#include <cstdio>

#include "ephemeris/units.h"

namespace velmora {
namespace {

// Day numbers of 100-01-01 and of 9999-12-31 relative to 1899-12-30, constants of the
// program's image: a date made while other files' statics are set up already sees them.
constexpr long long kMinDay = DaysFromCivil(kMinYear, 1, 1);
constexpr long long kMaxDay = DaysFromCivil(kMaxYear, 12, 31);

// C++ division truncates toward zero, so the quotient steps down by one when there is a remainder
// and the signs differ: FloorDiv(-1, 86400) is -1, not 0. b must not be zero.
long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Years run from 1 March here, so the leap day is the last day of its year and needs no special
// case. Day 0 becomes 693899: era 4, doe 109511, yoe 299, doy 304, mp 9, hence 1899-12-30.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  // Count from 0000-03-01 instead of 1899-12-30 (the inverse of DaysFromCivil).
  z += 693899;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before the division by 365. The last term counts only on the final day
  // of a 400-year era, where doe 146096 would otherwise give 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

}  // namespace

// month must be at least 1, because month - 1 indexes the table.
int DaysInMonth(long long year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[(month - 1) % 12];
}

double DateTime::WholeDays() const { return std::floor(days_); }

DateTime DateTime::Date() const { return DateTime(std::floor(days_)); }

DateTime DateTime::RoundedToSecond() const {
  if (!std::isfinite(days_) || days_ < static_cast<double>(kMinDay - 1) || days_ > static_cast<double>(kMaxDay + 1)) return *this;
  return DateTime(std::round(days_ * kSecondsPerDay) / kSecondsPerDay);
}

std::optional<CivilParts> DateTime::Parts() const {
  // The extra day at each end admits values that rounding can still bring into range, and keeps
  // the product well inside what llround can return. The exact test follows on the day number.
  if (!std::isfinite(days_) || days_ < static_cast<double>(kMinDay - 1) || days_ > static_cast<double>(kMaxDay + 1)) return std::nullopt;
  // Rounding precedes the split so that a carry reaches every field: 23:59:59.6 becomes 00:00:00
  // of the next day.
  const long long seconds = std::llround(days_ * kSecondsPerDay);
  const long long day = FloorDiv(seconds, 86400);
  if (day < kMinDay || day > kMaxDay) return std::nullopt;
  // day is a floor, so rest lies in 0..86399 even for negative values: -0.25 gives day -1 and rest
  // 64800, which is 18:00 on 1899-12-29.
  long long rest = seconds - day * 86400;
  long long y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  CivilParts p;
  p.year = static_cast<int>(y);
  p.month = static_cast<int>(m);
  p.day = static_cast<int>(d);
  p.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  p.minute = static_cast<int>(rest / 60);
  p.second = static_cast<int>(rest % 60);
  return p;
}

std::optional<DateTime> DateTime::FromDate(long long year, long long month, long long day) {
  return FromParts(year, month, day, 0, 0, 0);
}

std::optional<DateTime> DateTime::FromParts(long long year, long long month, long long day,
                                            long long hour, long long minute, long long second) {
  // Keep every field far from overflow before any arithmetic.
  constexpr long long kLimit = 1000000000LL;
  if (year < -kLimit || year > kLimit || month < -kLimit || month > kLimit || day < -kLimit ||
      day > kLimit || hour < -kLimit || hour > kLimit || minute < -kLimit || minute > kLimit ||
      second < -kLimit || second > kLimit) {
    return std::nullopt;
  }
  // Month 14 adds one year and leaves m = 2; month 0 takes one year off and leaves m = 12.
  // DaysFromCivil needs m in 1..12.
  const long long y = year + FloorDiv(month - 1, 12);
  const long long m = month - 1 - 12 * FloorDiv(month - 1, 12) + 1;
  // The spare year at each end lets the day or time carry a date back into range: 10000-01-00 is
  // 9999-12-31.
  if (y < kMinYear - 1 || y > kMaxYear + 1) return std::nullopt;
  const long long days = DaysFromCivil(y, static_cast<unsigned>(m), 1) + (day - 1);
  const long long secs = hour * 3600 + minute * 60 + second;
  const double value = static_cast<double>(days) + static_cast<double>(secs) / kSecondsPerDay;
  if (value < static_cast<double>(kMinDay) || value >= static_cast<double>(kMaxDay + 1)) {
    return std::nullopt;
  }
  return DateTime(value);
}

namespace {

void AppendPadded(std::string& out, long long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  out += buf;
}

// A token matches only in one case throughout, so "Yyyy" is copied as plain text. Near the end of
// the mask substr returns a shorter piece, which compares unequal.
bool Match(std::string_view mask, size_t i, const char* upper, const char* lower) {
  const std::string_view u(upper), l(lower);
  return mask.substr(i, u.size()) == u || mask.substr(i, l.size()) == l;
}

}  // namespace

std::string FormatDate(DateTime value, std::string_view mask) {
  const auto parts = value.Parts();
  if (!parts) return {};
  std::string out;
  out.reserve(mask.size());
  for (size_t i = 0; i < mask.size();) {
    if (Match(mask, i, "YYYY", "yyyy")) {
      AppendPadded(out, parts->year, 4);
      i += 4;
    } else if (Match(mask, i, "MM", "mm")) {
      AppendPadded(out, parts->month, 2);
      i += 2;
    } else if (Match(mask, i, "DD", "dd")) {
      AppendPadded(out, parts->day, 2);
      i += 2;
    } else if (Match(mask, i, "HH", "hh")) {
      AppendPadded(out, parts->hour, 2);
      i += 2;
    } else if (Match(mask, i, "nn", "NN")) {
      AppendPadded(out, parts->minute, 2);
      i += 2;
    } else if (Match(mask, i, "ss", "SS")) {
      AppendPadded(out, parts->second, 2);
      i += 2;
    } else if (mask[i] == '/') {
      out += kDateSeparator;
      ++i;
    } else {
      out += mask[i];
      ++i;
    }
  }
  return out;
}

std::optional<long long> RoundHalfEven(double x, long long lo, long long hi) {
  if (!std::isfinite(x)) return std::nullopt;
  const double r = std::nearbyint(x);  // default rounding mode: halves to even
  // The limits apply to the rounded value: with hi = 10, both 10.4 and 10.5 give 10.
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return std::nullopt;
  return static_cast<long long>(r);
}

namespace {

// Needs exactly count digits; i and out change only on success.
bool ReadDigits(std::string_view s, size_t& i, size_t count, long long& out) {
  if (i + count > s.size()) return false;
  long long v = 0;
  for (size_t k = 0; k < count; ++k) {
    const char c = s[i + k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  i += count;
  out = v;
  return true;
}

}  // namespace

std::optional<DateTime> ParseIso8601(std::string_view s) {
  size_t i = 0;
  long long y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  double fraction = 0.0;        // of a second
  long long offsetMinutes = 0;  // east of Greenwich: the text's local time minus GMT
  if (!ReadDigits(s, i, 4, y) || i >= s.size() || s[i++] != '-' || !ReadDigits(s, i, 2, mo) ||
      i >= s.size() || s[i++] != '-' || !ReadDigits(s, i, 2, d)) {
    return std::nullopt;
  }
  if (i < s.size()) {
    if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return std::nullopt;
    ++i;
    if (!ReadDigits(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !ReadDigits(s, i, 2, mi)) {
      return std::nullopt;
    }
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!ReadDigits(s, i, 2, se)) return std::nullopt;
      // A decimal fraction of the second, with a point or a comma.
      if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        double scale = 0.1;
        const size_t first = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
          fraction += (s[i] - '0') * scale;
          scale /= 10;
          ++i;
        }
        if (i == first) return std::nullopt;
      }
    }
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
      ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      // An offset from GMT: +08:00, -0500, +05.
      const int sign = s[i] == '-' ? -1 : 1;
      ++i;
      long long oh = 0, om = 0;
      if (!ReadDigits(s, i, 2, oh)) return std::nullopt;
      if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ReadDigits(s, i, 2, om)) return std::nullopt;
      } else if (i < s.size()) {
        if (!ReadDigits(s, i, 2, om)) return std::nullopt;
      }
      if (oh > 23 || om > 59) return std::nullopt;
      offsetMinutes = sign * (oh * 60 + om);
    }
    if (i != s.size()) return std::nullopt;
  }
  // No roll-over is wanted here, so 2023-02-29 is refused before FromParts could turn it into 1
  // March. The month is tested before DaysInMonth uses it as an index.
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, static_cast<int>(mo)) || h > 23 ||
      mi > 59 || se > 59) {
    return std::nullopt;
  }
  // This can still fail: four digits allow years 0000 to 0099, which lie below kMinYear.
  const auto local = DateTime::FromParts(y, mo, d, h, mi, se);
  if (!local) return std::nullopt;
  if (offsetMinutes == 0 && fraction == 0.0) return local;
  // The offset is subtracted because local time east of Greenwich is ahead: 19:05+08:00 has
  // offsetMinutes 480, a third of a day, and becomes 11:05 GMT.
  return local->AddDays(fraction / 86400.0 - static_cast<double>(offsetMinutes) / 1440.0);
}

std::string FormatIso8601(DateTime value) {
  const std::string s = FormatDate(value, "YYYY-MM-DDTHH:nn:ssZ");
  return s;
}

}  // namespace velmora
