// SPDX-License-Identifier: GPL-3.0-or-later
// Control characters made visible in a failure message: "\r" and "\n" as written in C++.
#pragma once

#include <string>

namespace velmora::testing {

inline std::string Shown(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

}  // namespace velmora::testing
