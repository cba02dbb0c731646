// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the mode file: the field reader, the end of the file, the error numbers and the
// "FILE ERROR!" message.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "errors/error_text.h"
#include "platform/message_box.h"
#include "prediction/modes.h"
#include "tests/support/shown_status.h"
#include "tests/support/permissions.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/shown_text.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

using testing::Shown;
using testing::TempFolder;

// The four bounds of one record in the order of the file's own fields, CML low and high, then Io
// low and high, so an expected record can be written as a brace list in the same order as its
// text.
struct Bounds {
  int cmlLow, cmlHigh, ioLow, ioHigh;
  bool operator==(const Bounds&) const = default;
};

Bounds Of(const EmissionMode& m) { return {m.CMLLow, m.CMLHigh, m.IoLow, m.IoHigh}; }

// One file content and the state the table must have after reading it. The cases fill it by
// position, so a field added or moved here shifts the meaning of every row.
struct FileCase {
  const char* what;
  std::string bytes;
  // 0 for a read that succeeds, otherwise the error number that the load returns.
  int result;
  // After a read that fails inside an opened file this is 10 in every such case, however many
  // records came before the error. An empty file also leaves 10, so the count means something only
  // together with the loaded flag.
  int modeCount;
  bool loaded;
  std::vector<std::string> names;   // records 1.. that must hold these names
  // A list shorter than the count leaves the remaining records unchecked. The record cut short
  // after 80 has its name listed but no bounds, so nothing is claimed about its partly read
  // numbers.
  std::vector<Bounds> bounds;       // and these bounds
};

// Where the letter A or B follows a byte written as a hex escape, the literal is split in two.
// Otherwise the escape would take that letter as a further hex digit and the bytes would no longer
// be the intended ones.
std::vector<FileCase> FileCases() {
  return {
      {"three records, LF, end right after the last number",
       "Io-A,200,270,205,260\nIo-B,105,185,80,110\nIo-C,300,20,225,260",
       0, 3, true, {"Io-A", "Io-B", "Io-C"},
       {{200, 270, 205, 260}, {105, 185, 80, 110}, {300, 20, 225, 260}}},
      {"three records, CR LF, line end after the last record",
       "Io-A,200,270,205,260\r\nIo-B,105,185,80,110\r\nIo-C,300,20,225,260\r\n",
       0, 3, true, {"Io-A", "Io-B", "Io-C"}, {}},
      {"blank lines and blanks after the last record are the end of the file",
       "Io-A,200,270,205,260\r\n\r\n  \r\n\t\n", 0, 1, true, {"Io-A"}, {{200, 270, 205, 260}}},
      {"blanks before fields, negative and signed numbers",
       "  Io-A,  -20 ,+270,   5,260\n", 0, 1, true, {"Io-A"}, {{-20, 270, 5, 260}}},
      {"quoted name holding a comma; quotes are not part of the name",
       "\"Io-A, main\",200,270,205,260\n\"B\" ,1,2,3,4\n", 0, 2, true, {"Io-A, main", "B"},
       {{200, 270, 205, 260}, {1, 2, 3, 4}}},
      {"fields separated by line breaks instead of commas",
       "Io-A\n200\n270\n205\n260\nIo-B\r\n105\r\n185\r\n80\r\n110\r\n", 0, 2, true,
       {"Io-A", "Io-B"}, {{200, 270, 205, 260}, {105, 185, 80, 110}}},
      {"a blank line between records is skipped", "A,1,2,3,4\n\nB,5,6,7,8\n", 0, 2, true,
       {"A", "B"}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {"name with inner blanks keeps them, trailing blanks dropped", "Non Io A  ,1,2,3,4\n", 0, 1,
       true, {"Non Io A"}, {}},
      {"the 16-bit limits themselves are accepted", "X,-32768,32767,0,0\n", 0, 1, true, {"X"},
       {{-32768, 32767, 0, 0}}},
      {"twelve records: ten are read, the rest never",
       "M1,1,1,1,1\nM2,2,2,2,2\nM3,3,3,3,3\nM4,4,4,4,4\nM5,5,5,5,5\nM6,6,6,6,6\nM7,7,7,7,7\n"
       "M8,8,8,8,8\nM9,9,9,9,9\nM10,10,10,10,10\nM11,11,11,11,11\nbroken,1\n",
       0, 10, true, {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10"}, {}},
      {"a DOS end-of-file mark ends the file", "A,1,2,3,4\r\n\x1a", 0, 1, true, {"A"}, {}},
      {"second record cut short by the end of the file: input past end",
       "Io-A,200,270,205,260\nIo-B,105,185,80", err::kInputPastEnd, 10, false, {"Io-A", "Io-B"},
       {{200, 270, 205, 260}}},
      {"a trailing comma at the very end is the end of the file", "A,1,2,3,4,", 0, 1, true, {"A"},
       {{1, 2, 3, 4}}},
      {"a comma after a record's last field is ignored", "A,1,2,3,4,\nB,5,6,7,8\n", 0, 2, true,
       {"A", "B"}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {"an empty file: input past end", "", err::kInputPastEnd, 10, false, {}, {}},
      {"an unterminated quoted name: input past end", "\"Io-A,200,270,205,260\n",
       err::kInputPastEnd, 10, false, {}, {}},
      {"a bound above 32767: overflow", "A,1,2,3,4\nB,32768,1,1,1\n", err::kOverflow, 10, false,
       {"A", "B"}, {}},
      {"a bound below -32768: overflow", "A,-40000,1,1,1\n", err::kOverflow, 10, false, {"A"}, {}},
      {"a bound that is not a whole number: type mismatch", "A,1,2.5,3,4\n", 13, 10, false,
       {"A"}, {}},
      {"an empty bound: type mismatch", "A,1,,3,4\n", 13, 10, false, {"A"}, {}},
      {"a UTF-8 byte-order mark at the start is not part of the first name",
       "\xEF\xBB\xBFIo-A,200,270,205,260\r\nIo-B,105,185,80,110\r\n", 0, 2, true,
       {"Io-A", "Io-B"}, {{200, 270, 205, 260}, {105, 185, 80, 110}}},
      {"a byte-order mark before a quoted name", "\xEF\xBB\xBF\"Io-A, main\",1,2,3,4\n", 0, 1,
       true, {"Io-A, main"}, {{1, 2, 3, 4}}},
      {"a byte-order mark alone: input past end", "\xEF\xBB\xBF", err::kInputPastEnd, 10, false,
       {}, {}},
      {"only a whole mark is skipped: the first bytes of one stay in the name",
       "\xEF\xBB" "A,1,2,3,4\n", 0, 1, true, {"\xEF\xBB" "A"}, {{1, 2, 3, 4}}},
      {"a mark that is not at the start stays in its name", "A,1,2,3,4\n\xEF\xBB\xBF" "B,5,6,7,8\n",
       0, 2, true, {"A", "\xEF\xBB\xBF" "B"}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
  };
}

// Runs each case with its own table and message recorder, so neither a name nor a box from one
// case can satisfy the checks of the next.
TEST(ModeFile, ReadsRecordsAndStopsAtTheEndOfTheFile) {
  TempFolder dir;
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("modes.jmf", c.bytes);
    ModeTable table;
    // No case expects 4, so a read that opened the file but never set the count would fail here.
    table.ModeCount = 4;  // a count from before, to see what the read leaves
    RecordingMessageBoxes boxes;
    const int result = LoadModeFileShown(path, table, boxes);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(table.ModeCount, c.modeCount);
    EXPECT_EQ(table.ModesLoaded, c.loaded);
    // Records are numbered from 1 in the table while the expected lists start at 0, hence the
    // shift by one.
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(table.Modes[i + 1].Name, c.names[i]) << "record " << i + 1;
    }
    for (size_t i = 0; i < c.bounds.size(); ++i) {
      const Bounds got = Of(table.Modes[i + 1]);
      // The comparison is made by hand and all eight numbers are written out, because the struct
      // has no stream output that would let a failure show them.
      EXPECT_TRUE(got == c.bounds[i])
          << "record " << i + 1 << ": expected " << c.bounds[i].cmlLow << "," << c.bounds[i].cmlHigh
          << "," << c.bounds[i].ioLow << "," << c.bounds[i].ioHigh << " got " << got.cmlLow << ","
          << got.cmlHigh << "," << got.ioLow << "," << got.ioHigh;
    }
    // A successful read must stay silent and a failed one must show a single box, never one for
    // each bad field or record.
    EXPECT_EQ(boxes.shown.size(), c.result == 0 ? 0u : 1u);
  }
}

TEST(ModeFile, ErrorMessageBoxHasTheExactText) {
  TempFolder dir;
  const std::string cut = dir.Write("cut.jmf", "Io-A,200,270,205,260\nIo-B,105,185,80");
  const std::string bad = dir.Write("bad.jmf", "A,1,2,3,4\r\nB,1,2,3,4\r\nC,1,x2,3,4\r\n");
  // The expected texts hold paths known only at run time, so they are strings built here and not
  // literals.
  struct Row {
    std::string path;
    int result;
    std::string text;
  } rows[] = {
      {cut, 62,
       "Error  62 Occurred Loading " + cut +
           ".\r\nInput Past End of File\r\nline 2: the file ends before the Io phase high of mode 2"},
      {dir.File("missing.jmf"), 53,
       "Error  53 Occurred Loading " + dir.File("missing.jmf") + ".\r\nFile Not Found"},
      {dir.File("no-such-folder/UFMODES.JMF"), 76,
       "Error  76 Occurred Loading " + dir.File("no-such-folder/UFMODES.JMF") + ".\r\nPath Not Found"},
      {dir.path(), 75,
       "Error  75 Occurred Loading " + dir.path() + ".\r\nPath File Access Error\r\n" +
           dir.path() + " is a folder, not a regular file"},
      {bad, 13,
       "Error  13 Occurred Loading " + bad +
           ".\r\n" + ErrorText(13) + "\r\nline 3, CML III high: 'x2' is not a whole number"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    ModeTable table;
    RecordingMessageBoxes boxes;
    EXPECT_EQ(LoadModeFileShown(r.path, table, boxes), r.result);
    // Stops the test when there is no box, since the checks below read the first element.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, r.text) << "expected " << Shown(r.text) << "\n got "
                                           << Shown(boxes.shown[0].text);
    EXPECT_EQ(boxes.shown[0].title, "FILE ERROR!");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Exclamation);
  }
}

TEST(ModeFile, MissingFileLeavesCountAndLoadedFlagButClearsNames) {
  TempFolder dir;
  ModeTable table;
  RecordingMessageBoxes boxes;
  // A good load has to come first: on a fresh table, empty names would prove nothing about
  // clearing.
  ASSERT_EQ(LoadModeFileShown(dir.Write("ok.jmf", "A,1,2,3,4\nB,5,6,7,8\n"), table, boxes), 0);
  ASSERT_EQ(table.ModeCount, 2);
  ASSERT_TRUE(table.ModesLoaded);
  // A later failed read: the count is unchanged (the file never opened), ModesLoaded keeps
  // its value, the names were emptied first.
  EXPECT_EQ(LoadModeFileShown(dir.File("gone.jmf"), table, boxes), err::kFileNotFound);
  // This differs from a file that opens and then fails, which leaves 10. With the flag still set
  // and the count still 2, only the returned error number tells the caller that this load failed.
  EXPECT_EQ(table.ModeCount, 2);
  EXPECT_TRUE(table.ModesLoaded);
  EXPECT_EQ(table.Modes[1].Name, "");
  EXPECT_EQ(table.Modes[2].Name, "");
}

TEST(ModeFile, UnreadableFileIsPermissionDenied) {
  // A user such as root can read a file whatever its permission bits say. The test is then skipped
  // with the reason given, as the load would not be refused.
  if (const std::string why = testing::WhyPermissionsDoNotLockOut(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempFolder dir;
  const std::string path = dir.Write("locked.jmf", "A,1,2,3,4\n");
  // The permissions go only after the content is written, because writing needs them.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  ModeTable table;
  RecordingMessageBoxes boxes;
  EXPECT_EQ(LoadModeFileShown(path, table, boxes), err::kPermissionDenied);
  EXPECT_FALSE(table.ModesLoaded);
}

// The first record is complete, yet it must not be predicted alone: a failed read leaves a count
// of 10, and the number of modes to predict has to come out as 0 despite it.
TEST(ModeFile, FailedReadPredictsNothing) {
  TempFolder dir;
  ModeTable table;
  RecordingMessageBoxes boxes;
  ASSERT_EQ(LoadModeFileShown(dir.Write("cut.jmf", "A,1,2,3,4\nB,1"), table, boxes), 62);
  EXPECT_EQ(table.ModeCount, 10);
  EXPECT_EQ(table.PredictedModeCount(), 0);
}

TEST(ModeFile, ShippedModeFilesLoad) {
  struct Row {
    const char* file;
    std::vector<std::string> names;
  } rows[] = {
      {"UFMODES.JMF", {"Io-A", "Io-B", "Io-C", "Io-D", "Non-Io-A"}},
      {"UFMODES-IO.JMF", {"Io-A", "Io-B", "Io-C", "Io-D"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    ModeTable table;
    RecordingMessageBoxes boxes;
    ASSERT_EQ(LoadModeFileShown(std::string(VELMORA_SOURCE_DIR) + "/data/" + r.file, table, boxes), 0);
    // The length of the name list is also the expected count, so an extra mode in a file fails
    // here, and the loop below stays within loaded records.
    ASSERT_EQ(table.ModeCount, static_cast<int>(r.names.size()));
    for (size_t i = 0; i < r.names.size(); ++i) EXPECT_EQ(table.Modes[i + 1].Name, r.names[i]);
    // The low bound 300 is above the high bound 20, so the range wraps: 350 and 10 lie inside, 100
    // outside. A loader that sorted or rejected such a pair would fail here. The parentheses keep
    // the macro from splitting the brace list at its commas.
    EXPECT_TRUE(Of(table.Modes[3]) == (Bounds{300, 20, 225, 260}));  // Io-C runs through 0
  }
}

}  // namespace
}  // namespace velmora
