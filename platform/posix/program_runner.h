// SPDX-License-Identifier: GPL-3.0-or-later
// ProgramRunner on POSIX: posix_spawnp (no shell), each run in a process group of its own so
// that a run killed at its time limit takes its children with it.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/program_runner.h"

namespace velmora {

class PosixProgramRunner : public ProgramRunner {
 public:
  // steadySeconds: the clock the time limits are measured on (a steady one by default; tests
  // pass their own).
  explicit PosixProgramRunner(std::function<double()> steadySeconds = {});
  ~PosixProgramRunner() override;
  PosixProgramRunner(const PosixProgramRunner&) = delete;
  PosixProgramRunner& operator=(const PosixProgramRunner&) = delete;

  int Start(const ProgramRequest& request) override;
  std::vector<ProgramOutcome> Poll() override;
  int Running() const override { return static_cast<int>(runs_.size() + failed_.size()); }
  std::vector<ProgramOutcome> StopAll() override;

 private:
  struct Run {
    int id;
    pid_t pid;
    double started;
    double timeout;
  };
  // Kills a run's process group and waits for the program itself.
  static void Kill(const Run& run);
  std::function<double()> steady_;
  std::vector<Run> runs_;
  std::vector<ProgramOutcome> failed_;  // runs that could not start, told by the next Poll
  int nextId_ = 1;
};

// Waits until fd can be read or timeoutMs have passed (a signal ends the wait early); true when
// it can be read.
bool WaitReadable(int fd, int timeoutMs);

}  // namespace velmora
