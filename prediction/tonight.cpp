// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/tonight.h"

#include <cmath>

#include "ephemeris/engine.h"
#include "ephemeris/textformat.h"
#include "prediction/calendar_export.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"

namespace velmora {
namespace {

// The day before the current one is predicted too: a storm under way at `now` may have begun
// before GMT midnight.
constexpr int kDaysBefore = 1;

DateTime MinuteAt(DateTime base, long minute) {
  return base.AddDays(static_cast<double>(minute) / kMinutesPerDay).RoundedToSecond();
}

// The minute that `t` falls in; a whole-minute time is its own minute (the day count's rounding
// error is far below 1e-6 minutes).
long MinuteOf(DateTime base, DateTime t) {
  return static_cast<long>(std::floor((t.Days() - base.Days()) * kMinutesPerDay + 1e-6));
}

std::string LocalClock(DateTime gmt, double tz) {
  const double shift = std::isfinite(tz) ? tz / 24.0 : 0.0;
  return FormatDate(gmt.AddDays(shift).RoundedToSecond(), "HH:nn");
}

}  // namespace

Tonight TonightAt(const ObserverSite& site, const ModeTable& modes, DateTime now, float jupAltMin,
                  float sunAltMax) {
  Tonight result;
  ObserverSite ownSite = site;
  Engine engine(ownSite);
  const PredictionContext ctx{engine, modes};
  DayLimits limits;
  limits.JupAltMin = LimitAsShown(jupAltMin);
  limits.SunAltMax = LimitAsShown(sunAltMax);
  const DateTime base = now.Date().AddDays(-kDaysBefore);
  const int days = kDaysBefore + 1 + kTonightDaysAhead;
  // Minute k after `base`: the Sun at or below the limit, and Jupiter's altitude, as the flag
  // of that minute tests them.
  std::vector<bool> sunDown(static_cast<size_t>(days) * kMinutesPerDay, false);
  std::vector<int> jupAlt(sunDown.size(), 0);
  std::vector<std::vector<CalendarEvent>> events;
  for (int d = 0; d < days; ++d) {
    const DateTime date = base.AddDays(d);
    const std::optional<DayResult> day = Predict(ctx, date, limits);
    if (!day) continue;
    for (int i = 0; i < kMinutesPerDay; ++i) {
      const size_t k = static_cast<size_t>(d) * kMinutesPerDay + static_cast<size_t>(i);
      const size_t m = static_cast<size_t>(i) + 1;
      // The precise table tests the real altitudes (its whole-degree columns are floors, which
      // would count the Sun at +0.9 degree as down); Jupiter's altitude is told in whole
      // degrees, rounded down as the classic table holds it.
      if (day->Minutes.Precise) {
        sunDown[k] = day->Minutes.SunAltReal[m] <= limits.SunAltMax;
        jupAlt[k] = static_cast<int>(std::floor(day->Minutes.JupAltReal[m]));
      } else {
        sunDown[k] = day->Minutes.SunAlt[m] <= limits.SunAltMax;
        jupAlt[k] = day->Minutes.JupAlt[m];
      }
    }
    events.push_back(EventsOfDay(date, day->Grid, day->Minutes));
  }
  const long last = static_cast<long>(sunDown.size());
  long k = MinuteOf(base, now);
  if (k < 0 || k >= last) return result;
  result.sunDownAtStart = sunDown[static_cast<size_t>(k)];
  while (k < last && !sunDown[static_cast<size_t>(k)]) ++k;
  if (k >= last) return result;  // no night in the days searched
  result.night = true;
  result.start = result.sunDownAtStart ? now.RoundedToSecond() : MinuteAt(base, k);
  while (k < last && sunDown[static_cast<size_t>(k)]) ++k;
  if (k < last) result.sunrise = MinuteAt(base, k);
  const DateTime nightEnd = result.sunrise ? *result.sunrise : MinuteAt(base, last);
  for (const PredictedStorm& s : StormsOfDays(events)) {
    if (!(s.end > now) || !(s.end > result.start) || !(s.begin < nightEnd)) continue;
    TonightStorm t;
    t.storm = s;
    const long b = MinuteOf(base, s.begin);
    if (b >= 0 && b < last) t.jupAlt = jupAlt[static_cast<size_t>(b)];
    result.storms.push_back(t);
  }
  return result;
}

std::string TonightText(const Tonight& tonight, double tzOffsetHours) {
  std::string text;
  for (const std::string& sentence : TonightSentences(tonight, tzOffsetHours)) {
    text += (text.empty() ? "" : " ") + sentence;
  }
  return text;
}

std::vector<std::string> TonightSentences(const Tonight& tonight, double tzOffsetHours) {
  if (!tonight.night) return {"No night in the next " + std::to_string(kTonightDaysAhead + 1) + " days."};
  std::vector<std::string> sentences;
  std::string text = "Tonight, ";
  text += tonight.sunDownAtStart ? "the Sun is down" : "sunset " + LocalClock(tonight.start, tzOffsetHours);
  if (tonight.sunrise) {
    text += ", sunrise " + LocalClock(*tonight.sunrise, tzOffsetHours) + " local time.";
  } else {
    text += tonight.sunDownAtStart ? "" : " local time";
    text += ", no sunrise in the next " + std::to_string(kTonightDaysAhead + 1) + " days.";
  }
  sentences.push_back(text);
  for (const TonightStorm& t : tonight.storms) {
    sentences.push_back(t.storm.mode + " from " + LocalClock(t.storm.begin, tzOffsetHours) + " to " +
                        LocalClock(t.storm.end, tzOffsetHours) + ", Jupiter " +
                        std::to_string(t.jupAlt) +
                        (t.jupAlt == 1 || t.jupAlt == -1 ? " degree" : " degrees") + " up.");
  }
  const size_t n = tonight.storms.size();
  sentences.push_back(n == 0 ? "No storm." : n == 1 ? "One storm." : std::to_string(n) + " storms.");
  return sentences;
}

}  // namespace velmora
