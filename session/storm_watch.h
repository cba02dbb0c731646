// SPDX-License-Identifier: GPL-3.0-or-later
// The storms of the coming hours followed on the clock: the schedule of warnings, begins and
// ends (StormSchedule), the predictions made again at each new GMT date, and, when the user
// named one, a program run at each begin and end with the storm in its environment. Both the
// console (setting StormCommand) and `velmora watch` step it; the clock is the caller's.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/datetime.h"
#include "platform/program_runner.h"
#include "prediction/next_storm.h"
#include "prediction/storm_schedule.h"

namespace velmora {

// The seconds a storm program may run before it is killed, when the user names none.
inline constexpr double kStormProgramDefaultTimeout = 60.0;

// The program run at each storm's begin and end: the program and its arguments, as typed.
struct StormProgram {
  std::string program;
  std::vector<std::string> arguments;
  double timeoutSeconds = kStormProgramDefaultTimeout;
};

// A stored command line split into the program and its arguments: words are separated by
// blanks; a word may be quoted with "..." or '...' to hold blanks. Nothing else is interpreted
// (no variables, no wildcards, no redirection). Empty when the text holds no word.
std::optional<StormProgram> SplitCommandLine(const std::string& text);

// The environment a storm program sees for an event: VELMORA_EVENT (begin or end),
// VELMORA_MODE, VELMORA_BEGIN and VELMORA_END (ISO 8601 UTC), VELMORA_DURATION_MINUTES,
// VELMORA_CML3, VELMORA_IO_PHASE.
std::vector<std::pair<std::string, std::string>> StormEnvironment(const StormEvent& event);

// What one step did, in order.
struct WatchNotice {
  enum class Kind {
    Event,            // a warning, begin, end or missed storm (`event`)
    ProgramStarted,   // the program was started for `event`
    ProgramEnded,     // it ended with exit status 0
    ProgramFailed,    // it ended with another status or by a signal (`outcome`)
    ProgramTimedOut,  // it was killed at its time limit
    ProgramNotStarted,  // it could not be started (`outcome.error`)
  };
  Kind kind = Kind::Event;
  StormEvent event;
  ProgramOutcome outcome;
};

class StormWatch {
 public:
  // The storms that have not ended at 0h GMT of `date` among those of that date and the next.
  using StormsOfDate = std::function<std::vector<PredictedStorm>(DateTime date)>;

  StormWatch(StormsOfDate storms, int leadMinutes);

  void SetLeadMinutes(int minutes) { schedule_.SetLeadMinutes(minutes); }
  int LeadMinutes() const { return schedule_.LeadMinutes(); }
  // The program run at each begin and end (none: nothing is run), and what runs it.
  void SetProgram(ProgramRunner* runner, std::optional<StormProgram> program);
  const std::optional<StormProgram>& Program() const { return program_; }
  // The predictions are made again at the next step (the site, the limits or the modes changed).
  void Recompute() { predictedDate_.reset(); }

  // One step at `now` (GMT): predictions for a new GMT date, the events due, the program
  // started for each begin and end (a begin given late runs while its storm lasts; an end runs
  // when its begin ran, late or not, so a recorder started is always stopped; a missed storm
  // runs nothing), and the runs that have ended since the last step.
  std::vector<WatchNotice> Step(DateTime now);
  // Ends the runs still going (killed) and tells how each ended.
  std::vector<WatchNotice> Stop();
  // When the next event falls due.
  std::optional<DateTime> NextDue() const { return schedule_.NextDue(); }
  int ProgramsRunning() const { return runner_ ? runner_->Running() : 0; }

 private:
  std::vector<WatchNotice> Outcomes(const std::vector<ProgramOutcome>& outcomes);

  StormsOfDate storms_;
  StormSchedule schedule_;
  std::optional<DateTime> predictedDate_;
  ProgramRunner* runner_ = nullptr;
  std::optional<StormProgram> program_;
  std::map<int, StormEvent> runs_;  // run id -> the event it runs for
};

}  // namespace velmora
