// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files that are no good: every value garbage, the file cut off in the middle, a file
// the user may not read. The store reads them through the INI backend the program uses; the
// console starts on it (fake clock, recording voice): it greets, a value that is not a number
// reads as 0, a value that is not a Boolean leaves the start-up's own choice, a missing key
// gives the table's default, and a value typed afterwards is stored and read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
  p.console.Load();
  Started s;
  for (const auto& u : voice.heard) {
    if (s.greeted) s.told.push_back(u.text);
    if (u.text == kWelcomeText) s.greeted = true;
  }
  for (int i = 0; i < 2; ++i) {
    clock.Advance(61);
    p.console.Tick();
  }
  s.clockRuns = p.console.ClockRunning;
  s.latitude = p.session.Observing.Site.Latitude;
  s.longitude = p.session.Observing.Site.Longitude;
  s.dateFormat = p.session.Dates.DateFormatCode;
  s.useGmt = p.session.UseGMT;
  s.displayWest = p.session.DisplayWest;
  s.announceDelay = p.console.Announcements().Delay;
  p.console.CommandText = "LAT";
  p.console.CommandBoxKey(Key::Enter);
  s.latitudeReply = voice.heard.back().text;
  // A value typed now is stored in the file.
  p.console.CommandText = "40:30";
  p.console.CommandBoxKey(Key::Enter);
  p.console.Unload();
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
  // The user is told after the greeting that the file could not be read.
  const Started defaults{0, 0, 0, true, "W", 0, true, true,
                         "Latitude 0 degrees 0 minutes",
                         {"The settings file " + folder.File(kIniName) +
                          " cannot be read (Permission denied); the default settings are used."}};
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

// What stands at the settings file's name is no file the program may read: a FIFO no program
// writes to, a device, a sparse file of 2 GB. Each is seen at once without reading it: the
// defaults are used, the user is told which file and why, and a value set is refused with the
// same reason (the file is never replaced).
TEST(SettingsFaults, NoRegularFileAtTheNameIsToldAndNeverRewritten) {
  struct Row {
    const char* what;
    std::function<void(const std::string& file)> make;
    std::string told;       // after "The settings file <file> "
    std::string saveError;  // after "<file> "
  } rows[] = {
      {"a FIFO", [](const std::string& f) { ::mkfifo(f.c_str(), 0644); },
       "is not a regular file; the default settings are used.", "is not a regular file"},
      {"a link to /dev/zero",
       [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); },
       "is not a regular file; the default settings are used.", "is not a regular file"},
      {"a link to /dev/urandom",
       [](const std::string& f) { std::filesystem::create_symlink("/dev/urandom", f); },
       "is not a regular file; the default settings are used.", "is not a regular file"},
      {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); },
       "is not a regular file; the default settings are used.", "is not a regular file"},
      {"a sparse file of 2 GB",
       [](const std::string& f) {
         { std::ofstream(f) << "[Settings]\nLatitude= 40.5\n"; }
         std::filesystem::resize_file(f, 2ull * 1024 * 1024 * 1024);
       },
       "is larger than 1048576 bytes, the most it may be; the default settings are used.",
       "is larger than 1048576 bytes"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ProgramFolder folder;
    const std::string file = folder.File(kIniName);
    r.make(file);
    QtSettingsBackend backend(folder.Path());
    SettingsStore store(backend, folder.Path());
    EXPECT_EQ(store.Text(keys::Latitude), "0");
    EXPECT_EQ(store.StoredValueProblems(),
              std::vector<std::string>{"The settings file " + file + " " + r.told});
    EXPECT_FALSE(store.SetText(keys::Latitude, " 12"));
    EXPECT_EQ(store.SaveError(), file + " " + r.saveError);
    // The value holds for the session; nothing was written beside the file.
    EXPECT_EQ(store.Text(keys::Latitude), " 12");
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      entries += e.path().filename() != kIniName && e.path().filename() != std::string(kIniName) + ".lock";
    }
    EXPECT_EQ(entries, 0u);
  }
}

TEST(SettingsFaults, ALockFileThatIsAFifoIsRefusedAtOnce) {
  ProgramFolder folder;
  ::mkfifo((folder.File(kIniName) + ".lock").c_str(), 0644);
  QtSettingsBackend backend(folder.Path());
  SettingsStore store(backend, folder.Path());
  EXPECT_FALSE(store.SetText(keys::Latitude, " 12"));
  EXPECT_EQ(store.SaveError(), folder.File(kIniName) + ".lock is not a regular file");
}

// A settings file that is a symbolic link (dotfiles kept in a repository): the value is
// written to the link's final target, atomically in the target's folder; the link stays.
TEST(SettingsFaults, ASymlinkedFileIsWrittenThroughToItsTarget) {
  struct Row {
    const char* what;
    bool relative;
    bool chain;  // a link to a link
  } rows[] = {{"an absolute link", false, false},
              {"a relative link", true, false},
              {"a link to a link", false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ProgramFolder config, dotfiles;
    const std::string target = dotfiles.Write("velmora.ini", "[Settings]\nLatitude= 40.5\n; mine\n");
    std::string linkTo = target;
    if (r.chain) {
      linkTo = dotfiles.File("current.ini");
      std::filesystem::create_symlink(target, linkTo);
    }
    const std::string link = config.File(kIniName);
    std::filesystem::create_symlink(
        r.relative ? std::filesystem::relative(linkTo, config.Path()) : std::filesystem::path(linkTo),
        link);
    {
      QtSettingsBackend backend(config.Path());
      SettingsStore store(backend, config.Path());
      ASSERT_TRUE(store.SetText(keys::Latitude, " 12")) << store.SaveError();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(FileText(target), "[Settings]\nLatitude=\" 12\"\n; mine\n");
    if (r.chain) {
      EXPECT_TRUE(std::filesystem::is_symlink(linkTo));
    }
    // No temporary file left in either folder.
    for (const auto* f : {&config, &dotfiles}) {
      for (const auto& e : std::filesystem::directory_iterator(f->Path())) {
        EXPECT_EQ(e.path().string().find(".tmp."), std::string::npos) << e.path();
      }
    }
    QtSettingsBackend reread(config.Path());
    SettingsStore again(reread, config.Path());
    EXPECT_EQ(again.Text(keys::Latitude), " 12");
  }
}

// A folder on a read-only file system: the reason told is the write's own, not that of the
// fallback open of the lock file for reading.
TEST(SettingsFaults, AReadOnlyFolderSaysSo) {
  faults::TmpfsMount mount("size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << mount.WhyNot();
  ASSERT_TRUE(mount.RemountReadOnly());
  QtSettingsBackend backend(mount.Path());
  SettingsStore store(backend, mount.Path());
  EXPECT_FALSE(store.SetText(keys::Latitude, " 12"));
  EXPECT_EQ(store.SaveError(),
            "cannot write " + mount.Path() + "/" + kIniName + " (Read-only file system)");
}

// The settings folder from the environment, as the desktop's base-directory rules say.
TEST(SettingsFaults, TheSettingsFolderFollowsTheBaseDirectoryRules) {
  struct Row {
    const char* home;  // nullptr: unset
    const char* xdg;
    std::string folder;
    std::string problem;
  } rows[] = {
      {"/home/ann", nullptr, "/home/ann/.config/velmora", ""},
      {"/home/ann", "", "/home/ann/.config/velmora", ""},
      {"/home/ann", "/srv/conf", "/srv/conf/velmora", ""},
      {"/home/ann", "conf", "/home/ann/.config/velmora", ""},
      {"/", nullptr, "/.config/velmora", ""},
      {nullptr, nullptr, "",
       "no settings folder: HOME is not set; the default settings are used and nothing is saved "
       "(--config-dir or VELMORA_CONFIG_DIR names one)"},
      {nullptr, "conf", "",
       "no settings folder: HOME is not set and XDG_CONFIG_HOME (conf) is not an absolute path; "
       "the default settings are used and nothing is saved (--config-dir or VELMORA_CONFIG_DIR "
       "names one)"},
      {"ann", nullptr, "",
       "no settings folder: HOME (ann) is not an absolute path; the default settings are used "
       "and nothing is saved (--config-dir or VELMORA_CONFIG_DIR names one)"},
      {nullptr, "/srv/conf", "/srv/conf/velmora", ""},
  };
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "VELMORA_CONFIG_DIR"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  ::unsetenv("VELMORA_CONFIG_DIR");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.home ? r.home : "(unset)") + " " + (r.xdg ? r.xdg : "(unset)"));
    r.home ? ::setenv("HOME", r.home, 1) : ::unsetenv("HOME");
    r.xdg ? ::setenv("XDG_CONFIG_HOME", r.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
    const auto chosen = QtSettingsBackend::ChooseConfigFolder();
    EXPECT_EQ(chosen.folder, r.folder);
    EXPECT_EQ(chosen.problem, r.problem);
    if (!r.problem.empty()) {
      QtSettingsBackend backend;
      SettingsStore store(backend, "/nowhere");
      EXPECT_EQ(store.StoredValueProblems(), std::vector<std::string>{r.problem});
      EXPECT_FALSE(store.SetText(keys::Latitude, " 12"));
      EXPECT_EQ(store.SaveError(), r.problem);
    }
  }
  for (const Saved& s : saved) {
    s.value ? ::setenv(s.name.c_str(), s.value->c_str(), 1) : ::unsetenv(s.name.c_str());
  }
}

}  // namespace
}  // namespace velmora
