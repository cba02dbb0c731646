// SPDX-License-Identifier: GPL-3.0-or-later
// A clock that tests drive: it stands still until a test sets or advances it.
#pragma once

#include "ephemeris/datetime.h"
#include "ephemeris/units.h"
#include "platform/clock.h"

namespace velmora {

class FakeClock : public Clock {
 public:
  explicit FakeClock(DateTime start = DateTime(0.0)) : now(start) {}
  DateTime Now() const override { return now; }
  void Advance(double seconds) {
    now = DateTime(now.Days() + seconds / kSecondsPerDay).RoundedToSecond();
  }
  DateTime now;
};

}  // namespace velmora
