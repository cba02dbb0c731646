// SPDX-License-Identifier: GPL-3.0-or-later
// The date-time reading of the time commands (FT, and T in prediction mode) fed any text and
// any reference year. Invariants: a recognised entry is a date, a time or both, with a real
// calendar day in 100..9999 and a time of 0..23 h, 0..59 min, 0..59 s; a date without a year
// takes the reference year; IsDateTimeText agrees; the date-time value exists exactly for a
// recognised entry and decomposes into the entry's fields; the entry written back in the
// program's own form reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ephemeris/datetime.h"
#include "fuzz_support.h"
#include "session/datetime_entry.h"

using namespace velmora;
using velmora::fuzz::Visible;

namespace {

std::string Describe(const DateTimeEntry& e) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "date %d %04d-%02d-%02d (year given %d) time %d %02d:%02d:%02d",
                e.hasDate, e.year, e.month, e.day, e.yearGiven, e.hasTime, e.hour, e.minute,
                e.second);
  return buf;
}

bool SameEntry(const DateTimeEntry& a, const DateTimeEntry& b) {
  return a.hasDate == b.hasDate && a.hasTime == b.hasTime &&
         (!a.hasDate || (a.year == b.year && a.month == b.month && a.day == b.day)) &&
         (!a.hasTime || (a.hour == b.hour && a.minute == b.minute && a.second == b.second));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  fuzz::Input in(data, size);
  // Reference years inside and outside the calendar (the year of Moment, or 2000).
  const int referenceYear = static_cast<int>(in.Word()) - 20000;
  const std::string text = in.Rest();
  const std::string what = Visible(text) + " in year " + std::to_string(referenceYear);

  const auto entry = ParseDateTimeEntry(text, referenceYear);
  FUZZ_CHECK(IsDateTimeText(text, referenceYear) == entry.has_value(), what);
  const auto value = DateTimeFromText(text, referenceYear);
  if (!entry) {
    FUZZ_CHECK(!value, what);
    return 0;
  }
  const DateTimeEntry& e = *entry;
  FUZZ_CHECK(e.hasDate || e.hasTime, what);
  if (e.hasDate) {
    FUZZ_CHECK(e.year >= kMinYear && e.year <= kMaxYear, what + ": " + Describe(e));
    FUZZ_CHECK(e.month >= 1 && e.month <= 12, what + ": " + Describe(e));
    FUZZ_CHECK(e.day >= 1 && e.day <= DaysInMonth(e.year, e.month), what + ": " + Describe(e));
    if (!e.yearGiven) FUZZ_CHECK(e.year == referenceYear, what + ": " + Describe(e));
  }
  if (e.hasTime) {
    FUZZ_CHECK(e.hour >= 0 && e.hour <= 23, what + ": " + Describe(e));
    FUZZ_CHECK(e.minute >= 0 && e.minute <= 59, what + ": " + Describe(e));
    FUZZ_CHECK(e.second >= 0 && e.second <= 59, what + ": " + Describe(e));
  } else {
    FUZZ_CHECK(e.hour == 0 && e.minute == 0 && e.second == 0, what + ": " + Describe(e));
  }

  FUZZ_CHECK(value.has_value(), what + ": " + Describe(e));
  const auto parts = value->Parts();
  FUZZ_CHECK(parts.has_value(), what + ": " + Describe(e));
  const int year = e.hasDate ? e.year : 1899;
  const int month = e.hasDate ? e.month : 12;
  const int day = e.hasDate ? e.day : 30;
  FUZZ_CHECK(parts->year == year && parts->month == month && parts->day == day &&
                 parts->hour == e.hour && parts->minute == e.minute && parts->second == e.second,
             what + ": " + Describe(e) + " became " + FormatDate(*value, "YYYY-MM-DD HH:nn:ss"));

  // The console's own reply form of the value (MM/DD/YYYY HH:nn:ss) reads the same again.
  std::string written;
  if (e.hasDate) written += FormatDate(*value, "MM/DD/YYYY");
  if (e.hasTime) written += (written.empty() ? "" : "  ") + FormatDate(*value, "HH:nn:ss");
  const auto back = ParseDateTimeEntry(written, referenceYear);
  FUZZ_CHECK(back.has_value() && SameEntry(*back, e),
             what + ": " + Describe(e) + ", written " + Visible(written) +
                 (back ? " reads " + Describe(*back) : std::string(" not recognised")));
  return 0;
}
