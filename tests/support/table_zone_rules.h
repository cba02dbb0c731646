// SPDX-License-Identifier: GPL-3.0-or-later
// Zone rules from a small table the test writes: each zone a list of (from this GMT moment
// on, hours east). Names are found in any case.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/zone_rules.h"

namespace velmora {

class TableZoneRules : public ZoneRules {
 public:
  // Hours east from `from` on (the first entry of a zone holds before any other too).
  void Add(const std::string& name, DateTime from, double hours) { zones_[name].push_back({from, hours}); }

  std::optional<std::string> Find(const std::string& name) const override {
    for (const auto& [zone, changes] : zones_) {
      if (Lower(zone) == Lower(name)) return zone;
    }
    return std::nullopt;
  }
  std::optional<double> OffsetHoursAt(const std::string& name, DateTime gmt) const override {
    const auto z = zones_.find(name);
    if (z == zones_.end() || z->second.empty()) return std::nullopt;
    double hours = z->second.front().second;
    for (const auto& [from, h] : z->second) {
      if (!(gmt < from)) hours = h;
    }
    return hours;
  }

 private:
  static std::string Lower(std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  }
  std::map<std::string, std::vector<std::pair<DateTime, double>>> zones_;
};

}  // namespace velmora
