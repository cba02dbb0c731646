// SPDX-License-Identifier: GPL-3.0-or-later
// Units and date masks that more than one part of the program uses: one name each.
#pragma once

namespace velmora {

// Seconds in one day (date-time values count days).
inline constexpr double kSecondsPerDay = 86400.0;

// Twips in one inch: the window and printer coordinates of the layouts are in twips
// (1/1440 inch).
inline constexpr double kTwipsPerInch = 1440.0;

// The date masks of replies, captions and tables (see FormatDate): month, day, year, and the
// same followed by the time of day.
inline constexpr const char* kDateMask = "MM/DD/YYYY";
inline constexpr const char* kMomentMask = "MM/DD/YYYY HH:nn:ss";

}  // namespace velmora
