// SPDX-License-Identifier: GPL-3.0-or-later
// "Let pending events run": lets the window system deliver what is waiting (key presses,
// clicks, socket events, ticks) in the middle of a long operation.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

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

// The steady clock's reading: what PacedPendingEvents paces by unless it is given another clock.
inline std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

// Lets the events of another PendingEvents run at most once per interval of a steady clock: for a
// long loop that lets events run only so that a click (a report's cancel button) is taken in
// soon, without asking the window system at every step. The first request after Restart()
// always runs them.
class PacedPendingEvents : public PendingEvents {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Now = std::function<TimePoint()>;

  PacedPendingEvents(PendingEvents& events, std::chrono::steady_clock::duration interval,
                     Now now = SteadyNow)
      : events_(events), interval_(interval), now_(std::move(now)) {}

  void RunPending() override {
    if (ran_ && now_() - last_ < interval_) return;
    events_.RunPending();
    // Measured after the events ran: a long one (a dialog) does not make the next run at once.
    last_ = now_();
    ran_ = true;
  }
  // The next request runs the events.
  void Restart() { ran_ = false; }

 private:
  PendingEvents& events_;
  std::chrono::steady_clock::duration interval_;
  Now now_;
  TimePoint last_{};
  bool ran_ = false;
};

}  // namespace velmora
