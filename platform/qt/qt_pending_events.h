// SPDX-License-Identifier: GPL-3.0-or-later
// "Let pending events run" on the Qt event loop.
#pragma once

#include "platform/pending_events.h"

namespace velmora {

class QtPendingEvents : public PendingEvents {
 public:
  // Delivers the events waiting now (keys, clicks, socket events, timers) and returns.
  void RunPending() override;
};

}  // namespace velmora
