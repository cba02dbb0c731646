// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timezone.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <ctime>
#endif

namespace velmora {

double TZOffsetFromAnswer(const TimeZoneAnswer& a) {
  // Sums in 32-bit whole minutes, widened first so no input can overflow.
  switch (a.returnCode) {
    case 0:
    case 1:
      return static_cast<double>(static_cast<int64_t>(a.Bias) + a.StandardBias) / 60.0;
    case 2:
      return static_cast<double>(static_cast<int64_t>(a.Bias) + a.DaylightBias) / 60.0;
    default:
      return 0.0;
  }
}

#ifdef _WIN32

TimeZoneAnswer QuerySystemTimeZone() {
  // Windows answers in the form the answer keeps: a return code and three biases in minutes.
  TimeZoneAnswer a;
  TIME_ZONE_INFORMATION info{};
  const DWORD code = GetTimeZoneInformation(&info);
  if (code == TIME_ZONE_ID_INVALID) return a;  // failed: return code -1
  a.returnCode = static_cast<int32_t>(code);
  a.Bias = static_cast<int32_t>(info.Bias);
  a.StandardBias = static_cast<int32_t>(info.StandardBias);
  a.DaylightBias = static_cast<int32_t>(info.DaylightBias);
  return a;
}

#else

TimeZoneAnswer QuerySystemTimeZone() {
  TimeZoneAnswer a;
  tzset();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return a;  // failed: return code -1
  // Standard offset of the zone (seconds east): from the C library's zone data. When the
  // zone is in daylight time now, the standard offset is the current one minus the
  // daylight shift; glibc keeps the standard offset (seconds west) in `timezone`.
  const long standardEastSeconds = -timezone;
  const long currentEastSeconds = local.tm_gmtoff;
  a.Bias = static_cast<int32_t>(-standardEastSeconds / 60);
  a.StandardBias = 0;
  if (daylight == 0) {
    a.returnCode = 0;
    a.DaylightBias = 0;
  } else if (local.tm_isdst > 0) {
    a.returnCode = 2;
    a.DaylightBias = static_cast<int32_t>(-(currentEastSeconds - standardEastSeconds) / 60);
  } else {
    a.returnCode = 1;
    a.DaylightBias = -60;
  }
  return a;
}

#endif

double GetSystemTZOffset() { return TZOffsetFromAnswer(QuerySystemTimeZone()); }

double SystemZoneHoursEast() { return -GetSystemTZOffset(); }

}  // namespace velmora
