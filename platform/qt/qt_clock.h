// SPDX-License-Identifier: GPL-3.0-or-later
// The system clock through Qt: the local time, whole seconds.
#pragma once

#include "platform/clock.h"

namespace velmora {

class QtClock : public Clock {
 public:
  DateTime Now() const override;
};

}  // namespace velmora
