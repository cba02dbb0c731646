// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/datetime_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Runs typed dates and times through the parser and its yes-or-no companion, mostly from one table
// of texts and expected results. The table fixes the accepted forms: month/day with an optional
// year, a time with optional seconds and AM or PM, or a date, blanks and then a time. Two-digit
// years up to 29 fall in the 2000s and 30 falls in 1930. Separate tests cover the reference year
// and very long input.
struct EntryRow {
  const char* text;
  bool ok;
  const char* expected;  // FormatDate(value, "YYYY-MM-DD HH:nn:ss") when ok
};

// Reference year 2006 for M/D entries; a time alone stands on 1899-12-30.
const EntryRow kRows[] = {
    {"06/01/2006", true, "2006-06-01 00:00:00"},
    {"6/1/2006", true, "2006-06-01 00:00:00"},
    {"12/31/9999", true, "9999-12-31 00:00:00"},
    {"01/01/0100", true, "0100-01-01 00:00:00"},
    {"01/01/0099", false, ""},
    {"02/29/2004", true, "2004-02-29 00:00:00"},
    {"02/29/2006", false, ""},
    {"13/01/2006", false, ""},
    {"00/10/2006", false, ""},
    {"04/31/2006", false, ""},
    {"6/1/06", true, "2006-06-01 00:00:00"},
    {"6/1/29", true, "2029-06-01 00:00:00"},
    {"6/1/30", true, "1930-06-01 00:00:00"},
    {"6/1", true, "2006-06-01 00:00:00"},
    {"14:30", true, "1899-12-30 14:30:00"},
    {"14:30:15", true, "1899-12-30 14:30:15"},
    {"0:00", true, "1899-12-30 00:00:00"},
    {"23:59:59", true, "1899-12-30 23:59:59"},
    {"24:00", false, ""},
    {"12:60", false, ""},
    {"12:30:60", false, ""},
    {"40:30", false, ""},
    {"2:30 PM", true, "1899-12-30 14:30:00"},
    {"2:30PM", true, "1899-12-30 14:30:00"},
    {"12:05 am", true, "1899-12-30 00:05:00"},
    {"12:05 P", true, "1899-12-30 12:05:00"},
    {"13:05 PM", false, ""},
    {"06/01/2006 14:30", true, "2006-06-01 14:30:00"},
    {"06/01/2006  14:30:05", true, "2006-06-01 14:30:05"},
    {"  06/01/2006 14:30  ", true, "2006-06-01 14:30:00"},
    {"06/01/200614:30", false, ""},
    {"06/01/2006 14", false, ""},
    {"06/01/2006 X", false, ""},
    {"14:30 06/01/2006", false, ""},
    {"", false, ""},
    {"   ", false, ""},
    {"1430", false, ""},
    {"5", false, ""},
    {"-5:30", false, ""},
    {"1:2:3:4", false, ""},
    {"06/01/2006/7", false, ""},
    {"123/1/2006", false, ""},
    {"1/1/12345", false, ""},
    {"14:305", false, ""},
    {"14:30:", false, ""},
    {"14::30", false, ""},
    {"/", false, ""},
    {":", false, ""},
    {"06-01-2006", false, ""},
    {"\xC3\xA9:30", false, ""},
    {"14:30\x01", false, ""},
};

TEST(DateTimeEntry, RecognisesTheTypedForms) {
  for (const EntryRow& row : kRows) {
    const auto value = DateTimeFromText(row.text, 2006);
    EXPECT_EQ(value.has_value(), row.ok) << "text [" << row.text << "]";
    // Both functions must agree on each row, so a text reported as valid can also be converted.
    EXPECT_EQ(IsDateTimeText(row.text, 2006), row.ok) << "text [" << row.text << "]";
    // Reading the value needs a successful parse; a wrongly refused row has already failed above.
    if (value && row.ok) {
      EXPECT_EQ(FormatDate(*value, "YYYY-MM-DD HH:nn:ss"), row.expected)
          << "text [" << row.text << "]";
    }
  }
}

TEST(DateTimeEntry, MonthAndDayWithoutYearUseTheReferenceYear) {
  // 29 February exists only in a leap reference year.
  EXPECT_TRUE(IsDateTimeText("2/29", 2004));
  EXPECT_FALSE(IsDateTimeText("2/29", 2006));
  // Year 99 lies just below the first accepted year, 100, so the reference year is held to the
  // same range as a typed one.
  EXPECT_FALSE(IsDateTimeText("1/1", 99));  // outside the calendar range
}

TEST(DateTimeEntry, LongAndHostileTextIsRefusedQuickly) {
  // Ten thousand digits exceed any built-in integer, so the parser must refuse them without
  // relying on a converted number.
  const std::string digits(10000, '9');
  EXPECT_FALSE(IsDateTimeText(digits, 2006));
  EXPECT_FALSE(IsDateTimeText(digits + ":00", 2006));
  EXPECT_FALSE(IsDateTimeText("1/1/" + digits, 2006));
  EXPECT_FALSE(IsDateTimeText(std::string(10000, ':'), 2006));
  EXPECT_FALSE(IsDateTimeText(std::string(10000, ' ') + "x", 2006));
  // Length alone is no reason to refuse: outer blanks are dropped, however many there are.
  EXPECT_TRUE(IsDateTimeText(std::string(5000, ' ') + "1:00" + std::string(5000, ' '), 2006));
  // Builds 00001/01/2006. The month's value would be 1, but the field has too many digits and is
  // refused.
  std::string zeros = "0" + std::string(3, '0') + "1/01/2006";
  EXPECT_FALSE(IsDateTimeText(zeros, 2006));
}

}  // namespace
}  // namespace velmora
