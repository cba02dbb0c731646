// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/temp_files.h"

#include <csignal>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmora {
namespace {

// The watched names, as the signal handler reads them: a slot's text is complete before its
// flag is set, and the flag is cleared before the text is reused.
constexpr std::size_t kMostPathBytes = 4096;
char watchedPaths[kMaxWatchedTempFiles][kMostPathBytes];
volatile std::sig_atomic_t watchedInUse[kMaxWatchedTempFiles];

#ifdef _WIN32
constexpr int kSignals[] = {SIGTERM, SIGINT};
#else
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
#endif

extern "C" void RemoveWatchedAndEnd(int sig) {
  for (int i = 0; i < kMaxWatchedTempFiles; ++i) {
    if (watchedInUse[i]) {
#ifdef _WIN32
      ::_unlink(watchedPaths[i]);
#else
      ::unlink(watchedPaths[i]);
#endif
    }
  }
  // The signal ends the process as it would have without this handler.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The handlers, once per process, for the signals whose disposition is still the default
// (a signal ignored by the caller stays ignored; a handler of the program's own stays).
void InstallOnce() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (const int sig : kSignals) {
#ifdef _WIN32
    void (*previous)(int) = std::signal(sig, RemoveWatchedAndEnd);
    if (previous != SIG_DFL && previous != SIG_ERR) std::signal(sig, previous);
#else
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction sa {};
    sa.sa_handler = RemoveWatchedAndEnd;
    sigemptyset(&sa.sa_mask);
    for (const int other : kSignals) sigaddset(&sa.sa_mask, other);
    ::sigaction(sig, &sa, nullptr);
#endif
  }
}

bool ProcessRuns(long pid) {
#ifdef _WIN32
  (void)pid;
  return true;  // not known here: nothing is removed
#else
  if (pid <= 0) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

bool AllOf(const std::string& s, size_t from, size_t to, bool (*ok)(char)) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (!ok(s[i])) return false;
  }
  return true;
}

}  // namespace

TempFileGuard::TempFileGuard(const std::string& path) {
  if (path.empty() || path.size() >= kMostPathBytes) return;
  InstallOnce();
  for (int i = 0; i < kMaxWatchedTempFiles; ++i) {
    if (watchedInUse[i]) continue;
    std::memcpy(watchedPaths[i], path.c_str(), path.size() + 1);
    watchedInUse[i] = 1;
    slot_ = i;
    return;
  }
}

TempFileGuard::~TempFileGuard() { Release(); }

void TempFileGuard::Release() {
  if (slot_ < 0) return;
  watchedInUse[slot_] = 0;
  slot_ = -1;
}

int RemoveStaleSiblings(const std::string& path, const std::string& tag) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  const std::string stem = p.stem().string();
  const std::string extension = p.extension().string();
  const std::string prefix = stem + "." + tag + ".";
  fs::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + extension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    // "<pid>-<hex>" between them.
    const size_t from = prefix.size(), to = name.size() - extension.size();
    const size_t dash = name.find('-', from);
    if (dash == std::string::npos || dash >= to) continue;
    if (!AllOf(name, from, dash, [](char c) { return c >= '0' && c <= '9'; }) ||
        !AllOf(name, dash + 1, to, [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) {
      continue;
    }
    if (dash - from > 9) continue;
    const long pid = std::stol(name.substr(from, dash - from));
    if (ProcessRuns(pid)) continue;
    std::error_code rc;
    std::error_code sc;
    if (!fs::is_regular_file(it->symlink_status(sc))) continue;
    if (fs::remove(it->path(), rc)) ++removed;
  }
  return removed;
}

}  // namespace velmora
