// velmora settings            list every key: section, key, current value, default
// velmora settings set SECTION KEY VALUE
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "app/commands.h"
#include "ephemeris/numtext.h"
#include "ephemeris/visible_text.h"
#include "platform/settings_store.h"

namespace velmora::app {
namespace {

// The value as it is stored for the key's form: numbers in the number-to-text form,
// check boxes " 0"/" 1", Booleans True/False, text as given. Empty when the value is not of
// the key's form.
std::optional<std::string> StoredForm(const SettingKey& k, const std::string& value) {
  switch (k.form) {
    case ValueForm::Text:
      return value;
    case ValueForm::Integer:
    case ValueForm::Number:
    case ValueForm::CheckBox: {
      if (!IsNumberText(value)) return std::nullopt;
      const double v = ReadNumber(value);
      if (!std::isfinite(v)) return std::nullopt;
      if (k.form == ValueForm::CheckBox && v != 0 && v != 1) return std::nullopt;
      if (k.form != ValueForm::Number && v != std::trunc(v)) return std::nullopt;
      return StrNumber(v);
    }
    case ValueForm::Boolean: {
      const std::string u = ToUpper(Trim(value));
      if (u == "TRUE") return std::string("True");
      if (u == "FALSE") return std::string("False");
      if (IsNumberText(u)) return std::string(ReadNumber(u) != 0 ? "True" : "False");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

const char* FormName(ValueForm f) {
  switch (f) {
    case ValueForm::Integer: return "a whole number";
    case ValueForm::Number: return "a number";
    case ValueForm::Boolean: return "True or False";
    case ValueForm::Text: return "text";
    case ValueForm::CheckBox: return "0 or 1";
  }
  return "text";
}

}  // namespace

int RunSettings(CliContext& ctx) {
  const auto& a = ctx.args;
  if (a.empty()) {
    ctx.out << "Settings file: " << VisibleControls(ctx.settings.Location()) << "\n";
    // The key column fits the longest key, so that every listed name is whole and can be
    // given to "settings set" as it stands.
    size_t keyWidth = 3;
    for (const SettingKey* k : keys::All()) keyWidth = std::max(keyWidth, std::strlen(k->key));
    keyWidth += 1;
    std::string heading = "Key";
    heading.resize(keyWidth, ' ');
    ctx.out << "Section   " << heading << "Value                          Default\n";
    for (const SettingKey* k : keys::All()) {
      std::string section = k->section;
      // Listed under the section's usual spelling.
      if (ToUpper(section) == "SETTINGS") section = kSectionSettings;
      section.resize(10, ' ');
      std::string key = k->key;
      key.resize(keyWidth, ' ');
      // A stored value is shown, never acted on: control characters as visible escapes.
      std::string value = "\"" + VisibleControls(ctx.settings.Text(*k)) + "\"";
      value += " ";
      if (value.size() < 31) value.resize(31, ' ');
      ctx.out << section << key << value << "\"" << VisibleControls(ctx.settings.Default(*k))
              << "\"\n";
    }
    return kExitOk;
  }
  if (a[0] == "set") {
    if (a.size() != 4) {
      ctx.err << "velmora settings set: needs SECTION KEY VALUE\n";
      return kExitUsage;
    }
    const SettingKey* k = keys::Find(a[1], a[2]);
    if (k == nullptr) {
      ctx.err << "velmora settings set: unknown setting " << a[1] << " " << a[2]
              << " (velmora settings lists them)\n";
      return kExitUsage;
    }
    const auto stored = StoredForm(*k, a[3]);
    const std::string range = keys::RangeText(*k);
    if (!stored) {
      ctx.err << "velmora settings set: " << a[1] << " " << a[2] << " " << a[3] << ": needs "
              << FormName(k->form)
              << (range.empty() || k->form == ValueForm::CheckBox ? "" : " from " + range) << "\n";
      return kExitUsage;
    }
    if (!k->InRange(ReadNumber(*stored))) {
      ctx.err << "velmora settings set: " << a[1] << " " << a[2] << " " << a[3]
              << ": out of range; " << k->key << " is from " << range << "\n";
      return kExitUsage;
    }
    if (!ctx.settings.SetText(*k, *stored)) {
      ctx.err << "velmora settings set: " << k->section << " " << k->key
              << " was not saved: " << ctx.settings.SaveError() << "\n";
      return kExitFailure;
    }
    ctx.out << k->section << " " << k->key << " = \"" << *stored << "\"\n";
    return kExitOk;
  }
  ctx.err << "velmora settings: unknown argument " << a[0] << "\n";
  return kExitUsage;
}

}  // namespace velmora::app
