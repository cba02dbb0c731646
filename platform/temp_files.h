// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files a writer keeps beside the file it replaces (a report's ".partial.<pid>-<hex>"
// text, the settings' ".tmp.<pid>-<hex>" copy): removed when the process is ended by SIGTERM,
// SIGINT or SIGHUP while it writes, and, when a later run finds one of a process that no
// longer runs, removed then.
#pragma once

#include <string>

namespace velmora {

// While the object lives, `path` is removed if the process is ended by SIGTERM, SIGINT or SIGHUP
// (the removal is async-signal-safe; the signal then ends the process as it would have).
// A program that answers those signals itself (the terminal console) keeps its own handlers
// meanwhile and ends its writers in order. At most kMaxWatchedTempFiles at once; more are
// not watched.
class TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& path);
  ~TempFileGuard();
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  // The file is gone or has its final name: no longer removed on a signal.
  void Release();

 private:
  int slot_ = -1;
};

inline constexpr int kMaxWatchedTempFiles = 8;

// Removes the temporary files beside `path` written under `tag` (UniqueSiblingName's names:
// "<stem>.<tag>.<pid>-<hex><extension>") by processes that no longer run; returns how many.
// The files of live processes (this one included) stay.
int RemoveStaleSiblings(const std::string& path, const std::string& tag);

}  // namespace velmora
