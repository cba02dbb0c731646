// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file that must be a regular file of bounded size. The file is opened without
// waiting (a FIFO or a device never blocks the program) and checked on the open descriptor, so
// a name swapped for something else between a check and the open cannot get through.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace velmora {

struct BoundedRead {
  enum class Outcome {
    Read,        // `bytes` holds the whole file
    OpenFailed,  // `error` is the errno value of the open or the read
    NotRegular,  // a FIFO, a device, a socket or a folder (`folder` tells which)
    TooLarge,    // more than the most bytes allowed
  };
  Outcome outcome = Outcome::OpenFailed;
  int error = 0;
  bool folder = false;
  std::string bytes;
};

// Reads `path` (a symbolic link to a regular file counts as the file) when it holds at most
// `mostBytes` bytes; never reads more than mostBytes + 1 bytes, however large the file claims
// or turns out to be.
BoundedRead ReadRegularFile(const std::string& path, std::size_t mostBytes);

// The name exists and is something other than a regular file (or a link to one): a FIFO, a
// device, a socket or a folder. A name that does not exist is not refused here.
bool ExistsAndIsNotRegular(const std::string& path);

// The same check on an open descriptor; true for a regular file.
bool IsRegularDescriptor(int fd);

// Writes `bytes` as a new file `path` (which must not exist yet); false when it could not be
// written whole (nothing is left then).
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Opens `path` for appending (created when missing) without waiting, only when it is a regular
// file (or a link to one). nullptr when not, with `problem` saying why ("... is not a regular
// file", or the system's reason).
std::FILE* OpenRegularFileToAppend(const std::string& path, std::string& problem);

}  // namespace velmora
