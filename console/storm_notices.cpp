// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/storm_notices.h"

#include <cmath>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "platform/settings_store.h"
#include "prediction/tonight.h"
#include "session/session.h"

namespace velmora {
namespace {

// A stored limit as the prediction window reads it (0 when it is not a usable number).
float StoredLimit(const SettingsStore& settings, const SettingKey& key) {
  // The range is checked before narrowing, because converting a double beyond float's range is
  // undefined; 1e30 lies well inside float's limit of about 3.4e38. NaN and infinities give 0 as
  // well.
  const double v = settings.Number(key);
  return std::isfinite(v) && std::fabs(v) < 1e30 ? static_cast<float>(v) : 0.0f;
}

// The zone is added as a fraction of a day: 22:30 GMT with tz 8 moves on by 8/24 and reads 06:30.
// Rounding to the second keeps floating-point error from leaving the time just short of a minute.
std::string ClockTime(DateTime gmt, bool showGmt, double tz) {
  if (showGmt || !std::isfinite(tz)) return FormatDate(gmt, "HH:nn");
  return FormatDate(gmt.AddDays(tz / 24.0).RoundedToSecond(), "HH:nn");
}

}  // namespace

std::optional<std::string> StormNoticeSentence(const WatchNotice& notice, bool showGmt,
                                               double tzOffsetHours) {
  const StormEvent& e = notice.event;
  const std::string& mode = e.storm.mode;
  switch (notice.kind) {
    case WatchNotice::Kind::Event:
      switch (e.kind) {
        case StormEventKind::Warning:
          return StormWarningText(e, showGmt, tzOffsetHours);
        case StormEventKind::Begin:
          if (e.atStartUp) return StormRunningText(e.storm, showGmt, tzOffsetHours);
          return std::nullopt;
        case StormEventKind::End:
          return std::nullopt;
        case StormEventKind::Missed:
          return mode + " missed, " + ClockTime(e.storm.begin, showGmt, tzOffsetHours) + " to " +
                 ClockTime(e.storm.end, showGmt, tzOffsetHours) + (showGmt ? " GMT." : " local time.");
      }
      // Reached only if the event's kind is none of the four above; without it control would run
      // on into the recorder's sentences.
      return std::nullopt;
    case WatchNotice::Kind::ProgramStarted:
      if (e.kind == StormEventKind::End) return "Recorder started for the end of " + mode + ".";
      return "Recorder started for " + mode + ".";
    case WatchNotice::Kind::ProgramEnded:
      return "Recorder done for " + mode + ".";
    case WatchNotice::Kind::ProgramFailed:
      // The status is a signal number here and an exit status below, so how the program ended
      // decides the wording.
      if (notice.outcome.end == ProgramEnd::Signalled) {
        return "Recorder failed for " + mode + ", ended by signal " +
               std::to_string(notice.outcome.status) + ".";
      }
      return "Recorder failed for " + mode + ", exit status " +
             std::to_string(notice.outcome.status) + ".";
    case WatchNotice::Kind::ProgramTimedOut:
      return "Recorder for " + mode + " still running after its time, stopped.";
    case WatchNotice::Kind::ProgramNotStarted:
      return "Recorder cannot start for " + mode + ": " + notice.outcome.error + ".";
  }
  return std::nullopt;
}

// The time of day is dropped, so any two moments of one date give the same search. Without loaded
// modes the list is empty.
std::vector<PredictedStorm> SessionStormsOf(const Session& session, DateTime date) {
  if (!session.Modes.ModesLoaded) return {};
  StormSearch search;
  search.from = date.Date();
  search.days = 2;
  search.count = 0;
  search.jupAltMin = StoredLimit(session.Settings, keys::ReportJupAltMin);
  search.sunAltMax = StoredLimit(session.Settings, keys::ReportSunAltMax);
  return NextStorms(session.Observing.Site, session.Modes, search);
}

// Holds what SessionStormsOf reads apart from the date, which a caller has to follow separately.
// An input added to that search belongs here too, or a change to it would go unnoticed. The limits
// pass through StoredLimit in both, so an unusable setting and 0 give the same text.
std::string SessionStormSource(const Session& session) {
  const ObserverSite& site = session.Observing.Site;
  return PlainSingle(site.Latitude) + " " + PlainSingle(site.Longitude) + " " +
         PlainSingle(StoredLimit(session.Settings, keys::ReportJupAltMin)) + " " +
         PlainSingle(StoredLimit(session.Settings, keys::ReportSunAltMax)) + " " +
         session.ModeFileName + " " + std::to_string(session.Modes.ModeCount) +
         (session.Modes.ModesLoaded ? " loaded" : "");
}

// Takes the same two limits as SessionStormsOf, but passes the moment whole instead of cutting it
// to its date.
std::string TonightCommandReply(const Session& session, DateTime nowGmt) {
  const Tonight tonight =
      TonightAt(session.Observing.Site, session.Modes, nowGmt,
                StoredLimit(session.Settings, keys::ReportJupAltMin),
                StoredLimit(session.Settings, keys::ReportSunAltMax));
  return TonightText(tonight, session.Observing.ShownZone());
}

// Zero and negative leads both read as off; 1 gives "Storm warning 1 minute before."
std::string StormWarningReply(int leadMinutes) {
  if (leadMinutes <= 0) return "Storm warning off.";
  return "Storm warning " + std::to_string(leadMinutes) +
         (leadMinutes == 1 ? " minute before." : " minutes before.");
}

}  // namespace velmora
