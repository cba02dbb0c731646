// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/announcements.h"

#include <cmath>

#include "ephemeris/units.h"

namespace velmora {
namespace {

// Whole seconds from a to b (both whole-second clock readings).
double SecondsBetween(DateTime a, DateTime b) {
  return std::round((b.Days() - a.Days()) * kSecondsPerDay);
}

}  // namespace

bool PeriodicAnnouncements::DueAt(DateTime now) {
  if (LastTime && SecondsBetween(*LastTime, now) < 0) LastTime = now;
  return Delay > 0 && (!LastTime || SecondsBetween(*LastTime, now) > Delay * 60.0);
}

}  // namespace velmora
