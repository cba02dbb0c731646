// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/shown_zone.h"

#include <utility>

#include "ephemeris/steps.h"

namespace velmora {

void ShownZone::Start(double systemZone, std::optional<ZoneChoice> chosen) {
  system_ = systemZone;
  chosen_ = std::move(chosen);
}

void ShownZone::Choose(std::optional<ZoneChoice> zone, DateTime nowGmt, const ZoneRules* rules,
                       double& shownOffset) {
  chosen_ = std::move(zone);
  if (!chosen_) {
    shownOffset = system_;
  } else if (const auto hours = chosen_->OffsetAt(nowGmt, rules)) {
    shownOffset = *hours;
  }
}

void ShownZone::Follow(double systemZone, DateTime nowGmt, const ZoneRules* rules,
                       double& shownOffset) {
  steps::Set(system_, systemZone);
  if (!chosen_) {
    shownOffset = system_;
  } else if (!chosen_->hours) {
    // A zone chosen by name: the offset in force now, by the zone's own rules.
    if (const auto hours = chosen_->OffsetAt(nowGmt, rules)) shownOffset = *hours;
  }
}

}  // namespace velmora
