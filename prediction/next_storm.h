// SPDX-License-Identifier: GPL-3.0-or-later
// The next predicted storms after a moment: the daily prediction of the prediction window run
// day by day on a private engine and private tables, so that neither the window's day, its
// limits nor the console's sky state change.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/datetime.h"
#include "ephemeris/site.h"
#include "prediction/calendar_export.h"
#include "prediction/modes.h"

namespace velmora {

// Days searched when a caller names none.
inline constexpr int kNextStormDefaultDays = 30;

// One predicted storm: an event of the day tables, or two of them joined at midnight.
struct PredictedStorm {
  std::string mode;   // the mode's name
  int row = 0;        // the mode's row of the event table (1..)
  DateTime begin;     // GMT, whole minutes
  DateTime end;       // GMT, whole minutes
  int cml3 = 0;       // CML III at the begin, whole degrees 0..360 (as the activity test saw it)
  int ioPhase = 0;    // Io phase at the begin, whole degrees 0..360

  // Whole minutes from begin to end.
  int DurationMinutes() const;
};

// The events of consecutive days (the days in order, each as EventsOfDay gives it) as storms
// in time order of their begin (a tie in mode-row order). An event that ends at 23:59 and an
// event of the same mode row that begins at 00:00 the next day are one storm: the night's
// storm that the day tables cut at midnight.
std::vector<PredictedStorm> StormsOfDays(const std::vector<std::vector<CalendarEvent>>& days);

struct StormSearch {
  DateTime from;            // GMT: storms that have ended by then are skipped; one in progress counts
  int days = kNextStormDefaultDays;  // GMT dates searched: the date of `from` and the days after
  int count = 0;            // the most storms returned; 0 = every storm of the days searched
  float jupAltMin = 0.0f;   // degrees: minutes with Jupiter lower are excluded
  float sunAltMax = 0.0f;   // degrees: minutes with the Sun higher are excluded
  // Only the storms of these modes (names compared without regard to case); empty: every mode.
  std::vector<std::string> onlyModes;
};

// The mode's name as the mode table spells it, for a name given in any case; empty when the
// table has no such mode.
std::optional<std::string> ModeNamed(const ModeTable& modes, const std::string& name);

// The storms that have not ended at search.from, in time order, from the daily predictions of
// the dates search.from .. search.from + days - 1 (and of the day before, for a storm that began
// before midnight). Days before 1900 are not predicted. Runs on its own engine and tables.
std::vector<PredictedStorm> NextStorms(const ObserverSite& site, const ModeTable& modes,
                                       const StormSearch& search);

// "No storm predicted in the next 30 days." for days = 30 ("... the next 1 day." for one).
std::string NoStormText(int days);

// The spoken answer to "when is the next storm": for each storm its mode, its day ("today",
// "tomorrow" or the date MM/DD/YYYY), begin and end "hh:mm" in the shown zone (GMT, or local
// time tzOffsetHours east of GMT), the end's day when it differs, and "in progress" for one
// that has begun at `now` (GMT); the zone is named once at the start. No storms: NoStormText.
std::string NextStormReply(const std::vector<PredictedStorm>& storms, DateTime now, bool showGmt,
                           double tzOffsetHours, int days);

}  // namespace velmora
