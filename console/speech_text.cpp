#include "console/speech_text.h"

#include <fstream>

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

namespace {

// Length of the UTF-8 sequence starting at s[i], or 1 for a byte that does not start one.
size_t SequenceLength(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) n = 3;
  else if (b >= 0xF0 && b <= 0xF4) n = 4;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

std::vector<std::string> Utf8Characters(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceLength(s, i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

size_t Utf8Length(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); i += SequenceLength(s, i)) ++count;
  return count;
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
