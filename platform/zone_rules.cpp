// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/zone_rules.h"

#include <cmath>
#include <cstdio>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"

namespace velmora {
namespace {

// Reads a zone typed as hours or as a name, finds its offset at a moment, and prints moments and
// labels with that offset. ReadZoneChoice fills either hours or name, and OffsetAt and Text test
// hours first. Without rules only numeric zones can be read or resolved.
constexpr double kMaxZoneHours = 24.0;

std::string TrimmedCopy(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// "+08:00" for 8 hours east; the offset to the whole minute.
std::string OffsetText(double hoursEast) {
  const double rounded = std::isfinite(hoursEast) ? std::round(hoursEast * 60.0) : 0.0;
  // More than 1440 minutes either way becomes 0, which also keeps the cast within int.
  const int minutes = static_cast<int>(std::fabs(rounded) > 1440.0 ? 0.0 : rounded);
  const int a = minutes < 0 ? -minutes : minutes;
  char buf[32];
  // The sign is printed apart from the digits, since -30 minutes has an hour part of 0 and would
  // lose it: -0.5 gives "-00:30".
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

}  // namespace

std::optional<double> ZoneChoice::OffsetAt(DateTime gmt, const ZoneRules* rules) const {
  if (hours) return hours;
  if (rules == nullptr) return std::nullopt;
  return rules->OffsetHoursAt(name, gmt);
}

std::string ZoneChoice::Text() const { return hours ? PlainNumber(*hours) : name; }

std::optional<ZoneChoice> ReadZoneChoice(const std::string& text, const ZoneRules* rules) {
  const std::string t = TrimmedCopy(text);
  if (t.empty()) return std::nullopt;
  if (IsNumberText(t)) {
    const double v = ReadNumber(t);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(v >= -kMaxZoneHours && v <= kMaxZoneHours)) return std::nullopt;
    ZoneChoice c;
    c.hours = v;
    return c;
  }
  if (rules == nullptr) return std::nullopt;
  const auto found = rules->Find(t);
  if (!found) return std::nullopt;
  ZoneChoice c;
  c.name = *found;
  return c;
}

std::string FormatIso8601AtOffset(DateTime gmt, double hoursEast) {
  const double minutes = std::isfinite(hoursEast) ? std::round(hoursEast * 60.0) : 0.0;
  // The shift is a fraction of a day, such as 480 / 1440, which binary cannot hold exactly;
  // rounding to the second removes the residue before the fields are printed.
  const DateTime local = gmt.AddDays(minutes / 1440.0).RoundedToSecond();
  return FormatDate(local, "YYYY-MM-DDTHH:nn:ss") + OffsetText(hoursEast);
}

std::string OffsetLabel(double hoursEast) { return "UTC" + OffsetText(hoursEast); }

}  // namespace velmora
