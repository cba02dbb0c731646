// Text forms of hours, degrees, minutes of the day, dates and site coordinates, and the
// parsers of typed numbers, latitudes and longitudes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

std::string FormatHourMin(double x);    // hh:mm, "-" in front when negative
std::string FormatDegMin(double x);     // dd:mm, "-" in front when negative
std::string FormatMinuteOfDay(double n);  // whole minutes since 0h -> hh:mm (1440 -> 24:00)
// Date in the order of display.DateFormatCode; sets display.DateFormatLabel. Any other code
// gives "" and leaves the label.
std::string DateText(DateTime d, DateDisplay& display);
std::string FormatLatitude(double x);   // degrees:minutes:seconds, e.g. 40:30:00.0
std::string FormatLongitude(double x);  // the same; degrees that reach 360 by rounding are 0

// The caller's text is changed as the parsers describe (commas become points, blanks trimmed).
double ParseNumber(std::string& s);
float ParseLatitude(std::string& s);   // kParseOutOfRange when outside -90..90 (D:M forms)
float ParseLongitude(std::string& s);  // kParseOutOfRange when outside 0..360 (D:M forms)

// True when the file can be opened for reading.
bool FileExists(const std::string& path);

}  // namespace velmora
