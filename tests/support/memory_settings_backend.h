// SPDX-License-Identifier: GPL-3.0-or-later
// Settings kept in memory: every write recorded in order, and a switch that makes every write
// and removal fail with a reason, as a read-only or full disk does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace velmora {

class MemorySettingsBackend : public SettingsBackend {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  bool Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) override;
  bool Remove(const std::string& section, const std::string& key) override;
  std::string Location() const override { return "(memory)"; }
  std::string WriteError() const override { return failWrites; }
  // Every write in order: section, key, value.
  std::vector<std::vector<std::string>> writes;
  // When not empty, every write fails with this reason (and stores nothing).
  std::string failWrites;

 private:
  std::map<std::string, std::string> values_;  // "SECTION\nKEY" in capitals -> value
};

}  // namespace velmora
