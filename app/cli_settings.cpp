// SPDX-License-Identifier: GPL-3.0-or-later
// velmora settings            list every key: section, key, current value, default
// velmora settings set SECTION KEY VALUE
// velmora settings site add NAME LATITUDE LONGITUDE [ZONE]
// velmora settings site remove NAME

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "app/commands.h"
#include "ephemeris/numtext.h"
#include "ephemeris/visible_text.h"
#include "platform/qt/qt_zone_rules.h"
#include "platform/zone_rules.h"
#include "platform/settings_store.h"
#include "session/sites.h"

namespace velmora::app {
namespace {

// The value as it is stored for the key's form: numbers in the number-to-text form,
// check boxes " 0"/" 1", Booleans True/False, text as given. Empty when the value is not of
// the key's form.
std::optional<std::string> StoredForm(const SettingKey& k, const std::string& value) {
  // RunSettings saves what this returns, and an empty result makes it print what FormName says is
  // needed.
  switch (k.form) {
    case ValueForm::Text:
      return value;
    case ValueForm::Integer:
    case ValueForm::Number:
    case ValueForm::CheckBox: {
      // Three number forms share this branch and are narrowed step by step: a finite number for
      // all, 0 or 1 for a check box, no fraction unless the form is Number. So 2.5 passes as
      // Number and fails as Integer.
      if (!IsNumberText(value)) return std::nullopt;
      const double v = ReadNumber(value);
      if (!std::isfinite(v)) return std::nullopt;
      if (k.form == ValueForm::CheckBox && v != 0 && v != 1) return std::nullopt;
      if (k.form != ValueForm::Number && v != std::trunc(v)) return std::nullopt;
      return StrNumber(v);
    }
    case ValueForm::Boolean: {
      // Case and surrounding blanks do not matter: " true " is stored as True.
      const std::string u = ToUpper(Trim(value));
      if (u == "TRUE") return std::string("True");
      if (u == "FALSE") return std::string("False");
      // A number is accepted for a Boolean as well: 0 gives False, and any other value, such as 2
      // or -1, gives True.
      if (IsNumberText(u)) return std::string(ReadNumber(u) != 0 ? "True" : "False");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Completes the sentence "needs ..." in the error line of RunSettings.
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

// A name is one key of [Sites]: letters, digits, blanks, "-", "_" and "." (and any letter
// beyond ASCII).
bool PlainSiteName(const std::string& name) {
  bool plain = !Trim(name).empty();
  for (char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == ' ' || ch == '-' || ch == '_' || ch == '.' || (static_cast<unsigned char>(ch) >= 0x80);
    plain = plain && ok;
  }
  return plain;
}

// velmora settings site add NAME LATITUDE LONGITUDE [ZONE]
int AddSite(CliContext& ctx, const ZoneRules& zoneRules) {
  const auto& a = ctx.args;
  if (a.size() != 5 && a.size() != 6) {
    ctx.err << "velmora settings site add: needs NAME LATITUDE LONGITUDE [ZONE]\n";
    return kExitUsage;
  }
  const std::string& name = a[2];
  if (!PlainSiteName(name)) {
    ctx.err << "velmora settings site add: " << name
            << ": a site's name is letters, digits, blanks, - _ and .\n";
    return kExitUsage;
  }
  std::string why;
  const std::string value = a[3] + ", " + a[4] + (a.size() == 6 ? ", " + a[5] : std::string());
  const auto site = ReadSiteEntry(name, value, &zoneRules, &why);
  if (!site) {
    ctx.err << "velmora settings site add: " << name << ": " << why << "\n";
    return kExitUsage;
  }
  // A site of the same name in another case is replaced.
  if (const auto old = FindSite(ctx.settings, name, &zoneRules); old && old->name != site->name) {
    ctx.settings.Remove(kSectionSites, old->name);
  }
  SettingKey key{kSectionSites, site->name.c_str(), "", ValueForm::Text};
  if (!ctx.settings.SetText(key, SiteEntryText(*site))) {
    ctx.err << "velmora settings site add: " << site->name << " was not saved: "
            << ctx.settings.SaveError() << "\n";
    return kExitFailure;
  }
  ctx.out << SiteSentence(*site) << "\n";
  return kExitOk;
}

// velmora settings site remove NAME
int RemoveSite(CliContext& ctx, const ZoneRules& zoneRules) {
  const auto& a = ctx.args;
  if (a.size() != 3) {
    ctx.err << "velmora settings site remove: needs NAME\n";
    return kExitUsage;
  }
  const auto site = FindSite(ctx.settings, a[2], &zoneRules);
  if (!site) {
    ctx.err << "velmora settings site remove: " << a[2] << ": "
            << SitesListSentence(StoredSites(ctx.settings, &zoneRules)) << "\n";
    return kExitUsage;
  }
  if (!ctx.settings.Remove(kSectionSites, site->name)) {
    ctx.err << "velmora settings site remove: " << site->name << " was not removed: "
            << ctx.settings.SaveError() << "\n";
    return kExitFailure;
  }
  ctx.out << "Site " << site->name << " removed.\n";
  return kExitOk;
}

// velmora settings site add|remove ...
int RunSites(CliContext& ctx) {
  const auto& a = ctx.args;
  const QtZoneRules zoneRules;
  if (a.size() >= 2 && a[1] == "add") return AddSite(ctx, zoneRules);
  if (a.size() >= 2 && a[1] == "remove") return RemoveSite(ctx, zoneRules);
  ctx.err << "velmora settings site: needs add NAME LATITUDE LONGITUDE [ZONE], or remove NAME\n";
  return kExitUsage;
}

// velmora settings: the file, then every key with its section, value and default, then the
// named sites as stored.
void PrintSettings(CliContext& ctx) {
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
  for (const auto& [name, stored] : ctx.settings.Entries(kSectionSites)) {
    std::string section = kSectionSites;
    section.resize(10, ' ');
    std::string key = name;
    if (key.size() < 19) key.resize(19, ' ');
    ctx.out << section << key << "\"" << stored << "\"\n";
  }
}

// velmora settings set SECTION KEY VALUE: the value in the key's stored form, within its range.
int SetSetting(CliContext& ctx) {
  const auto& a = ctx.args;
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

}  // namespace

int RunSettings(CliContext& ctx) {
  const auto& a = ctx.args;
  if (a.empty()) {
    PrintSettings(ctx);
    return kExitOk;
  }
  if (a[0] == "site") return RunSites(ctx);
  if (a[0] == "set") return SetSetting(ctx);
  ctx.err << "velmora settings: unknown argument " << a[0] << "\n";
  return kExitUsage;
}

}  // namespace velmora::app
