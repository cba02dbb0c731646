// Settings files that are no good: every value garbage, the file cut off in the middle, a file
// the user may not read. The store reads them through the INI backend the program uses; the
// console starts on it (fake clock, recording voice): it greets, a value that is not a number
// reads as 0, a value that is not a Boolean leaves the start-up's own choice, a missing key
// gives the table's default, and a value typed afterwards is stored and read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fault_helpers.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/settings_store.h"
#include "program/program.h"
#include "tests/console/console_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"

namespace velmora {
namespace {

using testing_console::Local;
using testing_console::ProgramFolder;

const char* const kIniName = "Velmora Speaking Edition.ini";

// What start-up made of a store, as one comparable text.
struct Started {
  float latitude = 0, longitude = 0;
  int dateFormat = 0;
  bool useGmt = false;
  std::string displayWest;
  double announceDelay = 0;
  bool greeted = false;
  bool clockRuns = false;
  std::string latitudeReply;
  // What was said after the greeting: the stored values that were not used.
  std::vector<std::string> told;

  std::string Text() const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "lat %g lon %g dformat %d gmt %d west [%s] delay %g greeted %d clock %d [%s]",
                  latitude, longitude, dateFormat, useGmt, displayWest.c_str(), announceDelay,
                  greeted, clockRuns, latitudeReply.c_str());
    std::string out = buf;
    for (const std::string& t : told) out += " | " + t;
    return out;
  }
};

Started StartOn(SettingsStore& store, const std::string& folder) {
  RecordingVoice voice;
  FakeClock clock(Local(2006, 6, 1, 12, 0, 0));
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  Program p(ProgramPlatform{store, voice, clock, boxes, pending, [] { return 0.0; }},
            ProgramVersion{}, folder);
  p.Form1.Form_Load();
  Started s;
  for (const auto& u : voice.heard) {
    if (s.greeted) s.told.push_back(u.text);
    if (u.text == kWelcomeText) s.greeted = true;
  }
  for (int i = 0; i < 2; ++i) {
    clock.Advance(61);
    p.Form1.Timer1_Timer();
  }
  s.clockRuns = p.Form1.Timer1Enabled;
  s.latitude = p.Observing.Site.Latitude;
  s.longitude = p.Observing.Site.Longitude;
  s.dateFormat = p.Dates.DateFormatCode;
  s.useGmt = p.UseGMT;
  s.displayWest = p.DisplayWest;
  s.announceDelay = p.Form1.AnnounceDelay;
  p.Form1.txtIn = "LAT";
  p.Form1.txtIn_KeyPress(Key::Enter);
  s.latitudeReply = voice.heard.back().text;
  // A value typed now is stored in the file.
  p.Form1.txtIn = "40:30";
  p.Form1.txtIn_KeyPress(Key::Enter);
  p.Form1.Form_Unload();
  return s;
}

struct Case {
  const char* what;
  std::string file;
  Started expected;
};

TEST(SettingsFaults, StartUpOnABadFile) {
  const std::string full =
      "[Settings]\nDFormat=2\nLatitude= 40.5\nLongitude= 75.25\n[Startup]\nUseGMT=False\n"
      "DisplayWest=E\nAnnounceDelay=15\n";
  const Case cases[] = {
      {"every value garbage",
       "[Settings]\nDFormat=99999999\nLatitude=north\nLongitude=1e999\nRunJIS=yes\n"
       "JISPort=70000\nReportMinDuration=\xff\xfe\n[Startup]\nUseGMT=maybe\nDisplayWest=\x01\n"
       "AnnounceDelay=-1e400\nModeFileName=\"\n",
       // DFormat out of its range: the default 0; north reads 0; 1e999 is not finite: the
       // default; a Boolean that is neither word nor number: local time; -1e400 is not finite:
       // the default. Each number that was not used is told after the greeting, in the order
       // of the settings table.
       {0, 0, 0, false, "\x01", 0, true, true, "Latitude 0 degrees 0 minutes",
        {"The stored DFormat \"99999999\" is outside 0 to 2; the default 0 is used.",
         "The stored AnnounceDelay \"-1e400\" is outside 0 to 1440; the default 0 is used.",
         "The stored Longitude \"1e999\" is outside -360 to 360; the default 0 is used.",
         "The stored JISPort \"70000\" is outside 1 to 65535; the default 4711 is used."}}},
      {"cut off in the middle of a key",
       full.substr(0, full.find("DisplayWest") + 4),
       // Startup has only UseGMT; DisplayWest and AnnounceDelay take their defaults.
       {40.5f, 75.25f, 2, false, "W", 0, true, true,
        "Latitude 40 degrees 30 minutes North", {}}},
      {"cut off in a section name",
       full.substr(0, full.find("[Startup]") + 4),
       {40.5f, 75.25f, 2, true, "W", 0, true, true,
        "Latitude 40 degrees 30 minutes North", {}}},
      {"cut off in the middle of a number",
       full.substr(0, full.find("75.25") + 3),
       {40.5f, 75.0f, 2, true, "W", 0, true, true,
        "Latitude 40 degrees 30 minutes North", {}}},
      {"nothing but binary bytes",
       std::string("\x00\x01\x02\xff[\xfe]\n=\n\x80\x81", 13),
       {0, 0, 0, true, "W", 0, true, true, "Latitude 0 degrees 0 minutes", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolder folder;
    folder.Write(kIniName, c.file);
    {
      QtSettingsBackend backend(folder.Path());
      SettingsStore store(backend, folder.Path());
      EXPECT_EQ(StartOn(store, folder.Path()).Text(), c.expected.Text());
    }
    // The latitude typed at the end is in the file for the next start-up.
    ProgramFolder copy;
    std::filesystem::copy_file(folder.File(kIniName), copy.File(kIniName));
    QtSettingsBackend reread(copy.Path());
    SettingsStore again(reread, copy.Path());
    EXPECT_EQ(again.Text(keys::Latitude), " 40.5");
  }
}

// A settings file with `text` that its owner may not read (an unprivileged run cannot).
void WriteUnreadable(ProgramFolder& folder, const std::string& text) {
  folder.Write(kIniName, text);
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  ::chmod(folder.File(kIniName).c_str(), 0);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SettingsFaults, UnreadableFileGivesTheDefaults) {
  ProgramFolder folder;
  WriteUnreadable(folder, "[Settings]\nLatitude= 40.5\n[Startup]\nUseGMT=False\n");
  std::string said;
  const bool ran = faults::RunAsUnprivileged(
      [&] {
        QtSettingsBackend backend(folder.Path());
        SettingsStore store(backend, folder.Path());
        const Started s = StartOn(store, folder.Path());
        // Nothing could be stored; the next reading still has nothing.
        QtSettingsBackend reread(folder.Path());
        SettingsStore again(reread, folder.Path());
        return s.Text() + " | stored [" + again.Text(keys::Latitude) + "]";
      },
      said);
  if (!ran) GTEST_SKIP() << said;
  const Started defaults{0, 0, 0, true, "W", 0, true, true,
                         "Latitude 0 degrees 0 minutes", {}};
  EXPECT_EQ(said, defaults.Text() + " | stored [0]");
  // The file the user could not read is still there as it was, not replaced by the one
  // latitude typed in this session.
  EXPECT_EQ(FileText(folder.File(kIniName)), "[Settings]\nLatitude= 40.5\n[Startup]\nUseGMT=False\n");
}

// Values set while the file cannot be read hold for the rest of the session (a report reads
// its limits back after every day) and are not written over the user's file.
TEST(SettingsFaults, ValuesSetOverAnUnreadableFileHoldForTheSession) {
  ProgramFolder folder;
  WriteUnreadable(folder, "[Settings]\nReportJupAltMin= 20\n");
  std::string said;
  const bool ran = faults::RunAsUnprivileged(
      [&] {
        QtSettingsBackend backend(folder.Path());
        SettingsStore store(backend, folder.Path());
        std::string out = "before [" + store.Text(keys::ReportJupAltMin) + "]";
        store.SetText(keys::ReportJupAltMin, "10");
        store.SetText(keys::ReportSunAltMax, "-5");
        out += " after [" + store.Text(keys::ReportJupAltMin) + "][" +
               store.Text(keys::ReportSunAltMax) + "]";
        store.SetText(keys::ReportJupAltMin, "12");
        out += " again [" + store.Text(keys::ReportJupAltMin) + "]";
        QtSettingsBackend reread(folder.Path());
        SettingsStore other(reread, folder.Path());
        return out + " next run [" + other.Text(keys::ReportJupAltMin) + "]";
      },
      said);
  if (!ran) GTEST_SKIP() << said;
  EXPECT_EQ(said, "before [0] after [10][-5] again [12] next run [0]");
  EXPECT_EQ(FileText(folder.File(kIniName)), "[Settings]\nReportJupAltMin= 20\n");
}

}  // namespace
}  // namespace velmora
