// SPDX-License-Identifier: GPL-3.0-or-later
// What the prediction subcommands (predict, next, tonight, watch, report) share: the options
// every one of them takes, the reader of their values with its error lines, the run's site,
// limits and modes, and the times of their lines in UT or in the zone of --tz.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/commands.h"
#include "ephemeris/datetime.h"
#include "ephemeris/precise_sky.h"
#include "platform/message_box.h"
#include "platform/zone_rules.h"
#include "prediction/daily.h"
#include "prediction/modes.h"
#include "prediction/next_storm.h"
#include "session/observation.h"

namespace velmora::app {

// Longest range one command computes (about a century).
inline constexpr long long kMaxDays = 36600;

// "1.0.1": the program's version, as the report's header and the calendar name it.
std::string VersionText();

// The options every prediction subcommand takes: the site, the two altitude limits, the mode
// file and the sky model.
struct CommonOptions {
  SiteOptions site;
  std::optional<float> jupMin, sunMax;
  std::string modesFile;
  std::optional<SkyModel> model;
};

// Reads the values of one subcommand's options; each refused value is one line
// "velmora COMMAND: ..." on `err`, and the reader returns false.
struct Parser {
  const std::string command;  // "predict", "next", ...
  std::ostream& err;

  bool Fail(const std::string& message);
  // YYYY-MM-DD of a real calendar day from 1900 to 9999.
  bool Date(const std::string& option, const std::string& value, DateTime& out);
  // An altitude limit, degrees from -90 to 90.
  bool Limit(const std::string& option, const std::string& value, std::optional<float>& out);
  // --tz ZONE: hours east (-24 to 24) or a zone name of the system's database.
  bool Zone(const std::string& option, const std::string& value, const ZoneRules& rules,
            std::optional<ZoneChoice>& out);
  // --at TIME: an ISO 8601 UTC time from 1900 on; with `beforeLastYear`, also before the last
  // year the calendar has (a night that starts then may end past it).
  bool At(const std::string& value, bool beforeLastYear, std::optional<DateTime>& out);
  // One of CommonOptions; any other option is refused as unknown.
  bool Common(const std::string& opt, const std::string& value, CommonOptions& o);
};

// Everything one run computes with: the site, engine, mode table and the two limits (a
// command-line run leaves the window's stored limits as they are).
struct RunState {
  Observation observation;
  ObserverSite& site = observation.Site;
  Engine& engine = observation.engine;
  ModeTable modes;
  // A message (an unreadable mode file) is one line on standard error.
  StreamMessageBoxes boxes;
  // The limits as their boxes would show them: the texts, and the values they stand for.
  std::string jupAltMinText = "0", sunAltMaxText = "0";
  DayLimits limits;

  RunState(std::ostream& err, const std::string& command);

  PredictionContext Context() { return {engine, modes}; }

  // Site, limits and modes from the options, else the stored settings; `zone` (--tz as read)
  // becomes the zone of the run: --tz, else the --site's. False after one error line (an
  // unreadable mode file).
  bool Set(const CommonOptions& o, CliContext& ctx, const std::string& command,
           std::optional<ZoneChoice>& zone, const ZoneRules& rules);

  // The limits as numbers, read back from their texts as the search for storms takes them.
  float JupiterMinimum() const;
  float SunMaximum() const;

 private:
  void SetLimits(const CommonOptions& o, const SettingsStore& settings);
  bool ReadModes(const std::string& file, CliContext& ctx, const std::string& command);
};

// The offset of --tz at a moment (0 when the zone's rules have none then).
double ZoneHoursAt(const std::optional<ZoneChoice>& zone, const ZoneRules& rules, DateTime gmt);

// `, "<key>Local": "2027-01-09T03:05:00+08:00"` with --tz, nothing without.
std::string LocalField(const std::string& key, DateTime gmt, const std::optional<ZoneChoice>& zone,
                       const ZoneRules& rules);

// A moment of a text line: "2027-01-08 19:05" and " UT", or with --tz the zone's local time and
// its offset (" UTC+08:00").
std::string LineTime(DateTime gmt, const std::optional<ZoneChoice>& zone, const ZoneRules& rules,
                     const char* mask);

// A storm's JSON fields, without the braces: `"mode": "Io-B", "begin": ..., "end": ...`, the
// local times with --tz, then its duration, CML III and Io phase.
void PrintStormFields(std::ostream& out, const PredictedStorm& storm,
                      const std::optional<ZoneChoice>& zone, const ZoneRules& rules);

}  // namespace velmora::app
