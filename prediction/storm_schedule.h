// SPDX-License-Identifier: GPL-3.0-or-later
// The night's storms as a schedule the clock walks through: a warning a set number of minutes
// before each storm's begin, the begin and the end, each given once. The clock may jump (a
// suspended machine, a clock set by hand): what fell due meanwhile is given late, with how
// late, or as missed when the whole storm has passed. A storm already running at the first
// step is given as begun at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/datetime.h"
#include "prediction/next_storm.h"

namespace velmora {

// The most minutes a warning can come before its storm (four hours).
inline constexpr int kMaxWarningLeadMinutes = 240;
// An event given more than this many seconds after its time is late (the clock jumped or the
// machine slept); a tick of one second or a busy moment is not.
inline constexpr double kLateAfterSeconds = 90.0;

enum class StormEventKind {
  Warning,  // the storm begins in `minutesAhead` minutes
  Begin,    // the storm has begun (at start-up: is running)
  End,      // the storm has ended
  Missed,   // the whole storm passed between two steps; neither begin nor end was given
};

struct StormEvent {
  StormEventKind kind = StormEventKind::Begin;
  PredictedStorm storm;
  int minutesAhead = 0;      // Warning: whole minutes to the begin, rounded up (at least 1)
  bool atStartUp = false;    // Begin: the storm was already running at the first step
  int lateMinutes = 0;       // Begin, End: whole minutes after the event's time (0 = on time)
};

class StormSchedule {
 public:
  // leadMinutes: minutes before a begin at which the warning is given; 0 = no warnings.
  explicit StormSchedule(int leadMinutes = 0) : lead_(leadMinutes) {}

  void SetLeadMinutes(int leadMinutes) { lead_ = leadMinutes; }
  int LeadMinutes() const { return lead_; }

  // The storms to follow, any order. A storm already known (the same mode row and begin) keeps
  // what was given of it, and takes the new end; a storm that has begun and not ended stays
  // followed even when the new list no longer has it (its end is still given).
  void SetStorms(const std::vector<PredictedStorm>& storms);

  // The events due at `now` (GMT), in time order; each is given once. The first call is the
  // start-up: a storm running then is given as begun at start-up, storms that had ended by
  // then are not given at all.
  std::vector<StormEvent> Advance(DateTime now);

  // When the next event falls due; none when nothing is left to give.
  std::optional<DateTime> NextDue() const;
  bool Started() const { return started_; }

 private:
  struct Followed {
    PredictedStorm storm;
    bool warned = false;
    bool begun = false;
    bool ended = false;
  };
  std::vector<Followed> storms_;
  int lead_ = 0;
  bool started_ = false;
};

// The spoken warning: "Io-A in 10 minutes, at 19:05 GMT, for 84 minutes." The time of the
// begin is GMT (showGmt) or local time tzOffsetHours east ("at 14:05 local time").
std::string StormWarningText(const StormEvent& warning, bool showGmt, double tzOffsetHours);
// A storm running at start-up: "Io-A in progress until 20:29 GMT."
std::string StormRunningText(const PredictedStorm& storm, bool showGmt, double tzOffsetHours);

}  // namespace velmora
