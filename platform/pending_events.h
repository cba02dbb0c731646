// "Let pending events run": lets the window system deliver what is waiting (key presses,
// clicks, socket events, ticks) in the middle of a long operation.
#pragma once

namespace velmora {

class PendingEvents {
 public:
  virtual ~PendingEvents() = default;
  virtual void RunPending() = 0;
};

// A run without an event loop (the command line): nothing is ever waiting.
class NoPendingEvents : public PendingEvents {
 public:
  void RunPending() override {}
};

}  // namespace velmora
