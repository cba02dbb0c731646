// "Let pending events run": lets the window system deliver what is waiting (key presses,
// clicks, socket events, ticks) in the middle of a long operation.
#pragma once

#include <functional>

namespace velmora {

class PendingEvents {
 public:
  virtual ~PendingEvents() = default;
  virtual void RunPending() = 0;
};

// Runs a test's callback each time (e.g. to press a cancel button mid-report).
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
