// SPDX-License-Identifier: GPL-3.0-or-later
// The zone local times are shown in: the operating system's, followed across its
// daylight-saving changes, until the user chooses one (TZ, the stored ShownZone, a named
// site): hours east, or a zone name whose offset is taken at every tick by its own rules. The
// offset itself is the observation's (ObserverSite::TZOffset); this says what it must be.
#pragma once

#include <optional>

#include "ephemeris/datetime.h"
#include "platform/zone_rules.h"

namespace velmora {

class ShownZone {
 public:
  // At the start: the operating system's zone then (hours east) and the zone chosen, if any.
  void Start(double systemZone, std::optional<ZoneChoice> chosen);
  // Takes a chosen zone, or with none the operating system's again, and sets `shownOffset` to
  // its offset at `nowGmt`; a name whose offset the rules cannot give leaves it as it is.
  void Choose(std::optional<ZoneChoice> zone, DateTime nowGmt, const ZoneRules* rules,
              double& shownOffset);
  // The operating system's zone read again (at every tick; a value that is not finite keeps
  // the last one), and `shownOffset` following it: the system's while no zone is chosen, a
  // named zone's in force at `nowGmt`; hours typed stay as they are.
  void Follow(double systemZone, DateTime nowGmt, const ZoneRules* rules, double& shownOffset);

  bool FollowsSystem() const { return !chosen_.has_value(); }
  // The zone chosen; empty while the zone follows the operating system's.
  const std::optional<ZoneChoice>& Chosen() const { return chosen_; }
  // The operating system's zone as last read, hours east.
  double SystemZone() const { return system_; }

 private:
  double system_ = 0.0;
  std::optional<ZoneChoice> chosen_;
};

}  // namespace velmora
