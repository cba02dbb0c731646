// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmora::app {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence passes; anything else is escaped byte by byte.
    const size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // Bytes from F5 up fall into the three-byte case of n, so the last test rejects them. The size
    // test keeps the loop below inside the string when a sequence is cut short.
    bool valid = n > 0 && n <= 4 && i + n <= s.size() && c < 0xF5;
    for (size_t k = 1; valid && k < n; ++k) {
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    }
    if (valid && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      // A C1 control character: escaped like the C0 ones, so that no terminal acts on it.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(s[i + 1]));
      out += buf;
      i += n;
    } else if (valid) {
      out.append(s, i, n);
      i += n;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  // The decimal point follows LC_NUMERIC, which SettleQtApplication sets back to "C" after Qt
  // starts.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string JsonSingle(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so r.ptr marks the end.
  return std::string(buf, r.ptr);
}

}  // namespace velmora::app
