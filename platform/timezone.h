// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's time zone.
#pragma once

#include <cstdint>

namespace velmora {

// The answer of a time-zone query: a return code (0 no daylight-saving rules, 1 standard
// time, 2 daylight time, anything else failed) and three offsets in whole minutes,
// Bias = GMT - local standard time.
struct TimeZoneAnswer {
  int32_t returnCode = -1;
  int32_t Bias = 0;
  int32_t StandardBias = 0;
  int32_t DaylightBias = 0;
};

// Hours to ADD to local time to obtain GMT (positive west of Greenwich).
double TZOffsetFromAnswer(const TimeZoneAnswer& a);

// Asks the system for the zone in force now: the C library's zone data, on Windows
// GetTimeZoneInformation.
TimeZoneAnswer QuerySystemTimeZone();

// TZOffsetFromAnswer(QuerySystemTimeZone()).
double GetSystemTZOffset();

// The operating system's zone as the program keeps zones: hours EAST of Greenwich (local time
// minus GMT), the negation of GetSystemTZOffset.
double SystemZoneHoursEast();

}  // namespace velmora
