// The settings store's file: an INI file through QSettings, with section and key names
// matched without regard to case.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/settings_store.h"

class QSettings;

namespace velmora {

class QtSettingsBackend : public SettingsBackend {
 public:
  // The file <folder>/<kSettingsApplication>.ini; with an empty folder the user's
  // configuration location (QStandardPaths' config folder)/velmora is used.
  explicit QtSettingsBackend(const std::string& folder = {});
  ~QtSettingsBackend() override;

  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  bool Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::string Location() const override;

  // The folder used when none is given: $VELMORA_CONFIG_DIR if set, else the user's
  // configuration folder followed by "velmora".
  static std::string DefaultFolder();

 private:
  std::unique_ptr<QSettings> settings_;
  // Values written while the file could not be read (and so was not rewritten): kept for
  // this session, by section and key in lower case, and read before the file.
  std::map<std::pair<std::string, std::string>, std::string> unsaved_;
};

}  // namespace velmora
