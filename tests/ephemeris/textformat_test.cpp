// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of angles, times, dates and site coordinates, and the typed-text parsers.
#include "ephemeris/textformat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

// Checks both directions between values and text. The formatters are compared as exact strings,
// because cutting and rounding differ only in the last digit. ParseLatitude and ParseLongitude
// answer with a bare float and use -999 for out of range, while ReadLatitudeEntry and
// ReadLongitudeEntry return an error code beside the value. ParseNumber and ParseLatitude also
// change the string they are given, so the tests hand them a fresh copy for each row.
TEST(FormatHourMin, Table) {
  struct Row {
    double x;
    const char* text;
  };
  // Minutes are cut, not rounded: 23.999 is 59.94 minutes past 23 and stays 23:59. The sign is
  // written even when the hour is zero, and hours do not wrap at 24.
  const Row rows[] = {{5.5, "05:30"},    {23.999, "23:59"}, {-1.25, "-01:15"}, {-0.5, "-00:30"},
                      {0, "00:00"},      {12.9999, "12:59"}, {105.5, "105:30"}};
  for (const Row& r : rows) EXPECT_EQ(FormatHourMin(r.x), r.text) << r.x;
}

TEST(FormatDegMin, Table) {
  struct Row {
    double x;
    const char* text;
  };
  // Cutting makes tiny binary errors visible: for -13.85 the product falls just under 51, so 50 is
  // shown. The plain case is 21.76, where 45.6 minutes become 45.
  const Row rows[] = {{-13.75, "-13:45"}, {21.76, "21:45"}, {-0.5, "-00:30"}, {105.5, "105:30"},
                      {-0.25, "-00:15"},  {-13.85, "-13:50"}};  // 0.8499999999999996 * 60
  for (const Row& r : rows) EXPECT_EQ(FormatDegMin(r.x), r.text) << r.x;
}

TEST(FormatMinuteOfDay, Table) {
  EXPECT_EQ(FormatMinuteOfDay(605), "10:05");
  EXPECT_EQ(FormatMinuteOfDay(0), "00:00");
  // The end of the day stays 24:00 and does not wrap to 00:00.
  EXPECT_EQ(FormatMinuteOfDay(1440), "24:00");
  EXPECT_EQ(FormatMinuteOfDay(1439), "23:59");
}

TEST(DateText, OrdersAndLabels) {
  struct Row {
    int16_t code;
    const char* text;
    const char* label;
  };
  const Row rows[] = {{0, "2006/06/01", "YYYY  MM  DD"},
                      {1, "06/01/2006", "MM  DD  YYYY"},
                      {2, "01/06/2006", "DD  MM  YYYY"}};
  const DateTime d = *DateTime::FromDate(2006, 6, 1);
  for (const Row& r : rows) {
    DateDisplay display;
    display.DateFormatCode = r.code;
    // The seed text shows that DateText writes the label into the display as well as returning the
    // date.
    display.DateFormatLabel = "unchanged";
    EXPECT_EQ(DateText(d, display), r.text);
    EXPECT_EQ(display.DateFormatLabel, r.label);
  }
  DateDisplay other;
  other.DateFormatCode = 3;
  // With an unknown code the label must keep what it held, and the date text is empty.
  other.DateFormatLabel = "MM  DD  YYYY";
  EXPECT_EQ(DateText(d, other), "");
  EXPECT_EQ(other.DateFormatLabel, "MM  DD  YYYY");
}

TEST(FormatSiteCoordinates, Table) {
  struct Row {
    double x;
    bool longitude;
    const char* text;
  };
  // Seconds are rounded to a tenth and a full 60 carries upwards. The single nearest 40 31' lies a
  // fraction of a second low, so without the carry it would read 40:30:60.0. 359.99996 is 0.144
  // seconds short of the full circle and stays at 59.9, while 359.999987 is 0.047 short and
  // carries.
  const Row rows[] = {
      {40.5, false, "40:30:00.0"},
      {static_cast<float>(40.0 + 31.0 / 60.0), false, "40:31:00.0"},  // 40 31' held as a single
      {7.0025, false, "7:00:09.0"},
      {-33.8, false, "-33:48:00.0"},
      {89.99999, false, "90:00:00.0"},
      {359.99999, true, "0:00:00.0"},
      {0, true, "0:00:00.0"},
      {359.99999, false, "360:00:00.0"},  // the latitude form does not wrap
      // Only a carry into the degrees wraps: 360 itself and the east form of a negative
      // (east) longitude keep their degrees.
      {359.999987, true, "0:00:00.0"},
      {359.99996, true, "359:59:59.9"},
      {360.0, true, "360:00:00.0"},
      {435.0, true, "435:00:00.0"},
      {12.51, true, "12:30:36.0"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.longitude ? FormatLongitude(r.x) : FormatLatitude(r.x), r.text) << r.x;
  }
}

TEST(ParseNumber, ReplacesCommasAndReadsTheLeadingNumber) {
  struct Row {
    const char* in;
    double value;
    const char* after;
  };
  // The comma is replaced in the caller's own string, which is why "12,5" gives 12.5 here but 12
  // from ReadNumber. The blank in "1 2" is skipped while reading yet stays in the string.
  const Row rows[] = {{"12,5", 12.5, "12.5"}, {"12.5abc", 12.5, "12.5abc"}, {"1 2", 12, "1 2"},
                      {"", 0, ""},           {"abc", 0, "abc"},          {"-3e2x", -300, "-3e2x"}};
  for (const Row& r : rows) {
    std::string s = r.in;
    EXPECT_DOUBLE_EQ(ParseNumber(s), r.value) << r.in;
    EXPECT_EQ(s, r.after);
  }
}

TEST(SiteParsers, LatitudeAndLongitudeDiffer) {
  struct Row {
    const char* in;
    float latitude;
    float longitude;
  };
  // The two parsers differ on purpose-built rows: only the latitude takes a comma as the decimal
  // point. For a latitude, 95 passes as a decimal but 95:00 gives -999. A negative longitude with
  // a colon has 360 added, so -75:30 becomes 284.5, while the decimal -75.5 stays negative. The
  // minus of "-0:30" must survive although its degrees are zero.
  const Row rows[] = {
      {"12,5", 12.5f, 12.0f},      {"-75.5", -75.5f, -75.5f}, {"-75:30", -75.5f, 284.5f},
      {"+75:30", 75.5f, 75.5f},    {"95:00", -999.0f, 95.0f}, {"95", 95.0f, 95.0f},
      {"400", 400.0f, 400.0f},     {"12:30:36", 12.51f, 12.51f}, {"-0:30", -0.5f, 359.5f},
      {"400:00", -999.0f, -999.0f}, {"abc", 0.0f, 0.0f},
      {"1e999", -999.0f, -999.0f},  // beyond a single: cannot be held, reported out of range
  };
  for (const Row& r : rows) {
    std::string a = r.in, b = r.in;
    EXPECT_FLOAT_EQ(ParseLatitude(a), r.latitude) << r.in;
    EXPECT_FLOAT_EQ(ParseLongitude(b), r.longitude) << r.in;
  }
}

TEST(SiteParsers, LatitudeTrimsTheCallersText) {
  std::string s = "  -12:30  ";
  EXPECT_FLOAT_EQ(ParseLatitude(s), -12.5f);
  EXPECT_EQ(s, "-12:30");
}

TEST(SiteParsers, MinutesRoundHalfToEven) {
  // The pair separates the rounding rules: half up would turn 2.5 into 3, and cutting would turn
  // 3.5 into 3.
  std::string a = "10:2.5:0", b = "10:3.5:0";
  EXPECT_FLOAT_EQ(ParseLatitude(a), static_cast<float>(10 + 2 / 60.0));
  EXPECT_FLOAT_EQ(ParseLatitude(b), static_cast<float>(10 + 4 / 60.0));
}

TEST(FileExists, FilesButNotFolders) {
  testing::TempFolder dir("exists");
  // An assertion that ends the test, since without a folder path the checks below would prove
  // nothing.
  ASSERT_FALSE(dir.path().empty());
  const std::string path = dir.Write("file", "");
  EXPECT_TRUE(FileExists(path));
  std::remove(path.c_str());
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(dir.path()));
}


// These readers refuse what the older-style parsers let through: "abc" is 0 for ParseLatitude, but
// "north" is a Form error here, and a decimal latitude beyond 90 is a Range error. A letter may
// stand before or after the number in either case, but not together with a sign, twice, or on the
// wrong axis.
TEST(SiteEntries, HemisphereLettersSignsAndForms) {
  using E = CoordinateError;
  struct Row {
    const char* text;
    bool latitude;  // read as a latitude, else as a longitude
    E error;
    float value;
  } rows[] = {
      {"29.6", true, E::None, 29.6f},
      {"29.6S", true, E::None, -29.6f},
      {"S29.6", true, E::None, -29.6f},
      {" s 29.6 ", true, E::None, -29.6f},
      {"29.6n", true, E::None, 29.6f},
      {"29:36S", true, E::None, -29.6f},
      {"-29:36", true, E::None, -29.6f},
      {"82.3E", false, E::None, -82.3f},
      {"E 82:18", false, E::None, 277.7f},  // as "-82:18": the D:M form of an east longitude
      {"82.3W", false, E::None, 82.3f},
      {"w82.3", false, E::None, 82.3f},
      {"-82.3", false, E::None, -82.3f},
      {"29.6X", true, E::Form, 0},
      {"29.6 S S", true, E::Form, 0},
      {"N29.6S", true, E::Form, 0},
      {"-29.6S", true, E::Form, 0},
      {"+29.6N", true, E::Form, 0},
      {"29.6E", true, E::Form, 0},
      {"82.3N", false, E::Form, 0},
      {"82.3 EAST", false, E::Form, 0},
      {"4O.5", true, E::Form, 0},
      {"40:", true, E::Form, 0},
      {"40:30:10:5", true, E::Form, 0},
      {"", true, E::Form, 0},
      {"S", true, E::Form, 0},
      {"north", true, E::Form, 0},
      {"95S", true, E::Range, 0},
      {"1E300", true, E::Range, 0},
      {"400E", false, E::Range, 0},
      {"361:00", false, E::Range, 0},
  };
  for (const Row& r : rows) {
    const CoordinateEntry got = r.latitude ? ReadLatitudeEntry(r.text) : ReadLongitudeEntry(r.text);
    EXPECT_EQ(static_cast<int>(got.error), static_cast<int>(r.error)) << '"' << r.text << '"';
    // The value counts only without an error; the zeros in the failing rows are fillers.
    if (r.error == E::None) {
      EXPECT_NEAR(got.value, r.value, 1e-4) << '"' << r.text << '"';
    }
  }
}

TEST(SiteEntries, WhatStartsLikeACoordinate) {
  // A hemisphere letter counts only when a number follows it, with or without a blank between.
  for (const char* yes : {"29.6", "-29", ".5", "S29.6", "e 82:18", "+1"}) {
    EXPECT_TRUE(LooksLikeCoordinate(yes)) << yes;
  }
  for (const char* no : {"", "S", "SE", "JE", "east", "N X"}) {
    EXPECT_FALSE(LooksLikeCoordinate(no)) << no;
  }
}

}  // namespace
}  // namespace velmora
