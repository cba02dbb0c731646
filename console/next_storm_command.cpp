#include "console/next_storm_command.h"

#include <cmath>

#include "platform/settings_store.h"
#include "prediction/mode_status.h"
#include "prediction/next_storm.h"
#include "session/session.h"

namespace velmora {
namespace {

// A stored limit as the prediction window reads it (0 when it is not a usable number).
float StoredLimit(const SettingsStore& settings, const SettingKey& key) {
  const double v = settings.Number(key);
  return std::isfinite(v) && std::fabs(v) < 1e30 ? static_cast<float>(v) : 0.0f;
}

}  // namespace

std::string NextStormCommandReply(const Session& session, DateTime nowGmt) {
  // Without modes nothing can be predicted: that is the answer, not "no storm".
  if (!session.Modes.ModesLoaded) return NoModesLoadedText(session.Modes);
  StormSearch search;
  search.from = nowGmt;
  search.days = kNextStormDefaultDays;
  search.count = kNextStormsSpoken;
  search.jupAltMin = StoredLimit(session.Settings, keys::ReportJupAltMin);
  search.sunAltMax = StoredLimit(session.Settings, keys::ReportSunAltMax);
  const auto storms = NextStorms(session.Observing.Site, session.Modes, search);
  return NextStormReply(storms, nowGmt, session.UseGMT, session.Observing.Site.TZOffset, search.days);
}

}  // namespace velmora
