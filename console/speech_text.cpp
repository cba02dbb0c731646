// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/speech_text.h"

#include <cmath>
#include <fstream>

#include "ephemeris/textformat.h"
#include "platform/regular_file.h"

namespace velmora {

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
    // Drops colons beyond the second; "40:30:15" has none left here and ends as "40 degrees 30
    // minutes 15 seconds ".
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
