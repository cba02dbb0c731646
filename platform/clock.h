// The system clock, read to the whole second, in GMT (UTC). The time zone never moves it; the
// zone only chooses how local times are shown.
#pragma once

#include "ephemeris/datetime.h"

namespace velmora {

class Clock {
 public:
  virtual ~Clock() = default;
  // The clock time in GMT, whole seconds.
  virtual DateTime Now() const = 0;
};

// A clock that tests drive.
class FakeClock : public Clock {
 public:
  explicit FakeClock(DateTime start = DateTime(0.0)) : now(start) {}
  DateTime Now() const override { return now; }
  void Advance(double seconds) { now = DateTime(now.Days() + seconds / 86400.0).RoundedToSecond(); }
  DateTime now;
};

}  // namespace velmora
