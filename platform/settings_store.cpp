#include "platform/settings_store.h"

#include "ephemeris/datetime.h"
#include "ephemeris/numtext.h"

namespace velmora {
namespace keys {

const std::vector<const SettingKey*>& All() {
  static const std::vector<const SettingKey*> kAll = {
      &DFormat,        &ModeFileName,    &UseGMT,          &DisplayWest,
      &AnnounceDelay,  &Latitude,        &Longitude,       &RunJIS,
      &PushJIS,        &JISIP,           &JISPort,         &JISMin,
      &ReportSunAltMax, &ReportJupAltMin, &ReportIncludeHA, &ReportMinDuration,
      &ReportHeader,   &ReportIoOnly,    &ReportNoNONE,    &SpeakThroughScreenReader,
  };
  return kAll;
}

const SettingKey* Find(const std::string& section, const std::string& key) {
  for (const SettingKey* k : All()) {
    if (ToUpper(k->section) == ToUpper(section) && ToUpper(k->key) == ToUpper(key)) return k;
  }
  return nullptr;
}

}  // namespace keys

namespace {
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
  values_[Slot(section, key)] = value;
  writes.push_back({section, key, value});
  return true;
}

SettingsStore::SettingsStore(SettingsBackend& backend, std::string programFolder)
    : backend_(backend), programFolder_(std::move(programFolder)) {}

std::string SettingsStore::Default(const SettingKey& k) const {
  if (k.defaultValue != nullptr) return k.defaultValue;
  // ModeFileName: the program's data folder followed by the file name.
  std::string folder = programFolder_;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "UFMODES.JMF";
}

std::string SettingsStore::Text(const SettingKey& k) const {
  if (auto v = backend_.Read(k.section, k.key)) return *v;
  return Default(k);
}

double SettingsStore::Number(const SettingKey& k) const { return ReadNumber(Text(k)); }

std::optional<std::int16_t> SettingsStore::Integer16(const SettingKey& k) const {
  const auto v = RoundHalfEven(Number(k), INT16_MIN, INT16_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<bool> SettingsStore::Boolean(const SettingKey& k) const {
  const std::string t = ToUpper(Trim(Text(k)));
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  if (IsNumberText(t)) return ReadNumber(t) != 0.0;
  return std::nullopt;
}

void SettingsStore::SetText(const SettingKey& k, const std::string& value) {
  backend_.Write(k.section, k.key, value);
}

void SettingsStore::SetNumber(const SettingKey& k, double value) {
  SetText(k, StrNumber(value));
}

void SettingsStore::SetSingle(const SettingKey& k, float value) { SetText(k, StrSingle(value)); }

void SettingsStore::SetPlainSingle(const SettingKey& k, float value) {
  SetText(k, PlainSingle(value));
}

}  // namespace velmora
