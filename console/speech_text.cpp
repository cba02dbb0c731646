#include "console/speech_text.h"

#include <fstream>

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
