// SPDX-License-Identifier: GPL-3.0-or-later
// Pending events let run at most once per interval of a steady clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/pending_events.h"
#include "tests/support/scripted_pending_events.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Requests at the given times (ms after the start); the events run at the starred ones.
struct Case {
  const char* what;
  int intervalMs;
  std::vector<int> requestsMs;
  std::string runs;  // one character per request: '*' ran, '.' did not
};

TEST(PacedPendingEvents, RunsAtTheFirstRequestAndThenOncePerInterval) {
  const std::vector<Case> cases = {
      {"the first request always runs", 10, {0}, "*"},
      {"requests within the interval wait", 10, {0, 1, 5, 9}, "*..."},
      {"a whole interval later they run again", 10, {0, 3, 10, 12, 19, 20, 35}, "*.*..**"},
      {"a frozen clock runs them once", 2, {7, 7, 7, 7}, "*..."},
      {"a clock that is never within the interval runs every one", 2, {0, 2, 4, 6}, "****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPendingEvents inner;
    Clock::time_point now{};
    PacedPendingEvents paced(inner, milliseconds(c.intervalMs), [&] { return now; });
    std::string got;
    for (int t : c.requestsMs) {
      now = Clock::time_point{} + milliseconds(1000 + t);
      const int before = inner.calls;
      paced.RunPending();
      got += inner.calls > before ? '*' : '.';
    }
    EXPECT_EQ(got, c.runs);
  }
}

// The interval counts from the end of a run: events that took long (a dialog shown from a
// click) do not make the next request run at once.
TEST(PacedPendingEvents, TheIntervalCountsFromTheEndOfARunAndRestartRunsAtOnce) {
  ScriptedPendingEvents inner;
  Clock::time_point now = Clock::time_point{} + milliseconds(1000);
  inner.onRun = [&](int) { now += milliseconds(50); };  // the events themselves take 50 ms
  PacedPendingEvents paced(inner, milliseconds(10), [&] { return now; });
  paced.RunPending();  // ends at 1050
  now += milliseconds(5);
  paced.RunPending();
  EXPECT_EQ(inner.calls, 1) << "5 ms after the end of the first run";
  now += milliseconds(5);
  paced.RunPending();
  EXPECT_EQ(inner.calls, 2);
  paced.Restart();
  paced.RunPending();
  EXPECT_EQ(inner.calls, 3) << "the first request after Restart runs";
}

}  // namespace
}  // namespace velmora
