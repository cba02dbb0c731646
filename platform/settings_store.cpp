// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_store.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "ephemeris/datetime.h"
#include "ephemeris/numtext.h"

namespace velmora {
namespace keys {

const std::vector<const SettingKey*>& All() {
  // Built on the first call and kept for the whole run. The order here is the order
  // StoredValueProblems reports in, and a key left out is neither found by Find nor checked there,
  // though Number still applies its range.
  static const std::vector<const SettingKey*> kAll = {
      &DFormat,        &ModeFileName,    &UseGMT,          &DisplayWest,
      &AnnounceDelay,  &Latitude,        &Longitude,       &RunJIS,
      &PushJIS,        &JISIP,           &JISPort,         &JISMin,
      &ReportSunAltMax, &ReportJupAltMin, &ReportIncludeHA, &ReportMinDuration,
      &ReportHeader,   &ReportIoOnly,    &ReportNoNONE,    &SpeakThroughScreenReader,
      &ReportFolder,
      &AlertLeadMinutes, &StormCommand, &ShownZone,
      &SkyModelKey,
  };
  return kAll;
}

const SettingKey* Find(const std::string& section, const std::string& key) {
  for (const SettingKey* k : All()) {
    // Both sides are capitalised, so ReportSunAltMax, whose section is spelled "settings", is also
    // found under "Settings".
    if (ToUpper(k->section) == ToUpper(section) && ToUpper(k->key) == ToUpper(key)) return k;
  }
  return nullptr;
}

namespace {
// A range end as said: whole numbers plainly, the single-precision limit as 3.4E+38.
std::string EndText(double v) {
  // The exact comparison holds because the key table uses this same constant for its limits.
  if (std::fabs(v) == kSingleMagnitude) return v < 0 ? "-3.4E+38" : "3.4E+38";
  return PlainNumber(v);
}
}  // namespace

std::string RangeText(const SettingKey& k) {
  if (!k.HasRange()) return {};
  return EndText(k.low) + " to " + EndText(k.high);
}

}  // namespace keys

namespace {
// The line break keeps the two names apart: "AB" with "C" and "A" with "BC" would otherwise share
// one slot.
std::string Slot(const std::string& section, const std::string& key) {
  return ToUpper(section) + "\n" + ToUpper(key);
}
}  // namespace

bool SettingsStore::Remove(const std::string& section, const std::string& key) {
  if (backend_.Remove(section, key)) {
    saveError_.clear();
    return true;
  }
  saveError_ = backend_.WriteError();
  return false;
}

SettingsStore::SettingsStore(SettingsBackend& backend, std::string programFolder)
    : backend_(backend), programFolder_(std::move(programFolder)) {}

std::string SettingsStore::Default(const SettingKey& k) const {
  if (k.defaultValue != nullptr) return k.defaultValue;
  // ModeFileName: the program's data folder followed by the file name.
  std::string folder = programFolder_;
  // "/opt/data" and "/opt/data/" both give "/opt/data/UFMODES.JMF"; an empty folder gives the bare
  // file name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "UFMODES.JMF";
}

std::string SettingsStore::Text(const SettingKey& k) const {
  // Looked up before the backend, which may still hold the older value that a failed write did not
  // replace.
  if (const auto held = unsaved_.find(Slot(k.section, k.key)); held != unsaved_.end()) {
    return held->second;
  }
  if (auto v = backend_.Read(k.section, k.key)) return *v;
  return Default(k);
}

namespace {
// Whole-number keys are compared after their rounding (halves to the even neighbour), so a
// stored 2.5 is the code 2.
bool Usable(const SettingKey& k, double v) {
  // Needed before InRange, which accepts everything, even NaN, for a key without a range.
  if (!std::isfinite(v)) return false;
  if (k.form == ValueForm::Integer || k.form == ValueForm::CheckBox) {
    // Up to 2^53 a double holds every whole number exactly; a value beyond the limits gives no
    // result and is unusable. For JISPort (1 to 65535), 0.5 rounds to 0 and is refused, while 1.5
    // rounds to 2 and passes.
    const auto whole = RoundHalfEven(v, -(1LL << 53), 1LL << 53);
    return whole && k.InRange(static_cast<double>(*whole));
  }
  return k.InRange(v);
}

// A stored text on one line, as quoted to the user: control characters shown as "?".
std::string Shown(const std::string& text) {
  std::string shown = Trim(text);
  for (char& c : shown) {
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed and would
    // turn into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}
}  // namespace

double SettingsStore::Number(const SettingKey& k) const {
  const double v = ReadNumber(Text(k));
  // The value is returned unrounded even for whole-number keys: a stored 2.5 comes back as 2.5,
  // and Integer16 makes it 2.
  if (Usable(k, v)) return v;
  return ReadNumber(Default(k));
}

std::vector<std::string> SettingsStore::StoredValueProblems() const {
  std::vector<std::string> out;
  // Read first: the backend reads its file again when it changed.
  (void)backend_.Read(kSectionSettings, keys::Latitude.key);
  if (std::string problem = backend_.ReadProblem(); !problem.empty()) out.push_back(std::move(problem));
  for (const SettingKey* k : keys::All()) {
    if (!k->HasRange()) continue;
    const std::string text = Text(*k);
    // Text that is no number reads as 0, so "abc" is reported for JISPort, whose range starts at
    // 1, but not for Latitude, where 0 is allowed.
    if (Usable(*k, ReadNumber(text))) continue;
    out.push_back("The stored " + std::string(k->key) + " \"" + Shown(text) + "\" is outside " +
                  keys::RangeText(*k) + "; the default " + Default(*k) + " is used.");
  }
  return out;
}

std::optional<std::int16_t> SettingsStore::Integer16(const SettingKey& k) const {
  // A value can be in its key's range and still not fit: JISPort 40000 is above 32767 and gives an
  // empty result.
  const auto v = RoundHalfEven(Number(k), INT16_MIN, INT16_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<bool> SettingsStore::Boolean(const SettingKey& k) const {
  const std::string t = ToUpper(Trim(Text(k)));
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  // Checked first because ReadNumber turns other words into 0, which would pass for false.
  if (IsNumberText(t)) return ReadNumber(t) != 0.0;
  return std::nullopt;
}

bool SettingsStore::SetText(const SettingKey& k, const std::string& value) {
  const std::string slot = Slot(k.section, k.key);
  if (backend_.Write(k.section, k.key, value)) {
    // A value left here would hide the newly stored one, since Text looks in unsaved_ first.
    unsaved_.erase(slot);
    saveError_.clear();
    failureNoticeGiven_ = false;
    return true;
  }
  unsaved_[slot] = value;
  saveError_ = backend_.WriteError();
  // Two failures before the notice is taken give one notice, with the later reason.
  if (!failureNoticeGiven_) failureNoticePending_ = true;
  return false;
}

std::optional<std::string> SettingsStore::TakeSaveFailureNotice() {
  if (!failureNoticePending_) return std::nullopt;
  failureNoticePending_ = false;
  failureNoticeGiven_ = true;
  return saveError_;
}

// No range is checked on writing: a latitude of 95 is stored, but Number then returns the default
// 0.
bool SettingsStore::SetNumber(const SettingKey& k, double value) {
  return SetText(k, StrNumber(value));
}

bool SettingsStore::SetSingle(const SettingKey& k, float value) {
  return SetText(k, StrSingle(value));
}

bool SettingsStore::SetPlainSingle(const SettingKey& k, float value) {
  return SetText(k, PlainSingle(value));
}

ObserverSite LoadSite(const SettingsStore& settings, double zoneHoursEast) {
  ObserverSite site;
  // In range (the key table's ranges are within single precision), so the conversions hold.
  const double latitude = settings.Number(keys::Latitude);
  const double longitude = settings.Number(keys::Longitude);
  if (std::isfinite(latitude)) site.Latitude = static_cast<float>(latitude);
  if (std::isfinite(longitude)) site.Longitude = static_cast<float>(longitude);
  // A zone that is NaN or infinite leaves the site's initial offset in place.
  if (std::isfinite(zoneHoursEast)) site.TZOffset = zoneHoursEast;
  site.Model = RunSkyModel(settings);
  return site;
}

SkyModel RunSkyModel(const SettingsStore& settings) {
  SkyModel m = SkyModel::Precise;
  // getenv returns null for an unset variable, so ParseSkyModel must accept null and return false
  // for the setting to be tried next.
  if (ParseSkyModel(std::getenv("VELMORA_SKY_MODEL"), m)) return m;
  if (ParseSkyModel(settings.Text(keys::SkyModelKey).c_str(), m)) return m;
  return SkyModel::Precise;
}

const char* StoredSkyModelText(SkyModel model) {
  return model == SkyModel::Classic ? "Classic" : "Precise";
}

}  // namespace velmora
