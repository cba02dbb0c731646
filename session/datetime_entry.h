// SPDX-License-Identifier: GPL-3.0-or-later
// Dates and times as users type them into the command box, in the US conventions the
// console's replies use: MM/DD/YYYY (also M/D/YY and M/D), HH:MM or HH:MM:SS (24-hour clock,
// or 1..12 with AM/PM), and a date followed by a time. Text is matched as a whole; blanks
// around and between the parts are allowed.
#pragma once

#include <optional>
#include <string_view>

#include "ephemeris/datetime.h"

namespace velmora {

struct DateTimeEntry {
  bool hasDate = false;
  bool hasTime = false;
  int year = 0;   // the year as written, after the two-digit window (00..29 -> 20xx, 30..99 -> 19xx)
  bool yearGiven = false;  // false for M/D: the caller's reference year applies
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The recognised entry, or empty when the text is not a date, a time or both. A date must be
// a real calendar day in kMinYear..kMaxYear (a missing year is checked against referenceYear).
std::optional<DateTimeEntry> ParseDateTimeEntry(std::string_view text, int referenceYear);

// True when ParseDateTimeEntry recognises the text.
bool IsDateTimeText(std::string_view text, int referenceYear);

// The entry as a date-time value: a time alone stands on the day of the date origin
// (1899-12-30), as the desktop's date conversion has it; M/D takes referenceYear.
std::optional<DateTime> DateTimeFromText(std::string_view text, int referenceYear);

}  // namespace velmora
