// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store over its INI file, the file being any bytes (a corrupted or hand-edited
// file). Invariants: every key reads as text, its number is never NaN and its Boolean is the
// True/False word or a number; the JIS settings read as 16-bit numbers (or stop with one line
// on the error stream); start-up with the store finishes, greets, and leaves the site, zone
// and delay finite; a value written into the file reads back as written, in this store and in
// a new one on the same file, and no other key's value changes by that write.
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "console/jis_server.h"
#include "ephemeris/numtext.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "program/program.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"

using namespace velmora;
using velmora::fuzz::Visible;

namespace {

std::map<std::string, std::string> AllTexts(const SettingsStore& store) {
  std::map<std::string, std::string> out;
  for (const SettingKey* k : keys::All()) out[std::string(k->section) + "/" + k->key] = store.Text(*k);
  return out;
}

void CheckReads(const SettingsStore& store, const std::string& input) {
  for (const SettingKey* k : keys::All()) {
    const std::string text = store.Text(*k);
    FUZZ_CHECK(!std::isnan(store.Number(*k)), std::string(k->key) + " " + Visible(text));
    const auto b = store.Boolean(*k);
    const std::string t = ToUpper(Trim(text));
    if (b) {
      FUZZ_CHECK(t == "TRUE" || t == "FALSE" || IsNumberText(t), Visible(text) + " in " + input);
    } else {
      FUZZ_CHECK(t != "TRUE" && t != "FALSE" && !IsNumberText(t), Visible(text));
    }
  }
}

// Start-up of the console on this store, with fakes for everything else.
void StartUp(SettingsStore& store, const std::string& folder, const std::string& input) {
  RecordingVoice voice;
  FakeClock clock(*DateTime::FromParts(2024, 3, 5, 12, 0, 0));
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  Program program(ProgramPlatform{store, voice, clock, boxes, pending, [] { return 0.0; }},
                  ProgramVersion{}, folder);
  program.console.Load();
  // The greeting, then one sentence for each stored value that was not used.
  std::vector<std::string> afterGreeting;
  bool greeted = false;
  for (const auto& u : voice.heard) {
    if (greeted) afterGreeting.push_back(u.text);
    if (u.text == kWelcomeText) greeted = true;
  }
  FUZZ_CHECK(greeted && afterGreeting == store.StoredValueProblems(), input);
  FUZZ_CHECK(std::isfinite(program.session.Observing.Site.Latitude) && std::isfinite(program.session.Observing.Site.Longitude) &&
                 std::isfinite(program.session.Observing.Site.TZOffset) && std::isfinite(program.console.Announcements().Delay),
             input);
  FUZZ_CHECK(program.console.ClockRunning, input);
  // A few ticks of the clock on whatever site the file gave.
  for (int i = 0; i < 3; ++i) {
    clock.Advance(61);
    program.console.Tick();
  }
  program.console.Unload();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ScratchFolder scratch("settings");
  static unsigned long run = 0;
  if (size > 16 * 1024) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string input = "file " + Visible(bytes);
  // A folder of its own per input.
  const std::filesystem::path dir = scratch.Dir() / std::to_string(++run);
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / (std::string(kSettingsApplication) + ".ini"), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    QtSettingsBackend backend(dir.string());
    SettingsStore store(backend, dir.string());
    CheckReads(store, input);

    // The JIS settings: 16-bit numbers, or the reading stops with one line of explanation.
    FakeClock clock;
    ScriptedPendingEvents pending;
    std::ostringstream errors;
    JisServer jis(clock, pending, [] { return JisRecordInput{}; }, errors);
    jis.LoadJISSettings(store);
    const std::string said = errors.str();
    FUZZ_CHECK(said.empty() || std::count(said.begin(), said.end(), '\n') == 1, Visible(said));

    StartUp(store, dir.string(), input);

    // A write keeps every other value and reads back, here and in a new store on the file.
    const std::map<std::string, std::string> before = AllTexts(store);
    store.SetNumber(keys::Latitude, 40.5);
    FUZZ_CHECK(store.Text(keys::Latitude) == " 40.5",
               "read back " + Visible(store.Text(keys::Latitude)) + " from " + input);
    std::map<std::string, std::string> after = AllTexts(store);
    after["Settings/Latitude"] = before.at("Settings/Latitude");
    // Every value is kept as it was, whatever bytes it holds.
    for (const auto& [key, value] : before) {
      FUZZ_CHECK(after[key] == value, key + " was " + Visible(value) + ", after a write " +
                                          Visible(after[key]) + " in " + input);
    }
    // The file as written, in a folder of its own (nothing cached for that name).
    const std::filesystem::path copy = dir / "copy";
    std::filesystem::create_directories(copy);
    const std::string name = std::string(kSettingsApplication) + ".ini";
    // libFuzzer's timeout alarm can interrupt the copy (EINTR): try again.
    std::error_code copied;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::copy_file(dir / name, copy / name,
                                 std::filesystem::copy_options::overwrite_existing, copied);
      if (copied != std::errc::interrupted) break;
    }
    FUZZ_CHECK(!copied, "the written file could not be copied: " + copied.message());
    QtSettingsBackend reopened(copy.string());
    SettingsStore again(reopened, dir.string());
    std::map<std::string, std::string> reread = AllTexts(again);
    after["Settings/Latitude"] = " 40.5";
    for (const auto& [key, value] : after) {
      FUZZ_CHECK(reread[key] == value, key + " written " + Visible(value) + ", read again " +
                                           Visible(reread[key]) + " from " + input);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
