// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli_prediction.h"

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "app/cli_options.h"
#include "app/json_text.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/visible_text.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/timezone.h"
#include "prediction/mode_status.h"
#include "session/session.h"
#include "session/start.h"

namespace velmora::app {

// Turns the text of command-line options into the values a prediction run computes with, then
// formats moments and storms for output. Parser checks one option value at a time and reports a
// refusal through Fail, whose false result travels back to the caller. RunState::Set then merges
// those values with the stored settings, in the order observation, limits, mode table, and a
// context for predictions can be taken from it afterwards. The time helpers at the end share
// ZoneHoursAt, so a moment gets the same offset in JSON and in text lines.
std::string VersionText() {
  return VersionTextOf(ProgramVersion{VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR,
                                      VELMORA_VERSION_PATCH});
}

// Returns false in every case, so that a reader can write the error line and refuse the value in
// one return statement.
bool Parser::Fail(const std::string& message) {
  err << "velmora " << command << ": " << message << "\n";
  return false;
}

// Two checks guard the form: exactly ten characters, so "2026-12-19T00:00" is refused before
// parsing, and a round trip, since the parsed date must format back to the very text given. `out`
// is written only on success.
bool Parser::Date(const std::string& option, const std::string& value, DateTime& out) {
  const auto d = value.size() == 10 ? ParseIso8601(value) : std::nullopt;
  if (!d || FormatDate(*d, "YYYY-MM-DD") != value) {
    return Fail(option + " " + value + ": not a date (YYYY-MM-DD)");
  }
  if (d->Parts()->year < 1900) return Fail(option + " " + value + ": dates before 1900 are not permitted");
  out = *d;
  return true;
}

bool Parser::Limit(const std::string& option, const std::string& value, std::optional<float>& out) {
  const double v = ReadNumber(value);
  // The range test is negated as a whole so that NaN, for which both comparisons are false, is
  // refused too.
  if (!IsNumberText(value) || !(v >= -90 && v <= 90)) {
    return Fail(option + " " + value + ": not an altitude (degrees, -90 to 90)");
  }
  out = static_cast<float>(v);
  return true;
}

bool Parser::Zone(const std::string& option, const std::string& value, const ZoneRules& rules,
                  std::optional<ZoneChoice>& out) {
  // `out` is overwritten before the check, so a refused zone leaves it empty, whatever it held
  // before.
  out = ReadZoneChoice(value, &rules);
  if (!out) {
    return Fail(option + " " + value +
                ": not a zone (hours east of Greenwich, -24 to 24, or a zone name such as "
                "Australia/Perth)");
  }
  return true;
}

// `out` may hold a parsed time even when the result is false, for example one before 1900, so
// callers must go by the return value.
bool Parser::At(const std::string& value, bool beforeLastYear, std::optional<DateTime>& out) {
  out = ParseIso8601(value);
  const bool inRange = out && out->Parts() && out->Parts()->year >= 1900 &&
                       (!beforeLastYear || out->Parts()->year <= kMaxYear - 1);
  if (inRange) return true;
  return Fail("--at " + value + ": not an ISO 8601 UTC time from 1900 on (e.g. 2006-06-01T00:00:00Z)");
}

// The subcommands' own readers pass on what they don't handle themselves, which is why the unknown
// option is refused here, at the end of the chain.
bool Parser::Common(const std::string& opt, const std::string& value, CommonOptions& o) {
  if (opt == "--model") return TakeModelOption(value, command, err, o.model);
  if (opt == "--lat" || opt == "--lon") return ParseSiteOption(opt, value, o.site, err);
  if (opt == "--jup-min") return Limit(opt, value, o.jupMin);
  if (opt == "--sun-max") return Limit(opt, value, o.sunMax);
  if (opt == "--modes") {
    if (value.empty()) return Fail("--modes needs a file name");
    o.modesFile = value;
    return true;
  }
  return Fail("unknown option " + opt);
}

RunState::RunState(std::ostream& err, const std::string& command)
    : boxes(err, "velmora " + command + ": ") {}

bool RunState::Set(const CommonOptions& o, CliContext& ctx, const std::string& command,
                   std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
  StartOptions start;
  start.site = ctx.site;
  start.latitude = o.site.latitude;
  start.longitude = o.site.longitude;
  start.model = o.model;
  start.zone = zone;
  start.modeFile = o.modesFile;
  // `zone` goes in through `start` and comes back as the zone of the run, so it must be copied
  // into `start` before this assignment.
  zone = LoadObservation(ctx.settings, start,
                         {SystemZoneHoursEast(), &rules, ctx.clock.Now().RoundedToSecond()},
                         observation);
  SetLimits(o, ctx.settings);
  // Reading the modes is the one step here that can return false; the observation, zone and limits
  // are already set by then.
  return ReadModes(StartModeFile(ctx.settings, start), ctx, command);
}

// Each limit: the option's value, else the stored one (a stored value that is not a number
// counts as 0), in the text its box would show.
void RunState::SetLimits(const CommonOptions& o, const SettingsStore& settings) {
  auto limit = [&](const std::optional<float>& given, const SettingKey& key) {
    float v = 0.0f;
    if (given) {
      v = *given;
    } else {
      const double stored = settings.Number(key);
      // Infinite, NaN or huge stored values leave v at 0; the bound also keeps the narrowing
      // within float's range, outside which the conversion is undefined.
      if (std::isfinite(stored) && std::fabs(stored) < 1e30) v = static_cast<float>(stored);
    }
    return PlainSingle(v);
  };
  jupAltMinText = limit(o.jupMin, keys::ReportJupAltMin);
  sunAltMaxText = limit(o.sunMax, keys::ReportSunAltMax);
  // The numbers are read back from the texts rather than taken from the floats, so the run
  // computes with the limits it shows.
  limits.JupAltMin = LimitValue(jupAltMinText);
  limits.SunAltMax = LimitValue(sunAltMaxText);
}

// The mode file; a file with more modes than are read or predicted is a note, not a failure.
bool RunState::ReadModes(const std::string& file, CliContext& ctx, const std::string& command) {
  // The file's message and what it means, on one line: there is nothing to predict with.
  if (const Status status = LoadModeFile(file, modes); !status) {
    std::ostringstream message;
    // The message is captured with an empty prefix because the command's prefix is added once,
    // when the whole line is put together below.
    StreamMessageBoxes fileMessage(message, "");
    ShowStatus(fileMessage, status);
    std::string text = message.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) text = "cannot read " + file;
    // Done after the trailing newlines are cut, so that they don't count among the control
    // characters; the fallback text with the file name passes through here as well.
    text = VisibleControls(text);
    ctx.err << "velmora " << command << ": " << text << " " << NoModesLoadedText(modes) << "\n";
    return false;
  }
  // The two notes exclude each other, so at most one line is written, and the run goes on with the
  // modes that were read.
  if (modes.MoreModesInFile) {
    ctx.err << "velmora " << command << ": note: " << file << " has more than " << kMaxModes
            << " modes; only the first " << kMaxModes << " are read and the first "
            << kFlagModes << " predicted\n";
  } else if (modes.ModeCount > kFlagModes) {
    ctx.err << "velmora " << command << ": note: " << file << " has " << modes.ModeCount
            << " modes; only the first " << kFlagModes << " are predicted\n";
  }
  return true;
}

float RunState::JupiterMinimum() const { return static_cast<float>(ReadNumber(jupAltMinText)); }

float RunState::SunMaximum() const { return static_cast<float>(ReadNumber(sunAltMaxText)); }

double ZoneHoursAt(const std::optional<ZoneChoice>& zone, const ZoneRules& rules, DateTime gmt) {
  if (!zone) return 0.0;
  return zone->OffsetAt(gmt, &rules).value_or(0.0);
}

// The field brings its own leading comma, so it can follow another field directly and vanish
// without a zone. The offset is looked up for this very moment, so a begin and an end on either
// side of a clock change can carry different offsets.
std::string LocalField(const std::string& key, DateTime gmt, const std::optional<ZoneChoice>& zone,
                       const ZoneRules& rules) {
  if (!zone) return {};
  return ", \"" + key + "Local\": " + JsonString(FormatIso8601AtOffset(gmt, ZoneHoursAt(zone, rules, gmt)));
}

std::string LineTime(DateTime gmt, const std::optional<ZoneChoice>& zone, const ZoneRules& rules,
                     const char* mask) {
  if (!zone) return FormatDate(gmt, mask) + " UT";
  const double h = ZoneHoursAt(zone, rules, gmt);
  // The offset is taken in whole minutes: 8 hours give 480 / 1440, a third of a day, which binary
  // fractions cannot hold exactly. Rounding to the second then removes the small error before the
  // mask is applied.
  const DateTime local = gmt.AddDays(std::round(h * 60.0) / 1440.0).RoundedToSecond();
  return FormatDate(local, mask) + " " + OffsetLabel(h);
}

void PrintStormFields(std::ostream& out, const PredictedStorm& e,
                      const std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
  out << "\"mode\": " << JsonString(e.mode) << ", \"begin\": " << JsonString(FormatIso8601(e.begin))
      << ", \"end\": " << JsonString(FormatIso8601(e.end)) << LocalField("begin", e.begin, zone, rules)
      << LocalField("end", e.end, zone, rules) << ", \"durationMinutes\": " << e.DurationMinutes()
      << ", \"cml3\": " << e.cml3 << ", \"ioPhase\": " << e.ioPhase;
}

}  // namespace velmora::app
