// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/next_storm.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "ephemeris/datetime.h"
#include "ephemeris/engine.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/units.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"

namespace velmora {
namespace {

constexpr double kMinutesPerDayD = 1440.0;
constexpr int kLastMinuteOfDay = kMinutesPerDay - 1;  // 23:59, where a day's table cuts a run

// Whole minutes from `day` (0h GMT) to `t`.
long MinutesAfter(DateTime day, DateTime t) {
  return std::lround((t.Days() - day.Days()) * kMinutesPerDayD);
}

DateTime AtMinute(DateTime day, int minute) {
  return day.AddDays(minute / kMinutesPerDayD).RoundedToSecond();
}

std::string Lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Wanted(const StormSearch& search, const std::string& mode) {
  if (search.onlyModes.empty()) return true;
  for (const std::string& name : search.onlyModes) {
    if (Lowered(name) == Lowered(mode)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> ModeNamed(const ModeTable& modes, const std::string& name) {
  for (int i = 1; i <= modes.PredictedModeCount(); ++i) {
    if (Lowered(modes.Modes[i].Name) == Lowered(name)) return modes.Modes[i].Name;
  }
  return std::nullopt;
}

int PredictedStorm::DurationMinutes() const {
  return static_cast<int>(std::lround((end.Days() - begin.Days()) * kMinutesPerDayD));
}

std::vector<PredictedStorm> StormsOfDays(const std::vector<std::vector<CalendarEvent>>& days) {
  std::vector<PredictedStorm> storms;
  std::map<int, std::size_t> latestOfRow;  // mode row -> its latest storm in `storms`
  for (const auto& dayEvents : days) {
    for (const CalendarEvent& e : InTimeOrder(dayEvents)) {
      const DateTime day = e.day.Date();
      const auto latest = latestOfRow.find(e.row);
      // A storm the previous day's table cut at 23:59 goes on from 00:00.
      if (e.beginMinute == 0 && latest != latestOfRow.end()) {
        PredictedStorm& open = storms[latest->second];
        if (MinutesAfter(day, open.end) == kLastMinuteOfDay - kMinutesPerDay) {
          open.end = AtMinute(day, e.endMinute);
          continue;
        }
      }
      PredictedStorm s;
      s.mode = e.mode;
      s.row = e.row;
      s.begin = AtMinute(day, e.beginMinute);
      s.end = AtMinute(day, e.endMinute);
      s.cml3 = e.cml3;
      s.ioPhase = e.ioPhase;
      latestOfRow[e.row] = storms.size();
      storms.push_back(std::move(s));
    }
  }
  // Joining only lengthens storms that began earlier, so the begin order holds; a stable sort
  // keeps it should a caller pass days out of order.
  std::stable_sort(storms.begin(), storms.end(),
                   [](const PredictedStorm& a, const PredictedStorm& b) { return a.begin < b.begin; });
  return storms;
}

std::vector<PredictedStorm> NextStorms(const ObserverSite& site, const ModeTable& modes,
                                       const StormSearch& search) {
  std::vector<PredictedStorm> found;
  if (search.days < 1) return found;
  // A private engine: the console's sky state stays as it is.
  ObserverSite ownSite = site;
  Engine engine(ownSite);
  const PredictionContext ctx{engine, modes};
  // The limits as the window's boxes would show them.
  DayLimits limits;
  limits.JupAltMin = LimitAsShown(search.jupAltMin);
  limits.SunAltMax = LimitAsShown(search.sunAltMax);

  const DateTime first = search.from.Date();
  std::vector<std::vector<CalendarEvent>> days;
  auto notEnded = [&](const std::vector<PredictedStorm>& storms) {
    std::vector<PredictedStorm> out;
    for (const PredictedStorm& s : storms) {
      if (s.end > search.from && Wanted(search, s.mode)) out.push_back(s);
    }
    return out;
  };
  // The day before: a storm in progress at `from` may have begun before midnight.
  for (int k = -1; k < search.days; ++k) {
    const DateTime date = first.AddDays(k);
    const std::optional<DayResult> day = Predict(ctx, date, limits);
    if (!day) continue;  // before 1900 or outside the calendar
    days.push_back(EventsOfDay(date, day->Grid, day->Minutes));
    if (search.count <= 0) continue;
    found = notEnded(StormsOfDays(days));
    if (static_cast<int>(found.size()) < search.count) continue;
    // Enough storms, unless one of them is still open at the end of this day's table.
    bool open = false;
    for (int n = 0; n < search.count; ++n) {
      open = open || MinutesAfter(date, found[static_cast<std::size_t>(n)].end) == kLastMinuteOfDay;
    }
    if (!open) break;
  }
  found = notEnded(StormsOfDays(days));
  if (search.count > 0 && static_cast<int>(found.size()) > search.count) {
    found.resize(static_cast<std::size_t>(search.count));
  }
  return found;
}

std::string NoStormText(int days) {
  return "No storm predicted in the next " + std::to_string(days) + (days == 1 ? " day." : " days.");
}

std::string NextStormReply(const std::vector<PredictedStorm>& storms, DateTime now, bool showGmt,
                           double tzOffsetHours, int days) {
  if (storms.empty()) return NoStormText(days);
  const double shift = showGmt || !std::isfinite(tzOffsetHours) ? 0.0 : tzOffsetHours / 24.0;
  auto shown = [&](DateTime gmt) { return gmt.AddDays(shift).RoundedToSecond(); };
  const DateTime today = shown(now).Date();
  auto dayText = [&](DateTime t) {
    const DateTime date = t.Date();
    if (date == today) return std::string("today");
    if (date == today.AddDays(1)) return std::string("tomorrow");
    return FormatDate(date, kDateMask);
  };
  std::string reply = storms.size() == 1 ? "Next storm, " : "Next storms, ";
  reply += TimeBaseText(showGmt, tzOffsetHours) + ".";
  for (const PredictedStorm& s : storms) {
    const DateTime begin = shown(s.begin), end = shown(s.end);
    reply += " " + s.mode + " " + dayText(begin) + " from " + FormatDate(begin, "HH:nn") + " to ";
    if (end.Date() != begin.Date()) reply += dayText(end) + " ";
    reply += FormatDate(end, "HH:nn");
    if (s.begin <= now) reply += ", in progress";
    reply += ".";
  }
  return reply;
}

}  // namespace velmora
