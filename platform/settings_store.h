// The per-user settings store: text values addressed by section and key, with one typed table
// of every key. The store itself is plain C++ over a backend (QSettings INI file in the
// program, memory in tests). Section and key names compare without regard to case.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

struct SettingKey {
  const char* section;
  const char* key;
  const char* defaultValue;  // nullptr: computed default (ModeFileName)
  ValueForm form;
};

namespace keys {
inline constexpr SettingKey DFormat{kSectionSettings, "DFormat", "0", ValueForm::Integer};
inline constexpr SettingKey ModeFileName{kSectionStartup, "ModeFileName", nullptr, ValueForm::Text};
inline constexpr SettingKey UseGMT{kSectionStartup, "UseGMT", "True", ValueForm::Boolean};
inline constexpr SettingKey DisplayWest{kSectionStartup, "DisplayWest", "W", ValueForm::Text};
inline constexpr SettingKey AnnounceDelay{kSectionStartup, "AnnounceDelay", "0", ValueForm::Number};
inline constexpr SettingKey Latitude{kSectionSettings, "Latitude", "0", ValueForm::Number};
inline constexpr SettingKey Longitude{kSectionSettings, "Longitude", "0", ValueForm::Number};
inline constexpr SettingKey RunJIS{kSectionSettings, "RunJIS", "0", ValueForm::Integer};
inline constexpr SettingKey PushJIS{kSectionSettings, "PushJIS", "0", ValueForm::Integer};
inline constexpr SettingKey JISIP{kSectionSettings, "JISIP", "127.0.0.1", ValueForm::Text};
inline constexpr SettingKey JISPort{kSectionSettings, "JISPort", "4711", ValueForm::Integer};
inline constexpr SettingKey JISMin{kSectionSettings, "JISMin", "10", ValueForm::Integer};
// The daily prediction writes this one with the section spelled "settings".
inline constexpr SettingKey ReportSunAltMax{"settings", "ReportSunAltMax", "0", ValueForm::Number};
inline constexpr SettingKey ReportJupAltMin{kSectionSettings, "ReportJupAltMin", "0", ValueForm::Number};
inline constexpr SettingKey ReportIncludeHA{kSectionSettings, "ReportIncludeHA", "0", ValueForm::CheckBox};
inline constexpr SettingKey ReportMinDuration{kSectionSettings, "ReportMinDuration", "0", ValueForm::Number};
inline constexpr SettingKey ReportHeader{kSectionSettings, "ReportHeader", "1", ValueForm::CheckBox};
inline constexpr SettingKey ReportIoOnly{kSectionSettings, "ReportIoOnly", "0", ValueForm::CheckBox};
inline constexpr SettingKey ReportNoNONE{kSectionSettings, "ReportNoNONE", "0", ValueForm::CheckBox};
// Replies go to the user's screen reader instead of the program's voice; empty: never asked.
inline constexpr SettingKey SpeakThroughScreenReader{kSectionSettings, "SpeakThroughScreenReader", "", ValueForm::Boolean};

// Every key, in the order of the table.
const std::vector<const SettingKey*>& All();
// The entry for a section and key compared without regard to case, or nullptr.
const SettingKey* Find(const std::string& section, const std::string& key);
}  // namespace keys

// Where the values are kept. Lookups ignore the case of section and key names.
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  virtual std::optional<std::string> Read(const std::string& section, const std::string& key) = 0;
  // Returns false when the value could not be stored (the store goes on).
  virtual bool Write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
  // Where the values live, for the user (a file path, or a description).
  virtual std::string Location() const = 0;
};

// Values in memory; for tests and for a program that runs without a store.
class MemorySettingsBackend : public SettingsBackend {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  bool Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::string Location() const override { return "(memory)"; }
  // Every write in order: section, key, value.
  std::vector<std::vector<std::string>> writes;

 private:
  std::map<std::string, std::string> values_;  // "SECTION\nKEY" in capitals -> value
};

class SettingsStore {
 public:
  // programFolder: the folder of the program's data files (ModeFileName's default).
  SettingsStore(SettingsBackend& backend, std::string programFolder);

  // The stored text, or the key's default when missing.
  std::string Text(const SettingKey& k) const;
  std::string Default(const SettingKey& k) const;
  // Lenient number of the stored text (0 when it does not begin with a number).
  double Number(const SettingKey& k) const;
  // The number as a 16-bit whole number, halves to the even neighbour; empty when it does
  // not fit (a caller then keeps its own value).
  std::optional<std::int16_t> Integer16(const SettingKey& k) const;
  // True/False words (any case) or a number (0 = false); empty when it is neither.
  std::optional<bool> Boolean(const SettingKey& k) const;

  void SetText(const SettingKey& k, const std::string& value);
  // Writes the number-to-text form of a double (" 40.5", "-3").
  void SetNumber(const SettingKey& k, double value);
  // Writes the number-to-text form of a single (up to seven significant digits).
  void SetSingle(const SettingKey& k, float value);
  // Writes the decimal text of a single without the leading blank ("10", "-5.5").
  void SetPlainSingle(const SettingKey& k, float value);

  const std::string& ProgramFolder() const { return programFolder_; }
  std::string Location() const { return backend_.Location(); }

 private:
  SettingsBackend& backend_;
  std::string programFolder_;
};

}  // namespace velmora
