// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/memory_settings_backend.h"

#include "ephemeris/numtext.h"

namespace velmora {

namespace {
// Stores settings in a map whose key is the section and key in capitals, so lookups ignore case,
// while a separate log keeps each write as spelled. Entries walks the log for order and spelling
// but takes its values from the map, so the two have to stay in step.
std::string Slot(const std::string& section, const std::string& key) {
  return ToUpper(section) + "\n" + ToUpper(key);
}
}  // namespace

std::optional<std::string> MemorySettingsBackend::Read(const std::string& section,
                                                       const std::string& key) {
  auto it = values_.find(Slot(section, key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemorySettingsBackend::Write(const std::string& section, const std::string& key,
                                  const std::string& value) {
  // A refused write touches neither the map nor the log.
  if (!failWrites.empty()) return false;
  values_[Slot(section, key)] = value;
  writes.push_back({section, key, value});
  return true;
}

std::vector<std::pair<std::string, std::string>> MemorySettingsBackend::Entries(
    const std::string& section) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string prefix = ToUpper(section) + "\n";
  for (const auto& w : writes) {
    if (ToUpper(w[0]) != ToUpper(section)) continue;
    // The key as first written, with its value now; once each.
    bool seen = false;
    for (const auto& [k, v] : out) seen = seen || ToUpper(k) == ToUpper(w[1]);
    if (seen) continue;
    // Remove leaves the log alone, so a removed key is dropped here. Writing A=1, b=2, a=3 gives
    // A=3, b=2.
    if (const auto it = values_.find(prefix + ToUpper(w[1])); it != values_.end()) {
      out.emplace_back(w[1], it->second);
    }
  }
  return out;
}

bool MemorySettingsBackend::Remove(const std::string& section, const std::string& key) {
  if (!failWrites.empty()) return false;
  values_.erase(Slot(section, key));
  // Removing an absent key also succeeds.
  return true;
}

}  // namespace velmora
