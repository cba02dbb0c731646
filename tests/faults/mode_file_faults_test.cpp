// SPDX-License-Identifier: GPL-3.0-or-later
// Mode files that are no mode files: a folder, an empty file, binary bytes, 10 MB, a file the
// user may not read. Each is read by the start-up of the console (fake clock, recording voice
// and message boxes): the "FILE ERROR!" box names the error, the program greets, its clock
// runs and no mode is ever active; or, where the file begins with good records, those are
// used and the rest is never read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "errors/error_text.h"
#include "fault_helpers.h"
#include "platform/message_box.h"
#include "prediction/mode_status.h"
#include "prediction/modes.h"
#include "tests/console/console_fixture.h"
#include "tests/support/shown_status.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

using testing_console::Fixture;
using testing_console::Local;

// Feeds bad and borderline mode files to the mode reader at two levels. The first test stores the
// path as a setting, runs the whole start-up and then looks at the voice, the message boxes, the
// ticking clock and typed replies. The others call LoadModeFileShown directly on a ModeTable of
// their own and compare its result, the table's fields and the box. The table-driven tests make a
// new folder, and a new program or table, for each row, so no row sees what another left; a row's
// file is made only when the loop calls its builder.
constexpr size_t kTenMegabytes = 10u * 1024 * 1024;

// The fixed seed gives the same bytes on every run, so the error expected for them cannot change
// from one run to the next.
std::string Binary(size_t n) {
  std::mt19937 random(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// Both ranges run from 0 to 360, the full circle, so these modes are active at any time and the
// activity caption can be foretold. Each of M1 to M9 takes 16 bytes with its line end, so
// Records(2) is 32 bytes long.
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
  // After a failed start-up this is still kMaxModes, so a count above 0 does not prove that modes
  // were read; ModesLoaded does.
  int modeCount;         // ModeCount afterwards
};

// The rows come in pairs around the size limit: the same kind of content is tried below it, where
// the content decides, and above it, where the size alone does.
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
         // Small enough to pass the size limit, so the bytes themselves are what is refused, with
         // error 13. The 10 MB of such bytes further down give kOverflow instead, as the size is
         // judged first.
         f.Write("modes.jmf", Binary(4096));
         return f.File("modes.jmf");
       },
       13, kMaxModes},
      {"10 MB of one name without an end: larger than a mode file may be",
       [](const auto& f) {
         f.Write("modes.jmf", std::string(kTenMegabytes, 'A'));
         return f.File("modes.jmf");
       },
       err::kOverflow, kMaxModes},
      {"10 MB of binary bytes: larger than a mode file may be",
       [](const auto& f) {
         f.Write("modes.jmf", Binary(kTenMegabytes));
         return f.File("modes.jmf");
       },
       err::kOverflow, kMaxModes},
      {"two records, then 10 MB of blank lines: larger than a mode file may be",
       [](const auto& f) {
         // Two good records at the start do not help a file that is too large: nothing of it is
         // used.
         f.Write("modes.jmf", Records(2) + std::string(kTenMegabytes, '\n'));
         return f.File("modes.jmf");
       },
       err::kOverflow, kMaxModes},
      {"two records, then blank lines up to the largest size",
       [](const auto& f) {
         // Subtracting the 32 bytes of the records leaves 1048544 line ends, so the file is
         // exactly 1048576 bytes, the largest that is still read. The blank lines add no modes,
         // and the count stays 2.
         f.Write("modes.jmf", Records(2) + std::string(kMaxModeFileBytes - Records(2).size(), '\n'));
         return f.File("modes.jmf");
       },
       0, 2},
      {"ten records, then binary bytes up to the largest size (never read)",
       [](const auto& f) {
         // An eleventh record made of these bytes would be an error; the expected 0 shows that
         // reading stops after the tenth.
         f.Write("modes.jmf", Records(10) + Binary(kMaxModeFileBytes - Records(10).size()));
         return f.File("modes.jmf");
       },
       0, kMaxModes},
      {"a FIFO no program writes to",
       [](const auto& f) {
         ::mkfifo(f.File("modes.jmf").c_str(), 0644);
         // Opening a FIFO for reading normally waits until a writer comes, so a reader that did
         // not look at the file type first would hang here and not merely fail.
         return f.File("modes.jmf");
       },
       err::kPathFileAccess, kMaxModes},
  };
}

// Runs each row through a complete start-up, then lets the clock run and types commands, so that a
// failure which leaves the console stuck is noticed as well as a wrong message.
TEST(ModeFileFaults, StartUpGoesOnWithTheErrorShown) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Fixture f(Local(2006, 6, 1, 3, 12, 0));
    const std::string path = c.make(f.folder);
    // The file and the setting that names it must both be in place before Load, because start-up
    // reads them.
    f.settings.SetText(keys::ModeFileName, path);
    f.Make();
    f.program->console.Load();
    Session& p = f.program->session;
    // The greeting, whatever the file.
    ASSERT_FALSE(f.voice.heard.empty());
    EXPECT_EQ(f.voice.heard.back().text, kWelcomeText);
    if (c.error == 0) {
      EXPECT_TRUE(f.boxes.shown.empty());
      EXPECT_TRUE(p.Modes.ModesLoaded);
    } else {
      // ASSERT and not EXPECT, since the lines below index the first box and must not run when
      // there is none.
      ASSERT_EQ(f.boxes.shown.size(), 1u);
      EXPECT_EQ(f.boxes.shown[0].title, "FILE ERROR!");
      // The first two lines name the error; a third says what is wrong with the file.
      EXPECT_EQ(f.boxes.shown[0].text.rfind("Error  " + std::to_string(c.error) +
                                                " Occurred Loading " + path + ".\r\n" +
                                                ErrorText(c.error) + "\r\n",
                                            0),
                0u)
          << f.boxes.shown[0].text;
      EXPECT_FALSE(p.Modes.ModesLoaded);
      // The count of modes used for prediction is 0 even though ModeCount, checked below, is
      // kMaxModes.
      EXPECT_EQ(p.Modes.PredictedModeCount(), 0);
    }
    EXPECT_EQ(p.Modes.ModeCount, c.modeCount);
    // The clock runs; without modes nothing is ever active, and the answers say why.
    EXPECT_TRUE(f.console().ClockRunning);
    // Three steps of 60 seconds, each followed by a tick, take the clock across three minutes, so
    // the caption is checked after repeated updates and not just after loading.
    for (int tick = 0; tick < 3; ++tick) {
      f.clock.Advance(60);
      f.console().Tick();
    }
    EXPECT_TRUE(f.console().ClockRunning);
    if (c.error != 0) {
      EXPECT_EQ(f.console().ActivityCaption, NoModesLoadedText(p.Modes));
      EXPECT_EQ(f.Reply("M"), NoModesLoadedText(p.Modes));
      // Pins the literal wording, which the line above cannot do as it compares with the program's
      // own function. rfind from position 0 can match only at the start, so 0 means "begins with".
      EXPECT_EQ(f.Reply("M").rfind("No modes loaded: the mode file ", 0), 0u);
    } else {
      // With ten modes loaded and all of them active, the caption still names only the first six.
      EXPECT_EQ(f.console().ActivityCaption, "Possible Activity:     M1   M2" +
                                      std::string(c.modeCount > 2 ? "   M3   M4   M5   M6" : ""));
    }
    EXPECT_EQ(f.Reply("TZ"), "Time Zone  0");
  }
}

// The read happens in a child process under another user when the test runs as root, because root
// may read a file whatever its mode. Without root the child keeps the same user, whom mode 0 stops
// too.
TEST(ModeFileFaults, UnreadableFileIsPermissionDenied) {
  testing_console::ProgramFolder folder;
  const std::string path = folder.File("modes.jmf");
  // The records are good, so the permission is the only thing that can make the read fail.
  folder.Write("modes.jmf", Records(3));
  // Lets the child's user pass through the folder, so that it is the file's own mode that stops
  // the read.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  ::chmod(path.c_str(), 0);
  std::string said;
  const bool ran = faults::RunAsUnprivileged(
      [&] {
        // The child works on its own copy of memory: changes to the table and boxes never reach
        // the parent, and the returned text is the only result that does. That is why the values
        // are joined with "|" and checked outside.
        ModeTable table;
        RecordingMessageBoxes boxes;
        const int result = LoadModeFileShown(path, table, boxes);
        std::string out = std::to_string(result) + "|" + std::to_string(table.ModeCount) + "|" +
                          (table.ModesLoaded ? "loaded" : "not loaded");
        for (const auto& b : boxes.shown) out += "|" + b.title + "|" + b.text;
        return out;
      },
      said);
  if (!ran) GTEST_SKIP() << said;
  // Reads as result 70, ModeCount 0, not loaded, then the box's title and text. The count is 0
  // here, not kMaxModes, as no start-up has run on this table. The box has no third line, because
  // "Permission Denied" already says it all.
  EXPECT_EQ(said, "70|0|not loaded|FILE ERROR!|Error  70 Occurred Loading " + path +
                      ".\r\nPermission Denied");
}

// Files an attacker or an accident puts where the mode file should be, and records that would
// reach the terminal or the speech raw. Each is refused by the reader itself, at once, with the
// line and the field named, and the message box names the file.
struct HostileCase {
  const char* what;
  std::function<std::string(const testing::TempFolder&)> make;
  int error;
  std::string problem;  // ModeTable::Problem afterwards
  // Counts lines of the file, not records, and is 0 when the problem belongs to the file as a
  // whole.
  int problemLine;
  std::string boxLine;  // the message box's third line ("" for none); {file} stands for the name
};

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would find a match forever.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

std::vector<HostileCase> HostileCases() {
  const std::string kNotRegular = "the name is not a regular file";
  const std::string kTooLarge = "the file is larger than 1048576 bytes, the most a mode file may hold";
  return {
      {"/dev/zero", [](const auto&) { return std::string("/dev/zero"); }, err::kPathFileAccess,
       kNotRegular, 0, "{file} is not a regular file"},
      {"/dev/urandom", [](const auto&) { return std::string("/dev/urandom"); },
       err::kPathFileAccess, kNotRegular, 0, "{file} is not a regular file"},
      {"a FIFO",
       [](const auto& f) {
         ::mkfifo(f.File("fifo.jmf").c_str(), 0644);
         return f.File("fifo.jmf");
       },
       err::kPathFileAccess, kNotRegular, 0, "{file} is not a regular file"},
      {"a symbolic link to a FIFO",
       [](const auto& f) {
         ::mkfifo(f.File("fifo").c_str(), 0644);
         // The type that counts is that of the link's target; the next row shows that a link to a
         // regular file is read.
         std::filesystem::create_symlink(f.File("fifo"), f.File("link.jmf"));
         return f.File("link.jmf");
       },
       err::kPathFileAccess, kNotRegular, 0, "{file} is not a regular file"},
      {"a symbolic link to a good file is read",
       [](const auto& f) {
         f.Write("real.jmf", Records(3));
         std::filesystem::create_symlink(f.File("real.jmf"), f.File("link.jmf"));
         return f.File("link.jmf");
       },
       0, "", 0, ""},
      {"a sparse file of 2 GB",
       [](const auto& f) {
         const std::string path = f.Write("big.jmf", Records(3));
         // Growing the file this way writes no data, so the row is quick and needs hardly any disk
         // where sparse files are supported. The good records at its start do not matter.
         std::filesystem::resize_file(path, 2ull * 1024 * 1024 * 1024);
         return path;
       },
       err::kOverflow, kTooLarge, 0, "{file} is larger than 1048576 bytes, the most a mode file may hold"},
      {"one byte over the largest size",
       [](const auto& f) {
         // Records(3) is 48 bytes, so 1048529 spaces follow and the file is 1048577 bytes long.
         // The start-up test has the partner row, which is read at exactly the limit.
         return f.Write("big.jmf", Records(3) + std::string(kMaxModeFileBytes + 1 - Records(3).size(), ' '));
       },
       err::kOverflow, kTooLarge, 0, "{file} is larger than 1048576 bytes, the most a mode file may hold"},
      {"a name that sets the terminal's title and clears the screen",
       [](const auto& f) {
         return f.Write("m.jmf", "Io-A,1,2,3,4\r\nIo\x1b]0;PWNED\x07\x1b[2J,1,2,3,4\r\n");
       },
       13, "line 2, name: 'Io\\x1B]0;PWNED\\x07\\x1B[2J' holds the control character 0x1B", 2,
       "line 2, name: 'Io\\x1B]0;PWNED\\x07\\x1B[2J' holds the control character 0x1B"},
      {"a name holding the C1 control sequence introducer (UTF-8)",
       [](const auto& f) { return f.Write("m.jmf", "A,1,2,3,4\nB,1,2,3,4\nC\xc2\x9b" "2J,1,2,3,4\n"); },
       13, "line 3, name: 'C\\u009B2J' holds the control character 0x9B", 3,
       "line 3, name: 'C\\u009B2J' holds the control character 0x9B"},
      {"a name holding a lone C1 byte",
       [](const auto& f) { return f.Write("m.jmf", "C\x9b" "2J,1,2,3,4\n"); }, 13,
       "line 1, name: 'C\\x9B2J' holds the control character 0x9B", 1,
       "line 1, name: 'C\\x9B2J' holds the control character 0x9B"},
      {"a name holding DEL, quoted",
       [](const auto& f) { return f.Write("m.jmf", "\"Io\x7f" "A\",1,2,3,4\n"); }, 13,
       "line 1, name: 'Io\\x7FA' holds the control character 0x7F", 1,
       "line 1, name: 'Io\\x7FA' holds the control character 0x7F"},
      {"accented and other UTF-8 names pass",
       [](const auto& f) { return f.Write("m.jmf", "Io-\xc3\xa9\xe2\x82\xac,1,2,3,4\n"); }, 0, "",
       0, ""},
      {"a name of 255 characters is read",
       [](const auto& f) { return f.Write("m.jmf", std::string(255, 'N') + ",1,2,3,4\n"); }, 0,
       "", 0, ""},
      {"a name of 256 characters on line 2",
       [](const auto& f) {
         // One character more than the row above, which is read, so the two rows fix the limit at
         // 255.
         return f.Write("m.jmf", "A,1,2,3,4\n" + std::string(256, 'N') + ",1,2,3,4\n");
       },
       err::kOverflow, "line 2, name: longer than 255 characters", 2,
       "line 2, name: longer than 255 characters"},
      {"a bound that is not a whole number",
       [](const auto& f) { return f.Write("m.jmf", "A,1,2,3,4\r\nB,1,2,3,4\r\nC,1,x2,3,4\r\n"); },
       13, "line 3, CML III high: 'x2' is not a whole number", 3,
       "line 3, CML III high: 'x2' is not a whole number"},
      {"a bound outside 16 bits, fields on lines of their own",
       [](const auto& f) { return f.Write("m.jmf", "A\n1\n2\n40000\n4\n"); }, err::kOverflow,
       "line 4, Io phase low: '40000' is outside -32768 to 32767", 4,
       "line 4, Io phase low: '40000' is outside -32768 to 32767"},
      {"a record cut short",
       [](const auto& f) { return f.Write("m.jmf", "A,1,2,3,4\nB,1,2"); }, err::kInputPastEnd,
       "line 2: the file ends before the Io phase low of mode 2", 2,
       "line 2: the file ends before the Io phase low of mode 2"},
      {"only blank lines", [](const auto& f) { return f.Write("m.jmf", "\r\n\r\n  \n"); },
       err::kInputPastEnd, "the file holds no mode", 0, "the file holds no mode"},
      {"a missing file: the error's own words, no third line",
       [](const auto& f) { return f.File("gone.jmf"); }, err::kFileNotFound, "File Not Found", 0,
       ""},
  };
}

// Checks the result, the table and the box together, since the same problem is reported in all
// three and they must agree.
TEST(ModeFileFaults, HostileFilesAreRefusedWithTheLineAndFieldNamed) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    testing::TempFolder folder;
    const std::string path = c.make(folder);
    ModeTable table;
    // What an earlier failed read left is never kept.
    table.Problem = "an earlier problem";
    // Stale values are planted so that a load has to overwrite them, with "" and 0 when it
    // succeeds.
    table.ProblemLine = 9;
    RecordingMessageBoxes boxes;
    EXPECT_EQ(LoadModeFileShown(path, table, boxes), c.error);
    EXPECT_EQ(table.Problem, c.problem);
    EXPECT_EQ(table.ProblemLine, c.problemLine);
    EXPECT_EQ(table.ModesLoaded, c.error == 0);
    if (c.error == 0) {
      EXPECT_TRUE(boxes.shown.empty());
      continue;
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    std::string text = "Error  " + std::to_string(c.error) + " Occurred Loading " + path +
                       ".\r\n" + ErrorText(c.error);
    // A missing file has a Problem but no third line, since it would only repeat "File Not Found"
    // from the second. Otherwise "{file}" becomes the path, giving for instance "/dev/zero is not
    // a regular file".
    if (!c.boxLine.empty()) text += "\r\n" + Replaced(c.boxLine, "{file}", path);
    EXPECT_EQ(boxes.shown[0].text, text);
  }
}

// The rows stand on both sides of the limit: 10 records fill the table with nothing left over, and
// the 11th sets the flag while the count stays 10.
TEST(ModeFileFaults, MoreThanTenRecordsSaysOnlyTenAreRead) {
  struct Row {
    int records;
    int modeCount;
    bool more;
  } rows[] = {{9, 9, false}, {10, 10, false}, {11, 10, true}, {10000, 10, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.records);
    testing::TempFolder folder;
    ModeTable table;
    // Starts as the opposite of what is expected, so a load that leaves the flag alone fails in
    // every row, whether true or false is due.
    table.MoreModesInFile = !r.more;
    RecordingMessageBoxes boxes;
    // Even 10000 records make only 188894 bytes, well under the size limit, so the cap of ten
    // modes is what this test meets.
    ASSERT_EQ(LoadModeFileShown(folder.Write("m.jmf", Records(r.records)), table, boxes), 0);
    EXPECT_EQ(table.ModeCount, r.modeCount);
    EXPECT_EQ(table.MoreModesInFile, r.more);
  }
}

}  // namespace
}  // namespace velmora
