// SPDX-License-Identifier: GPL-3.0-or-later
// velmora next [--count N] [--days N] [--mode NAME]... [site, limit and mode options]
//              [--at TIME] [--tz ZONE] [--json]
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/cli_prediction.h"
#include "app/commands.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/visible_text.h"
#include "platform/clock.h"
#include "platform/qt/qt_zone_rules.h"
#include "prediction/next_storm.h"

namespace velmora::app {
namespace {

// Storms listed without --count, and the largest --count and --days.
inline constexpr long long kNextDefaultCount = 5;
inline constexpr long long kNextMaxCount = 1000;
inline constexpr long long kNextMaxDays = 3660;

// What `velmora next` was asked for.
struct NextOptions {
  CommonOptions common;
  std::optional<DateTime> at;  // the moment searched from; the clock's without it
  long long count = kNextDefaultCount;
  long long days = kNextStormDefaultDays;
  bool json = false;
  std::optional<ZoneChoice> zone;
  std::vector<std::string> onlyModes;  // --mode, as typed
};

bool ReadNextOptions(CliContext& ctx, Parser& p, const ZoneRules& rules, NextOptions& o) {
  const OptionNames names = CommandOptions("next");
  return ReadOptions(ctx.args, names, "next", ctx.err, [&](const std::string& opt,
                                                           const std::string& value) {
    if (opt == "--json") {
      o.json = true;
    } else if (opt == "--tz") {
      return p.Zone(opt, value, rules, o.zone);
    } else if (opt == "--mode") {
      if (value.empty()) return p.Fail("--mode needs a mode name");
      o.onlyModes.push_back(value);
    } else if (opt == "--count" || opt == "--days") {
      const long long most = opt == "--count" ? kNextMaxCount : kNextMaxDays;
      const double n = ReadNumber(value);
      if (!IsNumberText(value) || n != std::floor(n) || n < 1 || n > static_cast<double>(most)) {
        return p.Fail(opt + " " + value + ": not a whole number from 1 to " + std::to_string(most));
      }
      (opt == "--count" ? o.count : o.days) = static_cast<long long>(n);
    } else if (opt == "--at") {
      return p.At(value, false, o.at);
    } else {
      return p.Common(opt, value, o.common);
    }
    return true;
  });
}

// The search: from --at or now, over --days, for --count storms within the run's limits.
// False after the error line of a search that would run past the calendar's last year.
bool MakeSearch(CliContext& ctx, Parser& p, const NextOptions& o, const RunState& s,
                StormSearch& search) {
  search.from = o.at ? *o.at : ctx.clock.Now().RoundedToSecond();
  if (search.from.AddDays(static_cast<double>(o.days)) > *DateTime::FromDate(kMaxYear, 12, 31)) {
    return p.Fail("the search runs past the year " + std::to_string(kMaxYear));
  }
  search.days = static_cast<int>(o.days);
  search.count = static_cast<int>(o.count);
  search.jupAltMin = s.JupiterMinimum();
  search.sunAltMax = s.SunMaximum();
  return true;
}

// --mode: the storms of the modes named only. False after the error line of a name the mode
// file does not have, which lists the names it has.
bool TakeNamedModes(Parser& p, const std::vector<std::string>& names, const ModeTable& modes,
                    StormSearch& search) {
  for (const std::string& name : names) {
    const auto known = ModeNamed(modes, name);
    if (!known) {
      std::string list;
      for (int i = 1; i <= modes.PredictedModeCount(); ++i) {
        list += (i > 1 ? ", " : "") + modes.Modes[static_cast<size_t>(i)].Name;
      }
      return p.Fail("--mode " + name + ": no such mode in the mode file (its modes: " + list + ")");
    }
    search.onlyModes.push_back(*known);
  }
  return true;
}

void PrintStormsJson(std::ostream& out, const std::vector<PredictedStorm>& storms,
                     const std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
  out << "[";
  for (size_t k = 0; k < storms.size(); ++k) {
    out << (k ? ", " : "") << "{";
    PrintStormFields(out, storms[k], zone, rules);
    out << "}";
  }
  out << "]\n";
}

// "2027-01-08 19:05 to 20:40 UT  Io-B  95 min, CML III 140, Io phase 95": the end's date is
// left out when it is the begin's. With --tz, each moment in the zone's local time with the
// offset in force then.
void PrintStormLine(std::ostream& out, const PredictedStorm& e,
                    const std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
  if (!zone) {
    const bool sameDay = e.end.Date() == e.begin.Date();
    out << FormatDate(e.begin, "YYYY-MM-DD HH:nn") << " to "
        << FormatDate(e.end, sameDay ? "HH:nn" : "YYYY-MM-DD HH:nn") << " UT  " << VisibleControls(e.mode)
        << "  " << e.DurationMinutes() << " min, CML III " << e.cml3 << ", Io phase " << e.ioPhase
        << "\n";
    return;
  }
  const std::string begin = LineTime(e.begin, zone, rules, "YYYY-MM-DD HH:nn");
  const std::string end = LineTime(e.end, zone, rules, "YYYY-MM-DD HH:nn");
  const bool sameDay = begin.substr(0, 10) == end.substr(0, 10);
  out << begin << " to " << (sameDay ? end.substr(11) : end) << "  " << VisibleControls(e.mode) << "  "
      << e.DurationMinutes() << " min, CML III " << e.cml3 << ", Io phase " << e.ioPhase << "\n";
}

}  // namespace

int RunNext(CliContext& ctx) {
  Parser p{"next", ctx.err};
  QtZoneRules zoneRules;
  NextOptions o;
  if (!ReadNextOptions(ctx, p, zoneRules, o)) return kExitUsage;
  RunState s(ctx.err, "next");
  if (!s.Set(o.common, ctx, "next", o.zone, zoneRules)) return kExitUsage;
  StormSearch search;
  if (!MakeSearch(ctx, p, o, s, search)) return kExitUsage;
  if (!TakeNamedModes(p, o.onlyModes, s.modes, search)) return kExitUsage;
  const std::vector<PredictedStorm> storms = NextStorms(s.site, s.modes, search);
  if (o.json) {
    PrintStormsJson(ctx.out, storms, o.zone, zoneRules);
  } else if (storms.empty()) {
    ctx.out << NoStormText(search.days) << "\n";
  } else {
    for (const PredictedStorm& e : storms) PrintStormLine(ctx.out, e, o.zone, zoneRules);
  }
  ctx.out.flush();
  return ctx.out ? kExitOk : kExitFailure;
}

}  // namespace velmora::app
