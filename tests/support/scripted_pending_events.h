// SPDX-License-Identifier: GPL-3.0-or-later
// "Let pending events run" that runs a test's callback each time (e.g. to press a cancel
// button in the middle of a report), and counts the calls.
#pragma once

#include <functional>

#include "platform/pending_events.h"

namespace velmora {

class ScriptedPendingEvents : public PendingEvents {
 public:
  void RunPending() override {
    ++calls;
    if (onRun) onRun(calls);
  }
  std::function<void(int)> onRun;
  int calls = 0;
};

}  // namespace velmora
