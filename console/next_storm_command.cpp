// SPDX-License-Identifier: GPL-3.0-or-later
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
  // NaN and infinities give 0, and so does a magnitude of 1e30 or more, which keeps the cast well
  // inside float range.
  return std::isfinite(v) && std::fabs(v) < 1e30 ? static_cast<float>(v) : 0.0f;
}

}  // namespace

namespace {

// An empty modes list comes from the plain command, a single entry from the command that names a
// mode.
std::string ReplyFor(const Session& session, DateTime nowGmt, std::vector<std::string> modes) {
  // Without modes nothing can be predicted: that is the answer, not "no storm".
  if (!session.Modes.ModesLoaded) return NoModesLoadedText(session.Modes);
  StormSearch search;
  search.onlyModes = std::move(modes);
  search.from = nowGmt;
  search.days = kNextStormDefaultDays;
  search.count = kNextStormsSpoken;
  search.jupAltMin = StoredLimit(session.Settings, keys::ReportJupAltMin);
  search.sunAltMax = StoredLimit(session.Settings, keys::ReportSunAltMax);
  const auto storms = NextStorms(session.Observing.Site, session.Modes, search);
  // The reply gets the same span of days the search used, so the two cannot disagree.
  return NextStormReply(storms, nowGmt, session.UseGMT, session.Observing.Site.TZOffset, search.days);
}

}  // namespace

std::string NextStormCommandReply(const Session& session, DateTime nowGmt) {
  return ReplyFor(session, nowGmt, {});
}

std::optional<std::string> NextStormOfModeReply(const Session& session, DateTime nowGmt,
                                                const std::string& typedUpper) {
  std::string name;
  // Longest form first: with "NEXT " tried earlier, "NEXT STORM IO-B" would leave "STORM IO-B" as
  // the name. The trailing space keeps a bare "NEXT" from matching.
  for (const char* word : {"NEXT STORM ", "NEXT ", "NS "}) {
    const std::string w = word;
    if (typedUpper.rfind(w, 0) == 0) {
      name = typedUpper.substr(w.size());
      break;
    }
  }
  const size_t first = name.find_first_not_of(' ');
  // Reached both when no command word matched and when only spaces follow it; the empty result
  // lets the caller try the text as a site command.
  if (first == std::string::npos) return std::nullopt;
  name = name.substr(first);
  const auto mode = ModeNamed(session.Modes, name);
  if (!mode) {
    // Checked before the list is built, so an unloaded table is reported as such instead of the
    // name being called unknown.
    if (!session.Modes.ModesLoaded) return NoModesLoadedText(session.Modes);
    std::string list;
    // Modes are listed from index 1 up to and including the count; element 0 is skipped.
    for (int i = 1; i <= session.Modes.PredictedModeCount(); ++i) {
      list += (i > 1 ? ", " : "") + session.Modes.Modes[static_cast<size_t>(i)].Name;
    }
    return name + " is not a mode of the mode file. Its modes are " + list + ".";
  }
  return ReplyFor(session, nowGmt, {*mode});
}

}  // namespace velmora
