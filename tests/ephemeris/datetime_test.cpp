// SPDX-License-Identifier: GPL-3.0-or-later
// The date-time value: decomposition, construction with roll-over, masks, ISO 8601.
#include "ephemeris/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace velmora {
namespace {

// Made while the program's statics are set up, before any test runs: the valid range of dates
// must already be known then (a table of test moments, a default moment of a fixture).
const std::optional<DateTime> kMadeAtStartUp = DateTime::FromParts(2024, 3, 15, 3, 12, 0);

// The value is asserted before it is dereferenced. The two day numbers are checked while
// compiling, which fixes day 0 at 1899-12-30 and requires DaysFromCivil to be usable in constant
// expressions.
TEST(DateTime, ADateMadeWhileStaticsAreSetUpIsValid) {
  ASSERT_TRUE(kMadeAtStartUp.has_value());
  EXPECT_EQ(FormatDate(*kMadeAtStartUp, "YYYY-MM-DD HH:nn:ss"), "2024-03-15 03:12:00");
  static_assert(DaysFromCivil(1899, 12, 30) == 0);
  static_assert(DaysFromCivil(2000, 1, 1) == 36526);
}

TEST(DateTime, DecompositionRoundsToTheWholeSecond) {
  struct Row {
    double value;
    CivilParts parts;
  };
  // 0.006944444 days are 599.99996 seconds, which round to 600 and give 00:10:00 rather than
  // 00:09:59. For -0.25 the floor is -1, the day before the origin, and the remaining 0.75 of a
  // day is 18:00. 0.999999999 rounds to a full 86400 seconds, so the day has to move on as well.
  const Row rows[] = {
      {0.0, {1899, 12, 30, 0, 0, 0}},
      {0.006944444, {1899, 12, 30, 0, 10, 0}},  // 9 min 59.99997 s
      {38869.5, {2006, 6, 1, 12, 0, 0}},
      {-0.25, {1899, 12, 29, 18, 0, 0}},  // the floor counts the day, the fraction the time
      {-1.0, {1899, 12, 29, 0, 0, 0}},
      {0.999999999, {1899, 12, 31, 0, 0, 0}},  // rounds up into the next day
      {2958465.0, {9999, 12, 31, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    const auto p = DateTime(r.value).Parts();
    ASSERT_TRUE(p) << r.value;
    EXPECT_EQ(p->year, r.parts.year) << r.value;
    EXPECT_EQ(p->month, r.parts.month) << r.value;
    EXPECT_EQ(p->day, r.parts.day) << r.value;
    EXPECT_EQ(p->hour, r.parts.hour) << r.value;
    EXPECT_EQ(p->minute, r.parts.minute) << r.value;
    EXPECT_EQ(p->second, r.parts.second) << r.value;
  }
  // Values that are not finite or lie outside the range of dates have no parts. Day 2958465 is
  // 9999-12-31, so 2958466.5 is already past the end.
  for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, 2958466.5, -657435.5}) {
    EXPECT_FALSE(DateTime(bad).Parts()) << bad;
  }
}

TEST(DateTime, ConstructionRollsOver) {
  struct Row {
    long long y, m, d;
    const char* iso;
  };
  // Month 0 is December of the year before, so month -11 of 2006 is January 2005. Day 0 is the
  // last day of the month before. February 30 runs two days over in 2006 but only one in the leap
  // year 2024.
  const Row rows[] = {
      {2006, 13, 1, "2007-01-01T00:00:00Z"}, {2006, 3, 0, "2006-02-28T00:00:00Z"},
      {2006, 1, 32, "2006-02-01T00:00:00Z"}, {2006, 2, 30, "2006-03-02T00:00:00Z"},
      {2024, 2, 30, "2024-03-01T00:00:00Z"}, {2006, 0, 1, "2005-12-01T00:00:00Z"},
      {2006, -11, 1, "2005-01-01T00:00:00Z"}, {2006, 4, 31, "2006-05-01T00:00:00Z"},
  };
  for (const Row& r : rows) {
    const auto d = DateTime::FromDate(r.y, r.m, r.d);
    ASSERT_TRUE(d);
    EXPECT_EQ(FormatIso8601(*d), r.iso);
  }
  // Rolling over does not widen the range: a result outside the valid years gives no value, and
  // neither does a day count as large as 2 to the power 40.
  EXPECT_FALSE(DateTime::FromDate(10000, 1, 1));
  EXPECT_FALSE(DateTime::FromDate(99, 12, 31));
  EXPECT_FALSE(DateTime::FromDate(2006, 1, 1LL << 40));
  EXPECT_EQ(DateTime::FromDate(1899, 12, 30)->Days(), 0.0);
  EXPECT_EQ(DateTime::FromParts(2006, 6, 1, 25, 0, 0)->Days(), DateTime::FromDate(2006, 6, 2)->Days() + 1.0 / 24);
}

TEST(FormatDate, Masks) {
  // All the fields differ, so a mask that took the minute for the month would show: mm is the
  // month in either case, nn the minute.
  const DateTime t = *DateTime::FromParts(2006, 3, 5, 7, 8, 9);
  EXPECT_EQ(FormatDate(t, "MM/DD/YYYY HH:nn:ss"), "03/05/2006 07:08:09");
  EXPECT_EQ(FormatDate(t, "yyyy"), "2006");
  EXPECT_EQ(FormatDate(t, "mm"), "03");
  EXPECT_EQ(FormatDate(t, "dd"), "05");
  EXPECT_EQ(FormatDate(t, "hh:nn"), "07:08");
  EXPECT_EQ(FormatDate(DateTime(NAN), "YYYY"), "");
}

TEST(Iso8601, AcceptedForms) {
  struct Row {
    const char* text;
    bool ok;
    const char* back;
  };
  // The offset is subtracted to reach GMT: 19:05-0500 becomes 00:05 of the next day. Fractions are
  // taken only after seconds and round to the whole second, so 19:05:59.75 carries into 19:06:00.
  const Row rows[] = {
      {"2006-06-01T00:00:00Z", true, "2006-06-01T00:00:00Z"},
      {"2006-06-01T12:30:15", true, "2006-06-01T12:30:15Z"},
      {"2006-06-01T12:30", true, "2006-06-01T12:30:00Z"},
      {"2006-06-01", true, "2006-06-01T00:00:00Z"},
      {"2006-02-30T00:00:00Z", false, ""},
      {"2006-06-01T24:00:00Z", false, ""},
      {"2006-6-1", false, ""},
      {"2006-06-01T00:00:00+02:00", true, "2006-05-31T22:00:00Z"},
      {"2027-01-08T19:05+08:00", true, "2027-01-08T11:05:00Z"},
      {"2027-01-08T19:05-0500", true, "2027-01-09T00:05:00Z"},
      {"2027-01-08T19:05:00-05", true, "2027-01-09T00:05:00Z"},
      {"2027-01-08T19:05:00+05:30", true, "2027-01-08T13:35:00Z"},
      {"2027-01-08T19:05:00+00:00", true, "2027-01-08T19:05:00Z"},
      {"2027-01-08T19:05:00.4Z", true, "2027-01-08T19:05:00Z"},
      {"2027-01-08T19:05:59.75Z", true, "2027-01-08T19:06:00Z"},
      {"2027-01-08T19:05:07,5+01:00", true, "2027-01-08T18:05:08Z"},
      {"2027-01-08T19:05:07.Z", false, ""},
      {"2027-01-08T19:05.5Z", false, ""},
      {"2027-01-08T19:05+24:00", false, ""},
      {"2027-01-08T19:05+08:60", false, ""},
      {"2027-01-08T19:05+8", false, ""},
      {"2027-01-08T19:05+08:00Z", false, ""},
      {"", false, ""},
      {"yesterday", false, ""},
  };
  for (const Row& r : rows) {
    const auto t = ParseIso8601(r.text);
    EXPECT_EQ(t.has_value(), r.ok) << r.text;
    if (t) {
      EXPECT_EQ(FormatIso8601(*t), r.back);
    }
  }
}

// The range applies to the rounded result: 32767.6 becomes 32768, one above the limit, and is
// refused.
TEST(RoundHalfEven, HalvesToEvenAndRangeChecked) {
  EXPECT_EQ(RoundHalfEven(2.5, 0, 10), 2);
  EXPECT_EQ(RoundHalfEven(3.5, 0, 10), 4);
  EXPECT_EQ(RoundHalfEven(-2.5, -10, 10), -2);
  EXPECT_FALSE(RoundHalfEven(NAN, 0, 10));
  EXPECT_FALSE(RoundHalfEven(1e300, 0, 10));
  EXPECT_FALSE(RoundHalfEven(32767.6, -32768, 32767));
}

}  // namespace
}  // namespace velmora
