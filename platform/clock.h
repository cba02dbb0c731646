// SPDX-License-Identifier: GPL-3.0-or-later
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

}  // namespace velmora
