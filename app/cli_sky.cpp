// velmora sky [--at TIME] [--lat DEG] [--lon DEG] [--json]
#include <cstdio>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "app/json_text.h"
#include "ephemeris/engine.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/timezone.h"

namespace velmora::app {
namespace {

struct Field {
  const char* name;
  std::string json;  // the value as JSON
  std::string text;  // the value as plain text
};

}  // namespace

int RunSky(CliContext& ctx) {
  std::optional<DateTime> at;
  SiteOptions site;
  bool json = false;
  const auto& a = ctx.args;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& opt = a[i];
    if (opt == "--json") {
      json = true;
      continue;
    }
    if (opt == "--at" || opt == "--lat" || opt == "--lon") {
      if (i + 1 >= a.size()) {
        ctx.err << "velmora sky: " << opt << " needs a value\n";
        return kExitUsage;
      }
      const std::string& value = a[++i];
      if (opt == "--at") {
        at = ParseIso8601(value);
        if (!at) {
          ctx.err << "velmora sky: --at " << value
                  << ": not an ISO 8601 UTC time (e.g. 2006-06-01T00:00:00Z)\n";
          return kExitUsage;
        }
      } else if (!ParseSiteOption(opt, value, site, ctx.err)) {
        return kExitUsage;
      }
      continue;
    }
    ctx.err << "velmora sky: unknown option " << opt << "\n";
    return kExitUsage;
  }

  ObserverSite s;
  s.Latitude = site.latitude ? *site.latitude
                             : static_cast<float>(ctx.settings.Number(keys::Latitude));
  s.Longitude = site.longitude ? *site.longitude
                               : static_cast<float>(ctx.settings.Number(keys::Longitude));
  s.TZOffset = -GetSystemTZOffset();
  Engine engine(s);
  engine.sky.Moment =
      at ? *at : ctx.clock.Now().RoundedToSecond();
  engine.ComputeSiderealTime();
  engine.ComputeSkyState();
  const SkyState& k = engine.sky;

  auto num = [](const char* n, double v) { return Field{n, JsonNumber(v), JsonNumber(v)}; };
  auto txt = [](const char* n, const std::string& v) { return Field{n, JsonString(v), v}; };
  const Field fields[] = {
      txt("Moment", FormatIso8601(k.Moment)),
      num("JD0", k.JD0),
      num("DaysSince1900", k.DaysSince1900),
      num("LMST", k.LMST),
      num("SiderealTimeAt0h", k.SiderealTimeAt0h),
      num("SunRA", k.SunRA),
      num("SunDec", k.SunDec),
      txt("SunRAText", k.SunRAText),
      txt("SunDecText", k.SunDecText),
      num("JupRA", k.JupRA),
      num("JupDec", k.JupDec),
      txt("JupRAText", k.JupRAText),
      txt("JupDecText", k.JupDecText),
      num("CML3", k.CML3),
      num("IoPhase", k.IoPhase),
      num("JupAlt", k.JupAlt),
      num("JupAz", k.JupAz),
      num("SunAlt", k.SunAlt),
      num("SunAz", k.SunAz),
      num("JupRise", k.JupRise),
      num("JupSet", k.JupSet),
      num("SunRise", k.SunRise),
      num("SunSet", k.SunSet),
  };
  if (json) {
    ctx.out << "{";
    bool first = true;
    for (const Field& f : fields) {
      ctx.out << (first ? "" : ", ") << "\"" << f.name << "\": " << f.json;
      first = false;
    }
    ctx.out << "}\n";
  } else {
    for (const Field& f : fields) {
      std::string name = f.name;
      name.resize(18, ' ');
      if (name.back() != ' ') name += ' ';
      ctx.out << name << f.text << "\n";
    }
  }
  return kExitOk;
}

}  // namespace velmora::app
