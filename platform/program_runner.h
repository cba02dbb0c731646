// SPDX-License-Identifier: GPL-3.0-or-later
// Programs the user names, run without a shell: the program and its arguments exactly as
// given, a few variables added to the environment, the standard input empty. Each run has a
// time limit; a program still running after it is killed. The caller polls for the runs that
// have ended, so a program that hangs never holds the caller up.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct ProgramRequest {
  std::string program;                  // a path, or a name looked up in PATH
  std::vector<std::string> arguments;   // passed as they stand, one argument each
  std::vector<std::pair<std::string, std::string>> environment;  // added to (or replacing in) the caller's
  double timeoutSeconds = 60.0;         // killed when still running after this long
};

enum class ProgramEnd {
  Exited,      // ended by itself; `status` is its exit status
  Signalled,   // ended by a signal it did not ask for; `status` is the signal's number
  TimedOut,    // still running at its time limit: killed
  NotStarted,  // could not be started; `error` says why
};

struct ProgramOutcome {
  int id = 0;
  ProgramEnd end = ProgramEnd::Exited;
  int status = 0;
  std::string error;
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts a run and returns its id (1, 2, ...). A run that cannot start is told by the next
  // Poll as NotStarted.
  virtual int Start(const ProgramRequest& request) = 0;
  // The runs that have ended since the last call; runs past their time limit are killed first.
  virtual std::vector<ProgramOutcome> Poll() = 0;
  // Runs started and not yet told by Poll.
  virtual int Running() const = 0;
  // Kills every run still going and tells how each ended.
  virtual std::vector<ProgramOutcome> StopAll() = 0;
};

}  // namespace velmora
