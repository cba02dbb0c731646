// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the invariant check that stops the run with a message, a
// reader that takes bounded pieces off the input, and a private scratch folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace velmora::fuzz {

// A broken invariant: printed with what was expected and what was found, then the process
// aborts, so that libFuzzer keeps the input as a crash and the replay test fails.
[[noreturn]] inline void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond, what)                                             \
  do {                                                                     \
    if (!(cond)) ::velmora::fuzz::Fail(__FILE__, __LINE__, std::string(#cond) + ": " + (what)); \
  } while (0)

// Text shown in a failure message: control characters and bytes above 126 as \xNN.
inline std::string Visible(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return "\"" + out + "\"";
}

// Takes bounded pieces off the front of the input; past the end everything reads as zero.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  bool Empty() const { return n_ == 0; }
  size_t Left() const { return n_; }
  uint8_t Byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  // Up to maxLen bytes, ending before the first stop byte (which is taken too).
  std::string Line(size_t maxLen, char stop = '\n') {
    std::string s;
    while (n_ > 0 && s.size() < maxLen) {
      const char c = static_cast<char>(Byte());
      if (c == stop) break;
      s += c;
    }
    return s;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(p_), n_);
    p_ += n_;
    n_ = 0;
    return s;
  }

 private:
  const uint8_t* p_;
  size_t n_;
};

// A folder of this process under the system's temporary folder, removed at exit.
using ScratchFolder = ::velmora::testing::TempFolder;

}  // namespace velmora::fuzz
