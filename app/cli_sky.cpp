// SPDX-License-Identifier: GPL-3.0-or-later
// velmora sky [--at TIME] [--lat DEG] [--lon DEG] [--modes FILE] [--tz ZONE] [--json]
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/commands.h"
#include "app/json_text.h"
#include "ephemeris/engine.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/zone_rules.h"
#include "platform/settings_store.h"
#include "platform/timezone.h"
#include "prediction/modes.h"
#include "session/observation.h"
#include "session/start.h"

namespace velmora::app {
namespace {

// One line of the read-out. Both renderings are made when the table is built, so the output loops
// at the end only choose which to print.
struct Field {
  const char* name;
  std::string json;  // the value as JSON
  std::string text;  // the value as plain text
  bool inText = true;  // false: a field of the JSON alone
};

// A rise or set (hours after 0h GMT of the date, or -1) as an ISO 8601 UTC date-time, or null.
std::string RiseSetJson(DateTime date, double hours) {
  // -1 is compared exactly because it is a marker, not a measured hour. Otherwise the hours become
  // a fraction of a day: 18.5 adds 0.7708 day to the date and gives 18:30:00. Rounding to the
  // second removes the small error of the division, which could leave the time just short of the
  // intended second.
  if (hours == -1.0 || !std::isfinite(hours)) return "null";
  return JsonString(FormatIso8601(date.AddDays(hours / 24.0).RoundedToSecond()));
}

// The same at the offset of --tz in force then ("2027-01-09T03:05:00+08:00"), or null.
std::string RiseSetLocalJson(DateTime date, double hours, const ZoneChoice& zone,
                             const ZoneRules& rules) {
  if (hours == -1.0 || !std::isfinite(hours)) return "null";
  const DateTime t = date.AddDays(hours / 24.0).RoundedToSecond();
  return JsonString(FormatIso8601AtOffset(t, zone.OffsetAt(t, &rules).value_or(0.0)));
}

// The names of the predicted modes whose CML III and Io-phase window holds for the whole
// degrees of the moment (the activity test, without altitude limits), as a JSON list.
// Under the precise model the test is on the real angles, as the minute table's flags are.
std::string ActiveModesJson(const ModeTable& modes, const SkyState& k, SkyModel model) {
  const double cml = std::floor(k.CML3), io = std::floor(k.IoPhase);
  std::string out = "[";
  for (int m = 1; m <= modes.PredictedModeCount(); ++m) {
    const bool active =
        model == SkyModel::Precise
            ? ModeActiveOnAngles(modes.Mode(m), k.CML3, k.IoPhase)
            : ModeActiveAt(modes, m, static_cast<int>(cml), static_cast<int>(io));
    if (!active) continue;
    out += (out.size() > 1 ? ", " : "") + JsonString(modes.Mode(m).Name);
  }
  return out + "]";
}

// What `velmora sky` was asked for.
struct SkyOptions {
  std::optional<DateTime> at;  // the moment; the clock's without it
  SiteOptions site;
  bool json = false;
  std::string modesFile;
  std::optional<ZoneChoice> zone;
  std::optional<SkyModel> model;
};

bool ReadSkyOptions(CliContext& ctx, const ZoneRules& rules, SkyOptions& o) {
  // Any argument that is not one of the table's options is an unknown option.
  const OptionNames names = CommandOptions("sky");
  return ReadOptions(ctx.args, names, "sky", ctx.err, [&](const std::string& opt,
                                                          const std::string& value) {
    if (opt == "--json") {
      o.json = true;
    } else if (opt == "--at") {
      o.at = ParseIso8601(value);
      if (!o.at) {
        ctx.err << "velmora sky: --at " << value
                << ": not an ISO 8601 UTC time (e.g. 2006-06-01T00:00:00Z)\n";
        return false;
      }
    } else if (opt == "--tz") {
      o.zone = ReadZoneChoice(value, &rules);
      if (!o.zone) {
        ctx.err << "velmora sky: --tz " << value
                << ": not a zone (hours east of Greenwich, -24 to 24, or a zone name such as "
                   "Australia/Perth)\n";
        return false;
      }
    } else if (opt == "--model") {
      return TakeModelOption(value, "sky", ctx.err, o.model);
    } else if (opt == "--modes") {
      if (value.empty()) {
        ctx.err << "velmora sky: --modes needs a file name\n";
        return false;
      }
      o.modesFile = value;
    } else {
      return ParseSiteOption(opt, value, o.site, ctx.err);
    }
    return true;
  });
}

// The site and zone: the stored site, with --site, --lat, --lon, --model and --tz over it.
StartOptions StartOf(const CliContext& ctx, const SkyOptions& o) {
  StartOptions start;
  start.site = ctx.site;
  start.latitude = o.site.latitude;
  start.longitude = o.site.longitude;
  start.model = o.model;
  start.zone = o.zone;
  start.modeFile = o.modesFile;
  return start;
}

// The mode file, for the JSON's active modes alone: one named by --modes must be read; the
// stored one may be missing (the active modes are then null). False after the error line of
// a --modes file that cannot be read.
bool ReadSkyModes(CliContext& ctx, const SkyOptions& o, const StartOptions& start,
                  ModeTable& modes, bool& modesRead) {
  // Its message is kept until it is known to be wanted.
  std::ostringstream modeFileMessage;
  StreamMessageBoxes boxes(modeFileMessage, "velmora sky: ");
  const std::string file = StartModeFile(ctx.settings, start);
  modesRead = false;
  if (!o.json) return true;
  const Status status = LoadModeFile(file, modes);
  ShowStatus(boxes, status);
  modesRead = status.Ok();
  if (modesRead || o.modesFile.empty()) return true;
  if (boxes.Count() > 0) {
    ctx.err << modeFileMessage.str();
  } else {
    ctx.err << "velmora sky: cannot read " << file << "\n";
  }
  return false;
}

// The printed fields of the sky state in their order; with --tz the local moment and rise
// and set times after them.
std::vector<Field> SkyFields(const SkyState& k, const std::string& activeModes,
                             const std::optional<ZoneChoice>& zone, const ZoneRules& rules) {
  auto num = [](const char* n, double v) { return Field{n, JsonNumber(v), JsonNumber(v)}; };
  auto single = [](const char* n, float v) { return Field{n, JsonSingle(v), JsonSingle(v)}; };
  auto txt = [](const char* n, const std::string& v) { return Field{n, JsonString(v), v}; };
  auto jsonOnly = [](const char* n, std::string v) { return Field{n, std::move(v), "", false}; };
  const DateTime date = k.Moment.Date();
  std::vector<Field> fields = {
      txt("Moment", FormatIso8601(k.Moment)),
      num("JD0", k.JD0),
      num("DaysSince1900", k.DaysSince1900),
      single("LMST", k.LMST),
      single("SiderealTimeAt0h", k.SiderealTimeAt0h),
      num("SunRA", k.SunRA),
      num("SunDec", k.SunDec),
      txt("SunRAText", k.SunRAText),
      txt("SunDecText", k.SunDecText),
      num("JupRA", k.JupRA),
      num("JupDec", k.JupDec),
      txt("JupRAText", k.JupRAText),
      txt("JupDecText", k.JupDecText),
      single("CML3", k.CML3),
      single("IoPhase", k.IoPhase),
      num("JupAlt", k.JupAlt),
      num("JupAz", k.JupAz),
      num("SunAlt", k.SunAlt),
      num("SunAz", k.SunAz),
      num("JupRise", k.JupRise),
      num("JupSet", k.JupSet),
      num("SunRise", k.SunRise),
      num("SunSet", k.SunSet),
      jsonOnly("SunHA", JsonNumber(HourAngle(k.LMST, k.SunRA))),
      jsonOnly("JupHA", JsonNumber(HourAngle(k.LMST, k.JupRA))),
      jsonOnly("JupRiseUTC", RiseSetJson(date, k.JupRise)),
      jsonOnly("JupSetUTC", RiseSetJson(date, k.JupSet)),
      jsonOnly("SunRiseUTC", RiseSetJson(date, k.SunRise)),
      jsonOnly("SunSetUTC", RiseSetJson(date, k.SunSet)),
      jsonOnly("ActiveModes", activeModes),
  };
  // With --tz: the moment, and the rise and set times, at the zone's offset then.
  if (zone) {
    const std::string local =
        FormatIso8601AtOffset(k.Moment, zone->OffsetAt(k.Moment, &rules).value_or(0.0));
    fields.push_back(txt("MomentLocal", local));
    fields.push_back(jsonOnly("JupRiseLocal", RiseSetLocalJson(date, k.JupRise, *zone, rules)));
    fields.push_back(jsonOnly("JupSetLocal", RiseSetLocalJson(date, k.JupSet, *zone, rules)));
    fields.push_back(jsonOnly("SunRiseLocal", RiseSetLocalJson(date, k.SunRise, *zone, rules)));
    fields.push_back(jsonOnly("SunSetLocal", RiseSetLocalJson(date, k.SunSet, *zone, rules)));
  }
  return fields;
}

// One JSON object of every field.
void PrintSkyJson(std::ostream& out, const std::vector<Field>& fields, SkyModel model) {
  out << "{";
  bool first = true;
  for (const Field& f : fields) {
    out << (first ? "" : ", ") << "\"" << f.name << "\": " << f.json;
    first = false;
  }
  // The model is named under the precise model alone: the classic output stays as it was.
  if (model == SkyModel::Precise) out << ", \"Model\": \"precise\"";
  out << "}\n";
}

// One line a field, its name in a column of 18 (a longer name is followed by one blank).
void PrintSkyText(std::ostream& out, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    if (!f.inText) continue;
    std::string name = f.name;
    name.resize(18, ' ');
    if (name.back() != ' ') name += ' ';
    out << name << f.text << "\n";
  }
}

}  // namespace

int RunSky(CliContext& ctx) {
  QtZoneRules zoneRules;
  SkyOptions o;
  if (!ReadSkyOptions(ctx, zoneRules, o)) return kExitUsage;
  const StartOptions start = StartOf(ctx, o);
  Observation observation;
  const std::optional<ZoneChoice> zone = LoadObservation(
      ctx.settings, start, {SystemZoneHoursEast(), &zoneRules, ctx.clock.Now().RoundedToSecond()},
      observation);
  ModeTable modes;
  bool modesRead = false;
  if (!ReadSkyModes(ctx, o, start, modes, modesRead)) return kExitUsage;

  const ObserverSite& s = observation.Site;
  Engine& engine = observation.engine;
  engine.sky.Moment = o.at ? *o.at : ctx.clock.Now().RoundedToSecond();
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
  const SkyState& k = engine.sky;
  const std::vector<Field> fields =
      SkyFields(k, modesRead ? ActiveModesJson(modes, k, s.Model) : "null", zone, zoneRules);
  if (o.json) {
    PrintSkyJson(ctx.out, fields, s.Model);
  } else {
    PrintSkyText(ctx.out, fields);
  }
  return kExitOk;
}

}  // namespace velmora::app
