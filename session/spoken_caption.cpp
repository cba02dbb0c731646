// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/spoken_caption.h"

#include <cctype>

namespace velmora {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = s.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(s, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  if (pos == 0) return;
  out.append(s, pos, std::string::npos);
  s = std::move(out);
}

void RewriteCaption(std::string& T) {
  if (T.find("recognized") != std::string::npos) return;
  ReplaceAll(T, "AZ:", " azimuth ");
  ReplaceAll(T, "EL:", " elevation ");
  if (T.find("RA:") != std::string::npos) {
    ReplaceAll(T, "RA:", " Right Ascension ");
    ReplaceAll(T, ":", " hours and ");
    T += " minutes.";
  }
  if (T.find("DEC:") != std::string::npos) {
    ReplaceAll(T, "DEC:", " Declination ");
    ReplaceAll(T, ":", " degrees and ");
    T += " minutes.";
  }
  if (T.find("HA:") != std::string::npos) {
    ReplaceAll(T, "HA:", " hour angle ");
    ReplaceAll(T, ":", " hours and ");
    T += " minutes.";
  }
  ReplaceAll(T, "CML:", " System three longitude ");
  ReplaceAll(T, "LMST:", "Local Mean Sidereal Time ");
  T = UnpaddedNumbers(T);
}

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
// Characters that join the digits beside them into a clock time or a date.
bool JoinsTimeOrDate(char c) { return c == ':' || c == '/'; }

}  // namespace

std::string UnpaddedNumbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      out += text[i++];
      continue;
    }
    // A run of digits: the whole part of a number, unless a point, a letter or a digit stands
    // before it, or a time or date separator on either side.
    size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    const std::string_view run = text.substr(i, end - i);
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = end < text.size() ? text[end] : ' ';
    const bool wholePart = before != '.' && !IsAlnum(before) && !JoinsTimeOrDate(before) &&
                           !JoinsTimeOrDate(after) && !std::isalpha(static_cast<unsigned char>(after));
    if (wholePart) {
      size_t first = 0;
      while (first + 1 < run.size() && run[first] == '0') ++first;
      out.append(run.substr(first));
    } else {
      out.append(run);
    }
    i = end;
  }
  return out;
}

}  // namespace velmora
