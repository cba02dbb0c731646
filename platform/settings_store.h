// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store: text values addressed by section and key, with one typed table
// of every key, its value form and, for numbers, the range a value must lie in. The store itself
// is plain C++ over a backend (an INI file in the program; tests give it one in memory). Section and key
// names compare without regard to case.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/site.h"

namespace velmora {

// Application name the store is addressed by.
inline constexpr const char* kSettingsApplication = "Velmora Speaking Edition";
inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionStartup = "Startup";

enum class ValueForm {
  Integer,   // whole number in the number-to-text form
  Number,    // decimal number in the number-to-text form (" 40.5", "-3")
  Boolean,   // True / False (any case) or a number, 0 = false
  Text,      // free text
  CheckBox,  // check-box value 0 or 1, written " 1" / " 0"
};

// The largest single-precision magnitude: the range of numbers that are only ever held as singles.
inline constexpr double kSingleMagnitude = 3.4028234663852886e38;

struct SettingKey {
  const char* section;
  const char* key;
  const char* defaultValue;  // nullptr: computed default (ModeFileName)
  ValueForm form;
  // The inclusive range of a numeric key (none when low == high): a stored value outside it
  // is not used, and `settings set` refuses it.
  double low = 0;
  double high = 0;

  constexpr bool HasRange() const { return low < high; }
  constexpr bool InRange(double v) const { return !HasRange() || (v >= low && v <= high); }
};

namespace keys {
inline constexpr SettingKey DFormat{kSectionSettings, "DFormat", "0", ValueForm::Integer, 0, 2};
inline constexpr SettingKey ModeFileName{kSectionStartup, "ModeFileName", nullptr, ValueForm::Text};
inline constexpr SettingKey UseGMT{kSectionStartup, "UseGMT", "True", ValueForm::Boolean};
inline constexpr SettingKey DisplayWest{kSectionStartup, "DisplayWest", "W", ValueForm::Text};
// Minutes between periodic announcements, up to one day.
inline constexpr SettingKey AnnounceDelay{kSectionStartup, "AnnounceDelay", "0", ValueForm::Number, 0, 1440};
// Degrees north and degrees west.
inline constexpr SettingKey Latitude{kSectionSettings, "Latitude", "0", ValueForm::Number, -90, 90};
inline constexpr SettingKey Longitude{kSectionSettings, "Longitude", "0", ValueForm::Number, -360, 360};
inline constexpr SettingKey RunJIS{kSectionSettings, "RunJIS", "0", ValueForm::Integer, -32768, 32767};
inline constexpr SettingKey PushJIS{kSectionSettings, "PushJIS", "0", ValueForm::Integer, -32768, 32767};
inline constexpr SettingKey JISIP{kSectionSettings, "JISIP", "127.0.0.1", ValueForm::Text};
// A TCP port.
inline constexpr SettingKey JISPort{kSectionSettings, "JISPort", "4711", ValueForm::Integer, 1, 65535};
// Minutes between periodic records.
inline constexpr SettingKey JISMin{kSectionSettings, "JISMin", "10", ValueForm::Integer, 0, 32767};
// The altitude limits are held as singles: the box may hold any such number (it is put into
// -90..90 after a prediction). The daily prediction writes ReportSunAltMax with the section
// spelled "settings".
inline constexpr SettingKey ReportSunAltMax{"settings", "ReportSunAltMax", "0", ValueForm::Number,
                                            -kSingleMagnitude, kSingleMagnitude};
inline constexpr SettingKey ReportJupAltMin{kSectionSettings, "ReportJupAltMin", "0", ValueForm::Number,
                                            -kSingleMagnitude, kSingleMagnitude};
inline constexpr SettingKey ReportIncludeHA{kSectionSettings, "ReportIncludeHA", "0", ValueForm::CheckBox, 0, 1};
// Minutes, held as a single.
inline constexpr SettingKey ReportMinDuration{kSectionSettings, "ReportMinDuration", "0", ValueForm::Number,
                                              0, kSingleMagnitude};
inline constexpr SettingKey ReportHeader{kSectionSettings, "ReportHeader", "1", ValueForm::CheckBox, 0, 1};
inline constexpr SettingKey ReportIoOnly{kSectionSettings, "ReportIoOnly", "0", ValueForm::CheckBox, 0, 1};
inline constexpr SettingKey ReportNoNONE{kSectionSettings, "ReportNoNONE", "0", ValueForm::CheckBox, 0, 1};
// The folder reports are written to; empty: the user's documents folder (else the home folder).
// A relative folder is one under the folder the program was started in.
inline constexpr SettingKey ReportFolder{kSectionSettings, "ReportFolder", "", ValueForm::Text};
// Replies go to the user's screen reader instead of the program's voice; empty: never asked.
inline constexpr SettingKey SpeakThroughScreenReader{kSectionSettings, "SpeakThroughScreenReader", "", ValueForm::Boolean};
// The model of the sky: "Precise" or "Classic" (any case); anything else reads as Precise.
inline constexpr SettingKey SkyModelKey{kSectionSettings, "SkyModel", "Precise", ValueForm::Text};

// Minutes before each predicted storm at which the console warns of it; 0 = no warnings.
inline constexpr SettingKey AlertLeadMinutes{kSectionSettings, "AlertLeadMinutes", "10", ValueForm::Integer, 0, 240};
// The program the console runs at each predicted storm's begin and end, with its arguments
// (split into words, never given to a shell); empty = none.
inline constexpr SettingKey StormCommand{kSectionSettings, "StormCommand", "", ValueForm::Text};

// The zone local times are shown in: empty = the operating system's; else hours east of
// Greenwich ("8", "-5.5") or a zone name of the system's database ("Australia/Perth").
inline constexpr SettingKey ShownZone{kSectionSettings, "ShownZone", "", ValueForm::Text};

// Every key, in the order of the table.
const std::vector<const SettingKey*>& All();
// The entry for a section and key compared without regard to case, or nullptr.
const SettingKey* Find(const std::string& section, const std::string& key);
// The range of a numeric key as said to the user: "-90 to 90", "1 to 65535".
std::string RangeText(const SettingKey& k);
}  // namespace keys

// Where the values are kept. Lookups ignore the case of section and key names.
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  virtual std::optional<std::string> Read(const std::string& section, const std::string& key) = 0;
  // Returns false when the value could not be stored (the store goes on); WriteError then
  // says why.
  virtual bool Write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
  virtual std::string WriteError() const { return "the value could not be stored"; }
  // The keys of a section with their values, in the order stored (sections of keys named by
  // the user, such as the sites).
  virtual std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) = 0;
  // Removes a key; false (and WriteError says why) when that could not be stored.
  virtual bool Remove(const std::string& section, const std::string& key) = 0;
  // Why the stored values could not be read (a sentence for the user), "" when they could.
  virtual std::string ReadProblem() const { return {}; }
  // Where the values live, for the user (a file path, or a description).
  virtual std::string Location() const = 0;
};

class SettingsStore {
 public:
  // programFolder: the folder of the program's data files (ModeFileName's default).
  SettingsStore(SettingsBackend& backend, std::string programFolder);

  // The stored text (or the value set in this session that could not be stored), or the
  // key's default when missing.
  std::string Text(const SettingKey& k) const;
  std::string Default(const SettingKey& k) const;
  // Lenient number of the stored text (0 when it does not begin with a number). A number
  // outside the key's range (or too large for a double) gives the default's number.
  double Number(const SettingKey& k) const;
  // Why the stored values could not be read at all (the backend's ReadProblem), then stored
  // numbers outside their key's range (a hand-edited file), one sentence each, in the order of
  // the table: what is stored, the range, and the default used instead.
  std::vector<std::string> StoredValueProblems() const;
  // The number as a 16-bit whole number, halves to the even neighbour; empty when it does
  // not fit (a caller then keeps its own value).
  std::optional<std::int16_t> Integer16(const SettingKey& k) const;
  // True/False words (any case) or a number (0 = false); empty when it is neither.
  std::optional<bool> Boolean(const SettingKey& k) const;

  // Stores a value. When it cannot be
  // stored it still holds for this session (read back by Text); the result is false and
  // SaveError says why.
  bool SetText(const SettingKey& k, const std::string& value);
  // Writes the number-to-text form of a double (" 40.5", "-3").
  bool SetNumber(const SettingKey& k, double value);
  // Writes the number-to-text form of a single (up to seven significant digits).
  bool SetSingle(const SettingKey& k, float value);
  // Writes the decimal text of a single without the leading blank ("10", "-5.5").
  bool SetPlainSingle(const SettingKey& k, float value);

  // Why the last write failed ("" after a write that worked).
  const std::string& SaveError() const { return saveError_; }
  // The reason of a failed write once: the first failure after start-up or after a write that
  // worked is returned once, later failures of the same spell are not (the user is told once).
  std::optional<std::string> TakeSaveFailureNotice();

  // The keys of a section named by the user ([Sites]) and their values; removing one.
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const {
    return backend_.Entries(section);
  }
  bool Remove(const std::string& section, const std::string& key);

  const std::string& ProgramFolder() const { return programFolder_; }
  std::string Location() const { return backend_.Location(); }

 private:
  SettingsBackend& backend_;
  std::string programFolder_;
  // Values set in this session that could not be stored: "SECTION\nKEY" in capitals -> value.
  std::map<std::string, std::string> unsaved_;
  std::string saveError_;
  bool failureNoticePending_ = false;
  bool failureNoticeGiven_ = false;
};

// The observer's site from the store: the stored latitude and longitude (a stored value out of
// its range gives the key's default, and StoredValueProblems names it), the sky model of the
// run (RunSkyModel) and the given zone, hours east. The one place the program reads the site
// from the settings; the start (session/start.h) puts the command line's choices over it.
ObserverSite LoadSite(const SettingsStore& settings, double zoneHoursEast);

// The sky model of the stored settings and the environment: $VELMORA_SKY_MODEL ("precise" or
// "classic"), else the setting, else Precise. A command line's --model goes over it at the
// start (StartOptions::model).
SkyModel RunSkyModel(const SettingsStore& settings);
// "Precise" / "Classic": the stored form of a model.
const char* StoredSkyModelText(SkyModel model);

}  // namespace velmora
