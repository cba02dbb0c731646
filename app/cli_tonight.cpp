// SPDX-License-Identifier: GPL-3.0-or-later
// velmora tonight [site, limit and mode options] [--at TIME] [--tz ZONE] [--json]
#include <optional>
#include <ostream>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/cli_prediction.h"
#include "app/commands.h"
#include "app/json_text.h"
#include "ephemeris/textformat.h"
#include "platform/clock.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/timezone.h"
#include "prediction/tonight.h"

namespace velmora::app {
namespace {

// What `velmora tonight` was asked for.
struct TonightOptions {
  CommonOptions common;
  std::optional<DateTime> at;  // the moment the night is looked for from; the clock's without it
  bool json = false;
  std::optional<ZoneChoice> zone;
};

bool ReadTonightOptions(CliContext& ctx, Parser& p, const ZoneRules& rules, TonightOptions& o) {
  const OptionNames names = CommandOptions("tonight");
  return ReadOptions(ctx.args, names, "tonight", ctx.err, [&](const std::string& opt,
                                                              const std::string& value) {
    if (opt == "--json") {
      o.json = true;
    } else if (opt == "--tz") {
      return p.Zone(opt, value, rules, o.zone);
    } else if (opt == "--at") {
      // The night may end in the year after: the last year the calendar has is refused.
      return p.At(value, true, o.at);
    } else {
      return p.Common(opt, value, o.common);
    }
    return true;
  });
}

// The night as one JSON object: whether there is one, its sunset (null when the Sun is down
// already), start and sunrise, and its storms with Jupiter's altitude at their begin.
void PrintTonightJson(std::ostream& out, const Tonight& night, const std::optional<ZoneChoice>& zone,
                      const ZoneRules& rules) {
  auto time = [](const std::optional<DateTime>& t) {
    return t ? JsonString(FormatIso8601(*t)) : std::string("null");
  };
  auto local = [&](const char* key, const std::optional<DateTime>& t) {
    return t ? LocalField(key, *t, zone, rules) : std::string();
  };
  const std::optional<DateTime> sunset =
      night.night && !night.sunDownAtStart ? std::optional<DateTime>(night.start) : std::nullopt;
  const std::optional<DateTime> start =
      night.night ? std::optional<DateTime>(night.start) : std::nullopt;
  out << "{\"night\": " << (night.night ? "true" : "false")
      << ", \"sunDown\": " << (night.sunDownAtStart ? "true" : "false")
      << ", \"sunset\": " << time(sunset) << local("sunset", sunset)
      << ", \"start\": " << time(start) << local("start", start)
      << ", \"sunrise\": " << time(night.sunrise) << local("sunrise", night.sunrise)
      << ", \"storms\": [";
  for (size_t k = 0; k < night.storms.size(); ++k) {
    out << (k ? ", " : "") << "{";
    PrintStormFields(out, night.storms[k].storm, zone, rules);
    out << ", \"jupiterAltitude\": " << night.storms[k].jupAlt << "}";
  }
  out << "]}\n";
}

}  // namespace

int RunTonight(CliContext& ctx) {
  Parser p{"tonight", ctx.err};
  QtZoneRules zoneRules;
  TonightOptions o;
  if (!ReadTonightOptions(ctx, p, zoneRules, o)) return kExitUsage;
  RunState s(ctx.err, "tonight");
  if (!s.Set(o.common, ctx, "tonight", o.zone, zoneRules)) return kExitUsage;
  const DateTime now = o.at ? *o.at : ctx.clock.Now().RoundedToSecond();
  const Tonight night = TonightAt(s.site, s.modes, now, s.JupiterMinimum(), s.SunMaximum());
  if (o.json) {
    PrintTonightJson(ctx.out, night, o.zone, zoneRules);
  } else {
    // Local time: the zone of --tz (its offset at the night's start), else the system's.
    const double hours = o.zone ? ZoneHoursAt(o.zone, zoneRules, night.start) : SystemZoneHoursEast();
    for (const std::string& line : TonightSentences(night, hours)) ctx.out << line << "\n";
  }
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

}  // namespace velmora::app
