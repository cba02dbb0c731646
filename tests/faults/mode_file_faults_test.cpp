// Mode files that are no mode files: a folder, an empty file, binary bytes, 10 MB, a file the
// user may not read. Each is read by the start-up of the console (fake clock, recording voice
// and message boxes): the "FILE ERROR!" box names the error, the program greets, its clock
// runs and no mode is ever active; or, where the file begins with good records, those are
// used and the rest is never read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "errors/error_text.h"
#include "fault_helpers.h"
#include "platform/message_box.h"
#include "prediction/mode_status.h"
#include "prediction/modes.h"
#include "tests/console/console_fixture.h"
#include "tests/support/recording_message_boxes.h"

namespace velmora {
namespace {

using testing_console::Fixture;
using testing_console::Local;

constexpr size_t kTenMegabytes = 10u * 1024 * 1024;

std::string Binary(size_t n) {
  std::mt19937 random(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

std::string Records(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "M" + std::to_string(i) + ",0,360,0,360\r\n";
  return s;
}

struct Case {
  const char* what;
  // Makes the mode file in the folder and returns its path.
  std::function<std::string(const testing_console::ProgramFolder&)> make;
  int error;             // 0: read
  int modeCount;         // ModeCount afterwards
};

std::vector<Case> Cases() {
  return {
      {"a folder",
       [](const auto& f) {
         std::filesystem::create_directory(f.File("modes.jmf"));
         return f.File("modes.jmf");
       },
       err::kPathFileAccess, kMaxModes},
      {"an empty file",
       [](const auto& f) {
         f.Write("modes.jmf", "");
         return f.File("modes.jmf");
       },
       err::kInputPastEnd, kMaxModes},
      {"binary bytes",
       [](const auto& f) {
         f.Write("modes.jmf", Binary(4096));
         return f.File("modes.jmf");
       },
       13, kMaxModes},
      {"10 MB of one name without an end",
       [](const auto& f) {
         f.Write("modes.jmf", std::string(kTenMegabytes, 'A'));
         return f.File("modes.jmf");
       },
       err::kInputPastEnd, kMaxModes},
      {"10 MB of binary bytes",
       [](const auto& f) {
         f.Write("modes.jmf", Binary(kTenMegabytes));
         return f.File("modes.jmf");
       },
       13, kMaxModes},
      {"two records, then 10 MB of blank lines",
       [](const auto& f) {
         f.Write("modes.jmf", Records(2) + std::string(kTenMegabytes, '\n'));
         return f.File("modes.jmf");
       },
       0, 2},
      {"ten records, then 10 MB of binary bytes (never read)",
       [](const auto& f) {
         f.Write("modes.jmf", Records(10) + Binary(kTenMegabytes));
         return f.File("modes.jmf");
       },
       0, kMaxModes},
  };
}

TEST(ModeFileFaults, StartUpGoesOnWithTheErrorShown) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Fixture f(Local(2006, 6, 1, 3, 12, 0));
    const std::string path = c.make(f.folder);
    f.settings.SetText(keys::ModeFileName, path);
    f.Make();
    f.program->Form1.Form_Load();
    Program& p = *f.program;
    // The greeting, whatever the file.
    ASSERT_FALSE(f.voice.heard.empty());
    EXPECT_EQ(f.voice.heard.back().text, kWelcomeText);
    if (c.error == 0) {
      EXPECT_TRUE(f.boxes.shown.empty());
      EXPECT_TRUE(p.Modes.ModesLoaded);
    } else {
      ASSERT_EQ(f.boxes.shown.size(), 1u);
      EXPECT_EQ(f.boxes.shown[0].title, "FILE ERROR!");
      EXPECT_EQ(f.boxes.shown[0].text, "Error  " + std::to_string(c.error) +
                                           " Occurred Loading " + path + ".\r\n" +
                                           ErrorText(c.error));
      EXPECT_FALSE(p.Modes.ModesLoaded);
      EXPECT_EQ(p.Modes.PredictedModeCount(), 0);
    }
    EXPECT_EQ(p.Modes.ModeCount, c.modeCount);
    // The clock runs; without modes nothing is ever active, and the answers say why.
    EXPECT_TRUE(f.console().Timer1Enabled);
    for (int tick = 0; tick < 3; ++tick) {
      f.clock.Advance(60);
      f.console().Timer1_Timer();
    }
    EXPECT_TRUE(f.console().Timer1Enabled);
    if (c.error != 0) {
      EXPECT_EQ(f.console().LBLQ, NoModesLoadedText(p.Modes));
      EXPECT_EQ(f.Reply("M"), NoModesLoadedText(p.Modes));
      EXPECT_EQ(f.Reply("M").rfind("No modes loaded: the mode file ", 0), 0u);
    } else {
      EXPECT_EQ(f.console().LBLQ, "Possible Activity:     M1   M2" +
                                      std::string(c.modeCount > 2 ? "   M3   M4   M5   M6" : ""));
    }
    EXPECT_EQ(f.Reply("TZ"), "Time Zone  0");
  }
}

TEST(ModeFileFaults, UnreadableFileIsPermissionDenied) {
  testing_console::ProgramFolder folder;
  const std::string path = folder.File("modes.jmf");
  folder.Write("modes.jmf", Records(3));
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  ::chmod(path.c_str(), 0);
  std::string said;
  const bool ran = faults::RunAsUnprivileged(
      [&] {
        ModeTable table;
        RecordingMessageBoxes boxes;
        const int result = LoadModeFile(path, table, boxes);
        std::string out = std::to_string(result) + "|" + std::to_string(table.ModeCount) + "|" +
                          (table.ModesLoaded ? "loaded" : "not loaded");
        for (const auto& b : boxes.shown) out += "|" + b.title + "|" + b.text;
        return out;
      },
      said);
  if (!ran) GTEST_SKIP() << said;
  EXPECT_EQ(said, "70|0|not loaded|FILE ERROR!|Error  70 Occurred Loading " + path +
                      ".\r\nPermission Denied");
}

}  // namespace
}  // namespace velmora
