// SPDX-License-Identifier: GPL-3.0-or-later
// Named time zones (IANA names such as Australia/Perth, America/New_York) with their
// daylight-saving rules, from the system's zone database, and the zone a user chooses: a
// number of hours east of Greenwich or such a name. The program keeps working with offsets:
// a named zone gives the offset in force at each moment.
#pragma once

#include <optional>
#include <string>

#include "ephemeris/datetime.h"

namespace velmora {

class ZoneRules {
 public:
  virtual ~ZoneRules() = default;
  // The database's spelling of a zone name given in any case; empty for no such zone.
  virtual std::optional<std::string> Find(const std::string& name) const = 0;
  // Hours east of Greenwich in force in the zone at `gmt`; empty for no such zone.
  virtual std::optional<double> OffsetHoursAt(const std::string& name, DateTime gmt) const = 0;
};

// A chosen zone: hours east, or a zone of the database by name.
struct ZoneChoice {
  std::optional<double> hours;  // -24 to 24
  std::string name;             // set when hours is empty
  // The offset in force at `gmt`, hours east; empty for a name the rules do not know.
  std::optional<double> OffsetAt(DateTime gmt, const ZoneRules* rules) const;
  // "8", "-5.5", or the zone's name.
  std::string Text() const;
};

// Reads a zone as typed or stored: a number of hours east from -24 to 24, or a zone name the
// rules know (in any case; the database's spelling is kept). Empty when it is neither (or when
// there are no rules to look a name up in).
std::optional<ZoneChoice> ReadZoneChoice(const std::string& text, const ZoneRules* rules);

// 2027-01-09T03:05:00+08:00: the moment at an offset of `hoursEast`, to the whole minute of
// offset.
std::string FormatIso8601AtOffset(DateTime gmt, double hoursEast);
// "UTC+08:00", "UTC-05:30", "UTC+00:00".
std::string OffsetLabel(double hoursEast);

}  // namespace velmora
