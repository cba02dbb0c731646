// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace velmora {
namespace {

// Turns signals into bytes an event loop can read, and wraps checks, reads and waits on
// descriptors. SignalPipe's constructor makes a pipe and installs OnSignalCaught, which writes
// each signal's number into it; TakeCaught reads the numbers back as TerminalSignal values. The
// handler finds the pipe through signalPipeWrite, which is why only one object may live at a time.
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};

// A signal handler can reach nothing but what is static: the write end of the pipe through
// which the signals reach the event loop. Set only while a SignalPipe lives.
int signalPipeWrite = -1;

extern "C" void OnSignalCaught(int signal) {
  // The interrupted code may be about to look at errno, which the write below can change.
  const int saved = errno;
  if (signalPipeWrite >= 0) {
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = write(signalPipeWrite, &byte, 1);
  }
  errno = saved;
}

}  // namespace

void OpenClosedStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open gives the lowest free number, so with 0 and 1 open and 2 closed it returns 2 itself and
    // nothing needs copying.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

InputRead ReadAvailable(int fd, char* buffer, std::size_t size) {
  const ssize_t n = read(fd, buffer, size);
  if (n > 0) return {static_cast<std::size_t>(n), false};
  // errno is looked at only when read returned -1; after n == 0 it would be a leftover.
  return {0, n == 0 || (errno != EINTR && errno != EAGAIN)};
}

void WaitForInput(int fd, int ms) {
  struct pollfd p {};
  p.fd = fd;
  p.events = POLLIN;
  ::poll(&p, 1, ms);
}

struct SignalPipe::Saved {
  struct sigaction handlers[std::size(kHandledSignals)] {};
  struct sigaction pipe {};
};

SignalPipe::SignalPipe() {
  // Non-blocking at both ends: the handler cannot hang on a full pipe, and TakeCaught returns at
  // once from an empty one.
  if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  saved_ = std::make_unique<Saved>();
  // Set before the handlers go in, so that the first signal already finds the pipe.
  signalPipeWrite = fds_[1];
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnSignalCaught;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(kHandledSignals[i], &sa, &saved_->handlers[i]);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // With SIGPIPE ignored, a write to a pipe without readers fails with EPIPE instead of ending the
  // process.
  sigaction(SIGPIPE, &ignore, &saved_->pipe);
}

SignalPipe::~SignalPipe() {
  if (fds_[0] < 0) return;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    // The former handlers come back before the pipe is closed; otherwise a late signal could write
    // into a closed or reused descriptor.
    sigaction(kHandledSignals[i], &saved_->handlers[i], nullptr);
  }
  sigaction(SIGPIPE, &saved_->pipe, nullptr);
  signalPipeWrite = -1;
  close(fds_[0]);
  close(fds_[1]);
}

std::vector<TerminalSignal> SignalPipe::TakeCaught() {
  std::vector<TerminalSignal> out;
  if (fds_[0] < 0) return out;
  unsigned char caught[64];
  // Takes at most 64 signals; more stay in the pipe for the next call. An empty pipe gives -1 and
  // the loop does not run.
  const ssize_t n = read(fds_[0], caught, sizeof caught);
  for (ssize_t i = 0; i < n; ++i) {
    switch (caught[i]) {
      case SIGINT:
        out.push_back(TerminalSignal::Interrupt);
        break;
      case SIGTERM:
        out.push_back(TerminalSignal::Terminate);
        break;
      case SIGHUP:
        out.push_back(TerminalSignal::HangUp);
        break;
      case SIGWINCH:
        out.push_back(TerminalSignal::WindowResized);
        break;
      case SIGCONT:
        out.push_back(TerminalSignal::Continued);
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace velmora
