// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/storm_schedule.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/textformat.h"
#include "ephemeris/units.h"

namespace velmora {
namespace {

// Whole seconds from a to b.
double SecondsFrom(DateTime a, DateTime b) { return std::round((b.Days() - a.Days()) * kSecondsPerDay); }

// Lateness must exceed the limit before it counts, then is cut to whole minutes: 90 seconds gives
// 0, 91 gives 1, 150 gives 2.
int LateMinutes(DateTime due, DateTime now) {
  const double late = SecondsFrom(due, now);
  return late > kLateAfterSeconds ? static_cast<int>(late / 60.0) : 0;
}

std::string MinutesText(int minutes) {
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// "19:05 GMT" or "14:05 local time".
std::string ClockText(DateTime gmt, bool showGmt, double tzOffsetHours) {
  // An offset that is not finite cannot shift the clock, so GMT is shown even when local time was
  // asked for.
  if (showGmt || !std::isfinite(tzOffsetHours)) return FormatDate(gmt, "HH:nn") + " GMT";
  return FormatDate(gmt.AddDays(tzOffsetHours / 24.0).RoundedToSecond(), "HH:nn") + " local time";
}

// The end is left out because a later prediction may move it. Begins are compared to the whole
// second, so rounding in the day count does not split one storm in two.
bool SameStorm(const PredictedStorm& a, const PredictedStorm& b) {
  return a.row == b.row && a.mode == b.mode && SecondsFrom(a.begin, b.begin) == 0;
}

// When an event is due, for putting the events of one step in time order.
DateTime DueAt(const StormEvent& e, int lead) {
  switch (e.kind) {
    case StormEventKind::Warning:
      return e.storm.begin.AddDays(-lead / 1440.0);
    case StormEventKind::End:
      return e.storm.end;
    case StormEventKind::Begin:
    case StormEventKind::Missed:
      break;
  }
  return e.storm.begin;
}

}  // namespace

// Builds the new list aside, carrying over the flags of known storms so that no event is given
// twice. Storms not yet begun that the new list lacks are dropped.
void StormSchedule::SetStorms(const std::vector<PredictedStorm>& storms) {
  std::vector<Followed> next;
  for (const PredictedStorm& s : storms) {
    Followed f{s};
    for (const Followed& known : storms_) {
      if (SameStorm(known.storm, s)) {
        // Copies the flags along with the storm, so one already ended stays ended even if its new
        // end is later.
        f = known;
        f.storm.end = s.end;  // a later prediction may see further across midnight
        break;
      }
    }
    next.push_back(f);
  }
  // A storm under way keeps being followed to its end.
  for (const Followed& known : storms_) {
    if (!known.begun || known.ended) continue;
    const bool kept = std::any_of(next.begin(), next.end(),
                                  [&](const Followed& f) { return SameStorm(f.storm, known.storm); });
    if (!kept) next.push_back(known);
  }
  std::stable_sort(next.begin(), next.end(), [](const Followed& a, const Followed& b) {
    return a.storm.begin < b.storm.begin;
  });
  storms_ = std::move(next);
}

std::vector<StormEvent> StormSchedule::Advance(DateTime now) {
  // The first call uses up the start-up even with no storms set; storms set afterwards that are
  // already over come out as missed.
  const bool startUp = !started_;
  started_ = true;
  std::vector<StormEvent> events;
  for (Followed& f : storms_) {
    if (f.ended) continue;
    const PredictedStorm& s = f.storm;
    StormEvent e;
    e.storm = s;
    if (!f.begun) {
      // The end is tested before the begin, so a storm wholly passed gives one Missed event
      // instead of a late Begin. A time equal to the end counts as over.
      if (SecondsFrom(s.end, now) >= 0) {
        // Over before this step: at start-up it is none of the watch's business.
        f.warned = f.begun = f.ended = true;
        if (!startUp) {
          e.kind = StormEventKind::Missed;
          events.push_back(e);
        }
        continue;
      }
      if (SecondsFrom(s.begin, now) >= 0) {
        // Marking it warned as well keeps a warning from following the begin.
        f.warned = f.begun = true;
        e.kind = StormEventKind::Begin;
        e.atStartUp = startUp;
        e.lateMinutes = startUp ? 0 : LateMinutes(s.begin, now);
        events.push_back(e);
        continue;
      }
      const double ahead = SecondsFrom(now, s.begin);
      if (lead_ > 0 && !f.warned && ahead <= lead_ * 60.0) {
        f.warned = true;
        e.kind = StormEventKind::Warning;
        // Counts from the time really left, not from the lead: with a lead of 10, a step 541
        // seconds ahead says 10 minutes, and one 61 seconds ahead says 2.
        e.minutesAhead = std::max(1, static_cast<int>(std::ceil(ahead / 60.0)));
        events.push_back(e);
      }
      continue;
    }
    if (SecondsFrom(s.end, now) >= 0) {
      f.ended = true;
      e.kind = StormEventKind::End;
      e.lateMinutes = LateMinutes(s.end, now);
      events.push_back(e);
    }
  }
  const int lead = lead_;
  std::stable_sort(events.begin(), events.end(), [lead](const StormEvent& a, const StormEvent& b) {
    // After a clock jump one step can hold events of several storms. With a lead of 10, the
    // warning for a 19:05 storm is due at 18:55 and so sorts before another storm's 19:00 end.
    return DueAt(a, lead) < DueAt(b, lead);
  });
  return events;
}

// Mirrors the flag tests in Advance, so the two must change together. The result can already lie
// in the past, for example after the lead is raised; the next Advance then gives that event.
std::optional<DateTime> StormSchedule::NextDue() const {
  std::optional<DateTime> due;
  auto consider = [&due](DateTime t) {
    if (!due || t < *due) due = t;
  };
  for (const Followed& f : storms_) {
    if (f.ended) continue;
    if (f.begun) {
      consider(f.storm.end);
    } else if (lead_ > 0 && !f.warned) {
      consider(f.storm.begin.AddDays(-lead_ / 1440.0).RoundedToSecond());
    } else {
      consider(f.storm.begin);
    }
  }
  return due;
}

std::string StormWarningText(const StormEvent& warning, bool showGmt, double tzOffsetHours) {
  const PredictedStorm& s = warning.storm;
  return s.mode + " in " + MinutesText(warning.minutesAhead) + ", at " +
         ClockText(s.begin, showGmt, tzOffsetHours) + ", for " + MinutesText(s.DurationMinutes()) +
         ".";
}

std::string StormRunningText(const PredictedStorm& storm, bool showGmt, double tzOffsetHours) {
  return storm.mode + " in progress until " + ClockText(storm.end, showGmt, tzOffsetHours) + ".";
}

}  // namespace velmora
