// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/textformat.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ephemeris/numtext.h"

namespace velmora {
namespace {

// "W:mm" with W written by mask "00": whole part truncated, minutes truncated.
std::string WholeAndMinutes(double x) {
  if (!std::isfinite(x)) return {};
  const double ax = std::fabs(x);
  const double W = std::trunc(ax);
  const double minutes = std::trunc((ax - W) * 60);
  if (W < 1e6) {
    // The usual case, written without going through the general mask (this runs every tick).
    char buf[16];
    int n = 0;
    if (x < 0) buf[n++] = '-';
    int w = static_cast<int>(W);
    char digits[8];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + w % 10);
      w /= 10;
    } while (w > 0);
    if (k < 2) buf[n++] = '0';
    while (k > 0) buf[n++] = digits[--k];
    const int m = static_cast<int>(minutes);
    buf[n++] = ':';
    buf[n++] = static_cast<char>('0' + m / 10);
    buf[n++] = static_cast<char>('0' + m % 10);
    return std::string(buf, static_cast<size_t>(n));
  }
  std::string out = x < 0 ? "-" : "";
  out += FormatNumber(W, "00");
  out += ':';
  out += FormatNumber(minutes, "00");
  return out;
}

std::string DegreesMinutesSeconds(double x, bool wrap360) {
  if (!std::isfinite(x)) return {};
  // |x| in tenths of an arc second, rounded to the nearest: the rounding itself carries 60.0
  // seconds into the minutes and 60 minutes into the degrees.
  const double tenths = std::round(std::fabs(x) * 36000.0);
  double D = std::floor(tenths / 36000.0);
  const double rest = tenths - D * 36000.0;
  const double M = std::floor(rest / 600.0);
  const double S = (rest - M * 600.0) / 10.0;
  // A longitude that rounds up to a full turn (359:59:59.96 and above) is written as 0; one
  // whose degrees are already 360 or more keeps them.
  if (wrap360 && D == 360 && std::floor(std::fabs(x)) < 360) D = 0;
  std::string out = x < 0 ? "-" : "";
  out += FormatNumber(D, "0");
  out += ':';
  out += FormatNumber(M, "00");
  out += ':';
  out += FormatNumber(S, "00.0");
  return out;
}

// Reads a number as ParseNumber does but without touching commas.
double ReadPlain(const std::string& s) { return ReadNumber(s); }

// A result returned in single precision: one that does not fit a single is out of range.
float ToSingle(double v) {
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return kParseOutOfRange;
  return static_cast<float>(v);
}

// Whole number nearest to v, halves to the even neighbour.
double RoundEven(double v) { return std::isfinite(v) ? std::nearbyint(v) : v; }

}  // namespace

std::string FormatHourMin(double x) { return WholeAndMinutes(x); }

std::string FormatDegMin(double x) { return WholeAndMinutes(x); }

std::string FormatMinuteOfDay(double n) {
  if (!std::isfinite(n)) return {};
  const double H = std::floor(n / 60);
  const double M = std::floor(n - 60 * H);
  auto two = [](double v) {
    std::string t = PlainNumber(v);
    if (t.size() == 1) t.insert(t.begin(), '0');
    return t;
  };
  return two(H) + ":" + two(M);
}

std::optional<DateBoxLayout> DateBoxLayoutFor(int16_t dateFormatCode) {
  using F = DateField;
  switch (dateFormatCode) {
    case 0:
      return DateBoxLayout{"YYYY  MM  DD", {F::Year, F::Month, F::Day}};
    case 1:
      return DateBoxLayout{"MM  DD  YYYY", {F::Month, F::Day, F::Year}};
    case 2:
      return DateBoxLayout{"DD  MM  YYYY", {F::Day, F::Month, F::Year}};
    default:
      return std::nullopt;
  }
}

std::string DateText(DateTime d, DateDisplay& display) {
  static constexpr const char* kPatterns[] = {"YYYY/MM/DD", "MM/DD/YYYY", "DD/MM/YYYY"};
  const auto layout = DateBoxLayoutFor(display.DateFormatCode);
  if (!layout) return {};
  display.DateFormatLabel = layout->label;
  return FormatDate(d, kPatterns[display.DateFormatCode]);
}

std::string FormatLatitude(double x) { return DegreesMinutesSeconds(x, false); }

std::string FormatLongitude(double x) { return DegreesMinutesSeconds(x, true); }

std::string TimeBaseText(bool gmt, double zoneHoursEast) {
  if (gmt || !std::isfinite(zoneHoursEast)) return "GMT";
  if (zoneHoursEast == 0) return "local time, GMT";
  std::string hours = PlainNumber(std::fabs(zoneHoursEast));
  if (!hours.empty() && hours[0] == '.') hours.insert(hours.begin(), '0');
  return std::string("local time, GMT") + (zoneHoursEast < 0 ? "-" : "+") + hours;
}

double ShownLongitude(double westLongitude, std::string_view displayWest) {
  return displayWest == "W" ? westLongitude : -westLongitude;
}

std::string ShownLongitudeText(double westLongitude, std::string_view displayWest) {
  return FormatLongitude(ShownLongitude(westLongitude, displayWest)) +
         (displayWest == "W" ? " W" : " E");
}

double ParseNumber(std::string& s) {
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  return ReadNumber(s);
}

namespace {

// The number part of a coordinate: an optional sign, then a plain number, or D:M or D:M:S
// whose parts are digits with at most one point each.
bool IsCoordinateNumber(std::string_view s) {
  if (s.find(':') == std::string_view::npos) return IsNumberText(s);
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int colons = 0, points = 0;
  bool digitInPart = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digitInPart = true;
    } else if (c == '.') {
      if (++points > 1) return false;
    } else if (c == ':') {
      if (!digitInPart || ++colons > 2) return false;
      digitInPart = false;
      points = 0;
    } else {
      return false;
    }
  }
  return digitInPart;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits off a hemisphere letter (one of `letters`, either case) at the start or the end of
// the trimmed text. Returns the letter (0 for none) and leaves the number part in `number`;
// returns -1 when the text has a letter at both ends.
int SplitHemisphere(std::string_view text, std::string_view letters, std::string& number) {
  std::string t = Trim(std::string(text));
  int letter = 0;
  if (!t.empty() && letters.find(UpperAscii(t.front())) != std::string_view::npos) {
    letter = UpperAscii(t.front());
    t = Trim(t.substr(1));
  }
  if (!t.empty() && letters.find(UpperAscii(t.back())) != std::string_view::npos) {
    if (letter != 0) return -1;
    letter = UpperAscii(t.back());
    t = Trim(t.substr(0, t.size() - 1));
  }
  number = t;
  return letter;
}

// A hemisphere letter and a sign contradict or repeat each other: refused either way.
bool HasSign(const std::string& number) {
  return !number.empty() && (number.front() == '-' || number.front() == '+');
}

}  // namespace

CoordinateEntry ReadLatitudeEntry(std::string_view text) {
  CoordinateEntry out;
  std::string number;
  const int letter = SplitHemisphere(text, "NS", number);
  if (letter < 0 || !IsCoordinateNumber(number) || (letter != 0 && HasSign(number))) return out;
  if (letter == 'S') number = "-" + number;
  const float v = ParseLatitude(number);
  if (!(v >= -90.0f && v <= 90.0f)) {
    out.error = CoordinateError::Range;
    return out;
  }
  out.value = v;
  out.error = CoordinateError::None;
  return out;
}

CoordinateEntry ReadLongitudeEntry(std::string_view text) {
  CoordinateEntry out;
  std::string number;
  const int letter = SplitHemisphere(text, "WE", number);
  if (letter < 0 || !IsCoordinateNumber(number) || (letter != 0 && HasSign(number))) return out;
  if (letter == 'E') number = "-" + number;
  const float v = ParseLongitude(number);
  if (!(v >= -360.0f && v <= 360.0f)) {
    out.error = CoordinateError::Range;
    return out;
  }
  out.value = v;
  out.error = CoordinateError::None;
  return out;
}

bool LooksLikeCoordinate(std::string_view text) {
  const std::string t = Trim(std::string(text));
  auto numberStart = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; };
  if (t.empty()) return false;
  if (numberStart(t.front())) return true;
  if (std::string_view("NSEW").find(UpperAscii(t.front())) == std::string_view::npos) return false;
  const std::string rest = Trim(t.substr(1));
  return !rest.empty() && numberStart(rest.front());
}

float ParseLatitude(std::string& s) {
  s = Trim(s);
  const double sign = !s.empty() && s[0] == '-' ? -1.0 : 1.0;
  const size_t p1 = s.find(':');
  if (p1 == std::string::npos) {
    const double v = ParseNumber(s);
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return kParseOutOfRange;
    return static_cast<float>(v);
  }
  const size_t p2 = s.find(':', p1 + 1);
  const double D = RoundEven(std::fabs(ReadPlain(s.substr(0, p1 + 1))));
  double result = 0;
  if (p2 == std::string::npos) {
    std::string rest = s.substr(p1 + 1);
    result = sign * (D + ParseNumber(rest) / 60);
  } else {
    const double M = RoundEven(ReadPlain(s.substr(p1 + 1, p2 - p1 - 1)));
    std::string rest = s.substr(p2 + 1);
    result = sign * (D + M / 60 + ParseNumber(rest) / 3600);
  }
  if (!(result >= -90 && result <= 90)) return kParseOutOfRange;
  return ToSingle(result);
}

float ParseLongitude(std::string& s) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.erase(0, 1);
  }
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  const size_t p1 = s.find(':');
  if (p1 == std::string::npos) {
    double v = ReadPlain(s);
    if (negative) v = -v;
    return ToSingle(v);
  }
  const size_t p2 = s.find(':', p1 + 1);
  const double D = RoundEven(ReadPlain(s.substr(0, p1 + 1)));
  double result = 0;
  if (p2 == std::string::npos) {
    std::string rest = s.substr(p1 + 1);
    result = D + ParseNumber(rest) / 60;
  } else {
    const double M = RoundEven(ReadPlain(s.substr(p1 + 1, p2 - p1 - 1)));
    std::string rest = s.substr(p2 + 1);
    result = D + M / 60 + ParseNumber(rest) / 3600;
  }
  if (negative) result = 360 - result;
  if (!(result >= 0 && result <= 360)) return kParseOutOfRange;
  return ToSingle(result);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace velmora
