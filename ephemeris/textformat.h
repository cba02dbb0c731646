// SPDX-License-Identifier: GPL-3.0-or-later
// Text forms of hours, degrees, minutes of the day, dates and site coordinates, and the
// parsers of typed numbers, latitudes and longitudes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/datetime.h"

namespace velmora {

// Value the latitude and longitude parsers return for an angle out of range.
inline constexpr float kParseOutOfRange = -999.0f;

// The date display order (setting "DFormat") and its description.
struct DateDisplay {
  int16_t DateFormatCode = 0;                // 0 YYYY/MM/DD, 1 MM/DD/YYYY, 2 DD/MM/YYYY
  std::string DateFormatLabel = "YYYY  MM  DD";  // set by DateText
};

// The order of the year, month and day boxes for a date display code, and the caption of the
// label above them ("YYYY  MM  DD", "MM  DD  YYYY", "DD  MM  YYYY"); empty for another code.
enum class DateField { Year, Month, Day };
struct DateBoxLayout {
  const char* label;
  std::array<DateField, 3> order;
};
std::optional<DateBoxLayout> DateBoxLayoutFor(int16_t dateFormatCode);
// Gap between the date boxes, and between the date label and the first box, in twips.
inline constexpr int kDateBoxGapTwips = 50;

std::string FormatHourMin(double x);    // hh:mm, "-" in front when negative
std::string FormatDegMin(double x);     // dd:mm, "-" in front when negative
std::string FormatMinuteOfDay(double n);  // whole minutes since 0h -> hh:mm (1440 -> 24:00)
// Date in the order of display.DateFormatCode; sets display.DateFormatLabel. Any other code
// gives "" and leaves the label.
std::string DateText(DateTime d, DateDisplay& display);
std::string FormatLatitude(double x);   // degrees:minutes:seconds, e.g. 40:30:00.0
std::string FormatLongitude(double x);  // the same; degrees that reach 360 by rounding are 0
// A longitude (degrees WEST, as the site keeps it) in the hemisphere the display uses: west
// when displayWest is "W", else east, which is the negated west longitude (a site at 115.86
// east is -115.86 west; one at 75 west is -75 east).
double ShownLongitude(double westLongitude, std::string_view displayWest);
// The site's longitude as the site label, the calendar files and other written forms show it:
// degrees:minutes:seconds in the display's hemisphere, then " W" or " E".
std::string ShownLongitudeText(double westLongitude, std::string_view displayWest);

// The time base a spoken time is in, as a reply names it once: "GMT", or for local time the
// zone as an offset from GMT ("local time, GMT+8", "local time, GMT-5", "local time, GMT+5.5";
// "local time, GMT" for a zone of 0).
std::string TimeBaseText(bool gmt, double zoneHoursEast);

// The caller's text is changed as the parsers describe (commas become points, blanks trimmed).
double ParseNumber(std::string& s);
float ParseLatitude(std::string& s);   // kParseOutOfRange when outside -90..90 (D:M forms)
float ParseLongitude(std::string& s);  // kParseOutOfRange when outside 0..360 (D:M forms)

// A site coordinate as the user types it: a number, or degrees and minutes D:M or D:M:S,
// signed, or with a hemisphere letter before or after it (N or S for a latitude, W or E for a
// longitude, in either case, blanks allowed between letter and number). North and west are
// positive: S and E give the negative forms, as a minus sign does. A text with a letter and a
// sign, two letters, a letter of the other coordinate or anything else after the number is
// not a coordinate (Form); a coordinate outside -90..90 (latitude) or -360..360 (longitude,
// D:M forms 0..360 as ParseLongitude reads them) is out of range (Range).
enum class CoordinateError { None, Form, Range };
struct CoordinateEntry {
  float value = 0.0f;  // degrees, north or west positive, when error is None
  CoordinateError error = CoordinateError::Form;
};
CoordinateEntry ReadLatitudeEntry(std::string_view text);
// What follows a text that is not a coordinate in the reply, naming the accepted forms.
inline constexpr std::string_view kLatitudeForms =
    "is not a latitude. Type degrees such as 29.6, 29:36 or 29:36:00, north positive, with S or "
    "a minus sign for south.";
inline constexpr std::string_view kLongitudeForms =
    "is not a longitude. Type degrees such as 82.3, 82:18 or 82:18:00, west positive, with E or "
    "a minus sign for east.";
CoordinateEntry ReadLongitudeEntry(std::string_view text);
// True when text starts like a coordinate (a digit, sign or point, or a hemisphere letter
// followed by one): after a latitude or longitude command such a text is a value entry.
bool LooksLikeCoordinate(std::string_view text);

// True when the file can be opened for reading.
bool FileExists(const std::string& path);

}  // namespace velmora
