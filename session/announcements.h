// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic spoken reports of the running clock: which bodies are reported (AS, AJ), how
// many minutes apart (AD), and when the last report fell due. The console's tick asks whether
// one is due and speaks it; this holds only the rule.
#pragma once

#include <optional>

#include "ephemeris/datetime.h"

namespace velmora {

class PeriodicAnnouncements {
 public:
  bool Sun = false;      // the Sun's values are reported (not stored)
  bool Jupiter = false;  // Jupiter's values and activity are reported (not stored)
  double Delay = 0.0;    // minutes between reports; 0 or less: none
  // Clock time (GMT) of the last report; also set while neither body is reported, so that
  // switching one on waits for the period already running.
  std::optional<DateTime> LastTime;

  // Whether a report is due at the clock time `now` (GMT, whole seconds): the first one at
  // once, then each one more than Delay minutes after the last. The period is measured on the
  // GMT clock, so a daylight-saving change does not move it; a clock stepped back restarts it
  // from `now`, one stepped forward makes a single report due.
  bool DueAt(DateTime now);
  // A report fell due at `now` (whether or not a body was reported).
  void Made(DateTime now) { LastTime = now; }
};

}  // namespace velmora
