// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/accessible_text.h"

#include <cctype>
#include <string_view>

namespace velmora {
namespace {

struct Spoken {
  const char* control;
  const char* what;  // what the value is, as a listener hears it
  const char* unit;  // after the value; empty for times and angles written with colons
};

constexpr Spoken kSpoken[] = {
    {"LBLSunAlt", "Sun elevation", " degrees"},
    {"LbLSunAz", "Sun azimuth", " degrees"},
    {"LBLSunHA", "Sun hour angle", ""},
    {"LbLSunRA", "Sun right ascension", ""},
    {"LBLSunDec", "Sun declination", ""},
    {"LbLSunRise", "Sun rise", ""},
    {"LbLSunSet", "Sun set", ""},
    {"LBLJupAlt", "Jupiter elevation", " degrees"},
    {"LblJUPAZ", "Jupiter azimuth", " degrees"},
    {"LBLJupHA", "Jupiter hour angle", ""},
    {"LblJupRA", "Jupiter right ascension", ""},
    {"LblJupDEC", "Jupiter declination", ""},
    {"LbLJupRise", "Jupiter rise", ""},
    {"LbLJupSet", "Jupiter set", ""},
    {"LbLSGC", "Io phase", " degrees"},
    {"LBlCMIII", "Central meridian longitude", " degrees"},
    {"LBLLMST", "Local mean sidereal time", ""},
    {"txtY", "Year", ""},
    {"txtM", "Month", ""},
    {"txtD", "Day", ""},
    {"txtH", "Hour", ""},
    {"txtN", "Minutes", ""},
    {"txtS", "Seconds", ""},
};

const Spoken* Find(const std::string& control) {
  for (const Spoken& s : kSpoken) {
    if (control == s.control) return &s;
  }
  return nullptr;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Runs of blanks and line breaks become one blank.
std::string OneLine(const std::string& s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// The value of a caption "TAG: value" (the text after the first colon), or the whole caption
// when it has no tag.
std::string ValueOf(const std::string& caption) {
  const auto colon = caption.find(':');
  if (colon == std::string::npos) return Trimmed(caption);
  return Trimmed(std::string_view(caption).substr(colon + 1));
}

}  // namespace

std::string ConsoleAccessibleName(const std::string& control, const std::string& caption) {
  if (control == "LBLOB") {
    // "Lat : 40:30:00.0" CR LF "Long: 75:15:00.0 W"
    const auto lineEnd = caption.find('\n');
    if (lineEnd == std::string::npos) return "Observer site";
    const std::string lat = ValueOf(caption.substr(0, lineEnd));
    const std::string lon = ValueOf(caption.substr(lineEnd + 1));
    return "Observer site, latitude " + lat + ", longitude " + lon;
  }
  if (control == "LBLQ") {
    const std::string shown = OneLine(caption);
    return shown.empty() ? "Activity: none" : shown;
  }
  const Spoken* s = Find(control);
  if (s == nullptr) return OneLine(caption);
  const std::string value = control[0] == 't' ? Trimmed(caption) : ValueOf(caption);
  if (value.empty()) return s->what;
  return std::string(s->what) + " " + value + s->unit;
}

bool TicksWithTheClock(const std::string& control) {
  return Find(control) != nullptr;
}

}  // namespace velmora
