// SPDX-License-Identifier: GPL-3.0-or-later
// Zone rules from the system's zone database through QTimeZone.
#pragma once

#include <string>
#include <vector>

#include "platform/zone_rules.h"

namespace velmora {

class QtZoneRules : public ZoneRules {
 public:
  std::optional<std::string> Find(const std::string& name) const override;
  std::optional<double> OffsetHoursAt(const std::string& name, DateTime gmt) const override;

 private:
  mutable std::vector<std::string> ids_;  // the database's names, read at the first lookup
};

}  // namespace velmora
