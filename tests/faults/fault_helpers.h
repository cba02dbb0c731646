// SPDX-License-Identifier: GPL-3.0-or-later
// What the fault tests need of the system: a small tmpfs mounted for one test (full or read
// only), and code run as a user whom file permissions stop. Both need root; without it a
// test says why it skips.
#pragma once

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace velmora::faults {

// A tmpfs at a fresh folder, unmounted and removed at the end of the test.
class TmpfsMount {
 public:
  // options: "size=16k", "size=64k,ro", ...
  explicit TmpfsMount(const std::string& options) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-fault-mnt-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    path_ = pattern;
    if (::mount("velmora-fault", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = "mount -t tmpfs -o " + options + ": " + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }
  const std::string& Path() const { return path_; }
  // Makes the mount read-only (after files were put there).
  bool RemountReadOnly() {
    return ::mount("velmora-fault", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  std::string why_;
  bool mounted_ = false;
};

// The user id of "nobody".
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as a user without root's file-permission override (nobody
// when we are root; ourselves otherwise). The child's text comes back through a pipe; the
// result is false when the child could not run (the text says why).
inline bool RunAsUnprivileged(const std::function<std::string()>& body, std::string& text) {
  int fds[2];
  if (::pipe(fds) != 0) {
    text = "pipe failed";
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    text = "fork failed";
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    const std::string out = body();
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  text.clear();
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    text = "the unprivileged child failed (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace velmora::faults
