// SPDX-License-Identifier: GPL-3.0-or-later
// The command table as rows of typed text and exact reply, over label texts with distinct
// values (SetKnownLabels), shared by the model's tests and the window's.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_model.h"
#include "session/session.h"

namespace velmora::testing_console {

// Label texts with distinct values, so each reply shows which label it read: the live sky set
// to values that read so, in the zone and time base the console shows.
inline void SetKnownLabels(ConsoleModel& c) {
  Session& p = c.session();
  SkyState& sky = p.Observing.engine.sky;
  // The hours shown for a time: the GMT hours that read so in the shown zone, a few seconds
  // into the minute.
  const double zone = p.UseGMT ? 0.0 : p.Observing.ShownZone();
  auto shownAt = [zone](double hours) { return hours + 0.001 - zone; };
  sky.LMST = 7.999f;  // " LMST: 07:59:56"
  const double lst = sky.LMST;
  sky.JupAlt = 12.3;
  sky.JupAz = 123.4;
  sky.JupRA = lst - 1.2501;  // hour angle 01:15
  sky.JupRAText = "12:34";
  sky.JupDecText = "-13:45";
  sky.JupRise = shownAt(5.2);
  sky.JupSet = shownAt(17 + 40 / 60.0);
  sky.IoPhase = 123.45f;
  sky.CML3 = 200.5f;
  sky.SunAlt = -5.3;
  sky.SunAz = 301.0;
  sky.SunRA = lst + 1.0834;  // hour angle -01:05
  sky.SunRAText = "04:40";
  sky.SunDecText = "22:05";
  sky.SunRise = shownAt(4.5);
  sky.SunSet = shownAt(19 + 25 / 60.0);
  // The labels only: the date and time boxes keep what they show.
  std::string* const boxes[] = {&c.YearText, &c.MonthText, &c.DayText, &c.HourText, &c.MinuteText, &c.SecondText};
  std::vector<std::string> shown;
  for (const std::string* box : boxes) shown.push_back(*box);
  c.DisplayTimes();
  for (size_t i = 0; i < shown.size(); ++i) *boxes[i] = shown[i];
  c.DisplayInfo();  // the window shows the boxes as they were again
  c.ActivityCaption = "Possible Activity:     Io-B";
}

struct CommandRow {
  const char* typed;
  const char* reply;
  const char* lastCommand;  // LastCommand afterwards
};

// Replies with a voice list {"English", "German"} (English current), latitude 40.5,
// longitude 75.25, the zone five hours west and the clock at 06/01/2006 12:00 local.
inline const std::vector<CommandRow>& CommandTableRows() {
  static const std::vector<CommandRow> rows = {
      {"JE", "Jupiter  elevation  12.3", ""},
      {"je", "Jupiter  elevation  12.3", ""},
      {"  Je  ", "Jupiter  elevation  12.3", ""},
      {"JA", "Jupiter  azimuth  123.4", ""},
      {"SE", "Sun  elevation  -5.3", ""},
      {"SA", "Sun  azimuth  301.0", ""},
      {"JHA", "Jupiter  hour angle  1 hours and 15 minutes.", ""},
      {"JH", "Jupiter  hour angle  1 hours and 15 minutes.", ""},
      {"SHA", "Sun  hour angle  -1 hours and 5 minutes.", ""},
      {"SH", "Sun  hour angle  -1 hours and 5 minutes.", ""},
      {"JRA", "Jupiter  Right Ascension  12 hours and 34 minutes.", ""},
      {"SRA", "Sun  Right Ascension  4 hours and 40 minutes.", ""},
      {"JD", "Jupiter  Declination  -13 degrees and 45 minutes.", ""},
      {"SD", "Sun  Declination  22 degrees and 5 minutes.", ""},
      {"LS", " Local Mean Sidereal Time  07:59:56", ""},
      {"LST", " Local Mean Sidereal Time  07:59:56", ""},
      {"ST", " Local Mean Sidereal Time  07:59:56", ""},
      {"LMST", " Local Mean Sidereal Time  07:59:56", ""},
      {"JRS", "Jupiter Rise: 05:12  Set: 17:40", ""},
      {"SRS", "Sun Rise: 04:30 Set: 19:25", ""},
      {"M", "Jupiter Possible Activity:     Io-B", ""},
      {"JS", "Jupiter Possible Activity:     Io-B", ""},
      {"MODE", "Jupiter Possible Activity:     Io-B", ""},
      {"JI", "Io Phase: 123.45", ""},
      {"S3", " System three longitude   200.5", ""},
      {"JC", " System three longitude   200.5", ""},
      {"J", "Jupiter Menu", "J"},
      {"S", "Sun Menu", "S"},
      {"AS", "Announce Sun ON.", ""},
      {"NAS", "Announce Sun OFF.", ""},
      {"AJ", "Announce Jupiter ON.", ""},
      {"NAJ", "Announce Jupiter OFF.", ""},
      {"LAT", "Latitude 40 degrees 30 minutes North", "LAT"},
      {"LT", "Latitude 40 degrees 30 minutes North", "LT"},
      {"LNG", "Longitude 75 degrees 15 minutes West", "LNG"},
      {"LG", "Longitude 75 degrees 15 minutes West", "LG"},
      {"long", "Longitude 75 degrees 15 minutes West", "LONG"},
      {"TZ", "Time Zone -5", "TZ"},
      {"time zone", "Time Zone -5", "TIME ZONE"},
      {"AD", "Announce Delay. 0 minutes.", "AD"},
      {"VR", "Speech Rate  0", "VR"},
      {"VT", "Speech Type English. available voices are  0  English.  1  German. ", "VT"},
      {"T", "Real Time Mode.  Current Time 06/01/2006 17:00:00 GMT", ""},
      // The first "not recognized" of a session says how to get help; later ones do not.
      {"xyz", "xyz not recognized. You are in Normal Mode. Type HELP or press F1 for help.", ""},
      {" What? ", " What?  not recognized. You are in Normal Mode.", ""},
      {"", " not recognized. You are in Normal Mode.", ""},
      {"I", "I not recognized. You are in Normal Mode.", ""},
      {"TIME  ZONE", "TIME  ZONE not recognized. You are in Normal Mode.", ""},
      {"JEE", "JEE not recognized. You are in Normal Mode.", ""},
      // A decimal comma makes no number: the text is taken as a command word.
      {"12,5", "12,5 not recognized. You are in Normal Mode.", ""},
  };  return rows;
}

// Whether a help text names the command word w as a word of its own: as written ("FIXED") or
// spelled letter by letter as the help reads it ("J H A"), "*" said as "star".
inline bool HelpNamesWord(const std::string& help, std::string_view w) {
  std::string spelled;
  for (char ch : w) {
    if (!spelled.empty()) spelled += ' ';
    spelled += ch == '*' ? std::string("star") : std::string(1, ch);
  }
  auto isWordChar = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
  for (const std::string& form : {std::string(w), spelled}) {
    for (size_t at = help.find(form); at != std::string::npos; at = help.find(form, at + 1)) {
      const bool startsWord = at == 0 || !isWordChar(help[at - 1]);
      const size_t end = at + form.size();
      const bool endsWord = end == help.size() || !isWordChar(help[end]);
      if (startsWord && endsWord) return true;
    }
  }
  return false;
}

}  // namespace velmora::testing_console
