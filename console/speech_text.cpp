// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/speech_text.h"

#include <cctype>
#include <cmath>
#include <fstream>

#include "ephemeris/textformat.h"
#include "platform/regular_file.h"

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

namespace {

// "D degrees M minutes [S seconds] Word" from degrees:minutes:seconds of |value|.
std::string CoordinateInWords(const std::string& dms, double value, const char* positiveWord,
                              const char* negativeWord) {
  // dms is "D:MM:SS.S" of the absolute value.
  const size_t first = dms.find(':');
  const size_t second = dms.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos) return dms;
  std::string seconds = UnpaddedNumbers(dms.substr(second + 1));
  if (seconds.size() > 2 && seconds.compare(seconds.size() - 2, 2, ".0") == 0) {
    seconds.resize(seconds.size() - 2);
  }
  std::string r = dms.substr(0, first) + " degrees " +
                  UnpaddedNumbers(dms.substr(first + 1, second - first - 1)) + " minutes";
  if (seconds != "0") r += " " + seconds + " seconds";
  // The compass word of the value as it rounds: a value that reads 0:00:00 has none.
  if (dms != "0:00:00.0") r += std::string(" ") + (value < 0 ? negativeWord : positiveWord);
  return r;
}

}  // namespace

std::string SpokenLatitude(double northDegrees) {
  if (!std::isfinite(northDegrees)) return {};
  return CoordinateInWords(FormatLatitude(std::fabs(northDegrees)), northDegrees, "North", "South");
}

std::string SpokenLongitude(double westDegrees) {
  if (!std::isfinite(westDegrees)) return {};
  return CoordinateInWords(FormatLongitude(std::fabs(westDegrees)), westDegrees, "West", "East");
}

std::string cvtLngSpoken(std::string& T) {
  const size_t first = T.find(':');
  if (first == std::string::npos) return T;
  std::string r = T.substr(0, first) + " degrees " + T.substr(first + 1);
  const size_t second = r.find(':');
  if (second != std::string::npos) {
    r = r.substr(0, second) + " minutes " + r.substr(second + 1);
    ReplaceAll(r, ":", "");
    r += " seconds ";
  } else {
    r += " minutes ";
  }
  T = r;
  return r;
}

std::vector<std::string> HelpLinesFromText(std::string_view fileText) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < fileText.size()) {
    size_t end = fileText.find('\n', pos);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Utf8Length(line) > 2 && line.substr(0, 2) != "\\\\") lines.emplace_back(line);
    pos = end + 1;
  }
  return lines;
}

void LoadHelpFile(const std::string& path, std::vector<std::string>& lines) {
  lines.assign(kMissingHelpLines, std::string());
  // A FIFO or a device of that name is no help file (opening a FIFO would wait for a writer).
  if (ExistsAndIsNotRegular(path)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string text(kMaxHelpFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return;
  lines = HelpLinesFromText(text);
  lines.resize(lines.size() + 2);
}

}  // namespace velmora
