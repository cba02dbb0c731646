// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal console's side of the process: its standard descriptors and the signals it
// answers (POSIX).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace velmora {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// The signals the terminal console answers.
enum class TerminalSignal {
  Interrupt,      // Ctrl-C
  Terminate,      // asked to end
  HangUp,         // the terminal went away
  WindowResized,  // the terminal's size changed
  Continued,      // back after Ctrl-Z
};

// A closed standard input, output or error becomes the null device, so that no file opened
// later takes its number.
void OpenClosedStandardStreams();
bool IsTerminal(int fd);
// The descriptor is open.
bool IsOpenDescriptor(int fd);

// What one read of an input gave: the bytes read, and whether the input has ended (its end,
// or a read error other than an interruption or "nothing there yet").
struct InputRead {
  std::size_t bytes = 0;
  bool ended = false;
};
InputRead ReadAvailable(int fd, char* buffer, std::size_t size);
// Waits until the input has something to read (or has ended), for at most `ms` milliseconds.
void WaitForInput(int fd, int ms);

// Handlers of the TerminalSignal signals for the life of the object: each caught signal
// becomes a byte on a pipe whose read end the event loop watches. A reader of standard output
// that went away (SIGPIPE) is ignored meanwhile. One object at a time per process.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // The pipe's read end; -1 when it could not be made (no signal is then caught).
  int ReadEnd() const { return fds_[0]; }
  // The signals caught since the last call, in order.
  std::vector<TerminalSignal> TakeCaught();

 private:
  struct Saved;
  int fds_[2] = {-1, -1};
  std::unique_ptr<Saved> saved_;
};

}  // namespace velmora
