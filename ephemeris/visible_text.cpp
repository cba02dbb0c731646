// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/visible_text.h"

#include <cstdio>

namespace velmora {
namespace {

// Bytes of the UTF-8 character that starts at `at` when it is a well-formed one; 0 otherwise.
size_t Utf8CharacterSize(const std::string& s, size_t at) {
  // Bytes 0xC0, 0xC1 and 0xF5 and above begin no UTF-8 character, so they fall to the final else
  // along with stray continuation bytes.
  const auto lead = static_cast<unsigned char>(s[at]);
  size_t n = 0;
  if (lead >= 0xc2 && lead <= 0xdf) n = 2;
  else if (lead >= 0xe0 && lead <= 0xef) n = 3;
  else if (lead >= 0xf0 && lead <= 0xf4) n = 4;
  else return 0;
  // A character cut off by the end of the text counts as malformed; without this test the loop
  // below would read past the end.
  if (at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[at + i]);
    if (c < 0x80 || c > 0xbf) return 0;
  }
  return n;
}

void AppendEscape(std::string& out, const char* form, unsigned code) {
  char buf[12];
  std::snprintf(buf, sizeof buf, form, code);
  out += buf;
}

// Calls found(code, isCodePoint) for each control character; false ends the walk.
template <typename Found, typename Plain>
void Walk(const std::string& text, bool oneLine, Found found, Plain plain) {
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (oneLine && (c == '\r' || c == '\n' || c == '\t')) {
      // Steps over the CR so that the pair gives one blank: "a\r\nb" becomes "a b", not two
      // blanks.
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      plain(" ", 1);
      ++at;
    } else if (c < 0x20 || c == 0x7f) {
      if (!found(c, false)) return;
      ++at;
    } else if (c < 0x80) {
      plain(&text[at], 1);
      ++at;
    } else if (const size_t n = Utf8CharacterSize(text, at); n > 0) {
      // For a lead byte of 0xC2 the second byte equals the code point, so C2 9B is reported as
      // 0x9B, meaning U+009B.
      const auto second = static_cast<unsigned char>(text[at + 1]);
      if (c == 0xc2 && second <= 0x9f) {
        if (!found(second, true)) return;
      } else {
        plain(&text[at], n);
      }
      at += n;
    } else {
      // Only this one byte is consumed, even after a lead byte whose followers are wrong, so the
      // next byte is judged afresh.
      if (c <= 0x9f) {
        if (!found(c, false)) return;
      } else {
        plain(&text[at], 1);
      }
      ++at;
    }
  }
}

std::string Escaped(const std::string& text, bool oneLine) {
  std::string out;
  out.reserve(text.size());
  Walk(
      text, oneLine,
      [&](unsigned code, bool codePoint) {
        AppendEscape(out, codePoint ? "\\u%04X" : "\\x%02X", code);
        return true;
      },
      [&](const char* p, size_t n) { out.append(p, n); });
  return out;
}

}  // namespace

std::string VisibleControls(const std::string& text) { return Escaped(text, false); }

std::string VisibleControlsOnOneLine(const std::string& text) { return Escaped(text, true); }

// Reuses the walk of VisibleControls, so both agree on what a control character is. Returning
// false ends it at the first hit: "ab\x1B" gives 27.
int FirstControlCharacter(const std::string& text) {
  int first = -1;
  Walk(
      text, false,
      [&](unsigned code, bool) {
        first = static_cast<int>(code);
        return false;
      },
      [](const char*, size_t) {});
  return first;
}

}  // namespace velmora
