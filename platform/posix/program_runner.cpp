// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/program_runner.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts outside programs and keeps each one in a list until its outcome has been handed over.
// Start gives back an id even when the program could not be started; such a failure waits in a
// second list, so the caller learns of it from Poll or StopAll like any other ending. Time limits
// are checked only inside Poll, so it must be called repeatedly for them to take effect. Whatever
// still runs when the runner is destroyed is killed.
extern char** environ;

namespace velmora {
namespace {

double SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The caller's environment with the request's variables put in (replacing ones of the same
// name), as "NAME=value" texts.
std::vector<std::string> EnvironmentOf(const ProgramRequest& request) {
  std::map<std::string, std::string> added(request.environment.begin(), request.environment.end());
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (added.count(name) == 0) out.push_back(entry);
  }
  for (const auto& [name, value] : added) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings of `texts`, which must therefore outlive them and stay
// unchanged. The null at the end is how the spawn call finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

ProgramOutcome OutcomeOf(int id, int status) {
  ProgramOutcome o;
  o.id = id;
  // A program ended by a signal has no exit code, so status then holds the signal number instead.
  if (WIFSIGNALED(status)) {
    o.end = ProgramEnd::Signalled;
    o.status = WTERMSIG(status);
  } else {
    o.end = ProgramEnd::Exited;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : status;
  }
  return o;
}

}  // namespace

PosixProgramRunner::PosixProgramRunner(std::function<double()> steadySeconds)
    : steady_(steadySeconds ? std::move(steadySeconds) : std::function<double()>(SteadyNow)) {}

PosixProgramRunner::~PosixProgramRunner() { StopAll(); }

int PosixProgramRunner::Start(const ProgramRequest& request) {
  // The id is taken before the spawn, so a failed start has one too and no id is used twice.
  const int id = nextId_++;
  std::vector<std::string> argv{request.program};
  argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> env = EnvironmentOf(request);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // Nothing to read: the program never waits for our input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A group of its own, the signals as a fresh program has them (the caller may catch or
  // ignore some), none blocked.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGCHLD}) sigaddset(&defaults, s);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Group 0 means a new group numbered like the child's own pid; Kill depends on this when it
  // signals -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  // The attributes set above take effect only through these flags.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  // An empty name is reported like a program that was not found, without trying to spawn.
  // posix_spawnp returns its error number directly, so errno is not consulted.
  const int error = request.program.empty()
                        ? ENOENT
                        : posix_spawnp(&pid, request.program.c_str(), &actions, &attributes,
                                       argvPointers.data(), envPointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ProgramOutcome o;
    o.id = id;
    o.end = ProgramEnd::NotStarted;
    o.error = std::strerror(error);
    failed_.push_back(o);
    return id;
  }
  // The time limit counts from here, after the spawn has succeeded.
  runs_.push_back(Run{id, pid, steady_(), request.timeoutSeconds});
  return id;
}

void PosixProgramRunner::Kill(const Run& run) {
  // A negative pid addresses the whole group, so children that stayed in it die as well. The
  // second call reaches the program itself should the group signal fail.
  kill(-run.pid, SIGKILL);
  kill(run.pid, SIGKILL);
  int status = 0;
  // Collects the killed program so that it doesn't remain as a zombie; a wait interrupted by a
  // signal is repeated.
  while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::vector<ProgramOutcome> PosixProgramRunner::Poll() {
  std::vector<ProgramOutcome> ended = std::move(failed_);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly; otherwise a
  // failure might be told twice.
  failed_.clear();
  const double now = steady_();
  for (auto it = runs_.begin(); it != runs_.end();) {
    int status = 0;
    // WNOHANG returns 0 while the program still runs. Asking this before looking at the clock lets
    // a program that ended by itself keep its real outcome, even if its limit has passed
    // meanwhile.
    const pid_t got = waitpid(it->pid, &status, WNOHANG);
    if (got == it->pid) {
      ended.push_back(OutcomeOf(it->id, status));
      it = runs_.erase(it);
      continue;
    }
    if (got < 0 && errno != EINTR) {
      // Not our child any more (reaped elsewhere): nothing more can be known of it.
      ProgramOutcome o;
      o.id = it->id;
      o.end = ProgramEnd::Exited;
      ended.push_back(o);
      it = runs_.erase(it);
      continue;
    }
    // The limit itself counts as passed: started at 10.0 with a timeout of 5, a run is killed by
    // the first Poll at 15.0 or later. A timeout of 0 ends it at the first Poll that finds it
    // running.
    if (now - it->started >= it->timeout) {
      Kill(*it);
      ProgramOutcome o;
      o.id = it->id;
      o.end = ProgramEnd::TimedOut;
      ended.push_back(o);
      it = runs_.erase(it);
      continue;
    }
    ++it;
  }
  return ended;
}

std::vector<ProgramOutcome> PosixProgramRunner::StopAll() {
  std::vector<ProgramOutcome> ended = std::move(failed_);
  failed_.clear();
  for (const Run& run : runs_) {
    int status = 0;
    // A run that has already ended reports its own result; only the others are killed and told as
    // SIGKILL.
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
      ended.push_back(OutcomeOf(run.id, status));
      continue;
    }
    Kill(run);
    ProgramOutcome o;
    o.id = run.id;
    o.end = ProgramEnd::Signalled;
    o.status = SIGKILL;
    ended.push_back(o);
  }
  // These pids have been waited for and may be reused by the system, so they must not be signalled
  // again.
  runs_.clear();
  return ended;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  // A timeout, an interrupted wait, or a hang-up or error without readable data all give false.
  return poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN) != 0;
}

}  // namespace velmora
