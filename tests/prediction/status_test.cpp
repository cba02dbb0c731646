// SPDX-License-Identifier: GPL-3.0-or-later
// The statuses the prediction core returns instead of showing boxes: for each failure its code,
// its error number, the message word for word as the user is shown it, and the file, line and
// field concerned; and the box each status becomes in a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "errors/error_text.h"
#include "errors/status.h"
#include "platform/message_box.h"
#include "prediction/daily.h"
#include "prediction/modes.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

using testing::TempFolder;

// The failures fall into two groups: a path that yields no text to parse gives ModeFileNotRead,
// and text that breaks the format gives ModeFileInvalid. The same error number can occur in both,
// as 6 does for a file too large and for a bound out of range, so code and number are checked
// separately.
TEST(ModeFileStatus, EachFailureHasItsCodeMessageFileAndField) {
  TempFolder dir;
  // One byte over the limit, the smallest size that must be refused. The limit appears in the
  // expected message as the literal 1048576, so changing the constant means changing that text
  // too.
  const std::string big(kMaxModeFileBytes + 1, 'A');
  // One character over the limit, which the expected message spells out as 255.
  const std::string longName(kMaxModeNameBytes + 1, 'N');
  struct Row {
    const char* what;
    std::string path;
    StatusCode code;
    int errorNumber;
    std::string message;  // after "Error  N Occurred Loading PATH.\r\n"
    // Counted from 1; 0 means the failure belongs to no single line, as with a missing or empty
    // file.
    int line;
    // Empty when no single field is to blame.
    std::string field;
  };
  // The files are written while this list is being built, so they all exist before the loop loads
  // the first one. A record runs name, CML III low, CML III high, Io phase low, Io phase high.
  // That is why "B,1" is reported as ending before the CML III high of mode 2, and why x3 in
  // "B,1,2,x3,4" is the Io phase low.
  const std::vector<Row> rows = {
      {"a missing file", dir.File("gone.jmf"), StatusCode::ModeFileNotRead, 53, "File Not Found", 0,
       ""},
      {"a missing folder", dir.File("none/UFMODES.JMF"), StatusCode::ModeFileNotRead, 76,
       "Path Not Found", 0, ""},
      {"a folder", dir.path(), StatusCode::ModeFileNotRead, 75,
       "Path File Access Error\r\n" + dir.path() + " is a folder, not a regular file", 0, ""},
      {"a file too large", dir.Write("big.jmf", big), StatusCode::ModeFileNotRead, 6,
       "OverFlow\r\n" + dir.File("big.jmf") + " is larger than 1048576 bytes, the most a mode "
                                               "file may hold",
       0, ""},
      {"an empty file", dir.Write("empty.jmf", ""), StatusCode::ModeFileInvalid, 62,
       "Input Past End of File\r\nthe file holds no mode", 0, ""},
      {"a record cut short", dir.Write("cut.jmf", "A,1,2,3,4\nB,1"), StatusCode::ModeFileInvalid, 62,
       "Input Past End of File\r\nline 2: the file ends before the CML III high of mode 2", 2,
       "CML III high"},
      {"a bound that is no number", dir.Write("bad.jmf", "A,1,2,3,4\nB,1,2,x3,4\n"),
       StatusCode::ModeFileInvalid, 13,
       ErrorText(13) + "\r\nline 2, Io phase low: 'x3' is not a whole number", 2, "Io phase low"},
      {"a bound out of range", dir.Write("range.jmf", "A,1,2,3,40000\n"), StatusCode::ModeFileInvalid,
       6, "OverFlow\r\nline 1, Io phase high: '40000' is outside -32768 to 32767", 1,
       "Io phase high"},
      {"a name too long", dir.Write("long.jmf", longName + ",1,2,3,4\n"), StatusCode::ModeFileInvalid,
       6, "OverFlow\r\nline 1, name: longer than 255 characters", 1, "name"},
      {"a name with a control character", dir.Write("ctl.jmf", "A,1,2,3,4\nB\x07,1,2,3,4\n"),
       StatusCode::ModeFileInvalid, 13,
       ErrorText(13) + "\r\nline 2, name: 'B\\x07' holds the control character 0x07", 2, "name"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh table for each row, so that a line number left by the row before cannot satisfy the
    // checks below.
    ModeTable table;
    const Status status = LoadModeFile(r.path, table);
    // A Status converts to true when it is Ok and to false for a failure, so callers can test it
    // directly.
    EXPECT_FALSE(status);
    EXPECT_EQ(status.code, r.code);
    EXPECT_EQ(status.errorNumber, r.errorNumber);
    // The number in the number-to-text form: a blank where a minus sign would stand.
    const std::string head =
        "Error  " + std::to_string(r.errorNumber) + " Occurred Loading " + r.path + ".\r\n";
    EXPECT_EQ(status.message, head + r.message);
    EXPECT_EQ(status.file, r.path);
    EXPECT_EQ(status.line, r.line);
    EXPECT_EQ(status.field, r.field);
    // The table says the same.
    EXPECT_EQ(table.ProblemLine, r.line);
    // Holds even where the first record is good: "A,1,2,3,4" followed by a bad second line still
    // leaves the table marked as not loaded.
    EXPECT_FALSE(table.ModesLoaded);
  }
}

// The counterpart of the failures above: success leaves the number at 0 and the message empty.
TEST(ModeFileStatus, AFileReadWithoutErrorIsOk) {
  TempFolder dir;
  ModeTable table;
  const Status status = LoadModeFile(dir.Write("ok.jmf", "A,1,2,3,4\n"), table);
  EXPECT_TRUE(status);
  EXPECT_EQ(status.code, StatusCode::Ok);
  EXPECT_EQ(status.errorNumber, 0);
  EXPECT_EQ(status.message, "");
  EXPECT_TRUE(table.ModesLoaded);
}

// The first two rows stand on either side of the limit, one day apart. The NaN row needs its own
// code because every ordered comparison with NaN is false, so a plain "before 1900" test would let
// it through.
TEST(DayRefusal, DaysBefore1900AndNonDatesAreRefused) {
  struct Row {
    const char* what;
    DateTime day;
    StatusCode code;
    std::string message;
  } rows[] = {
      {"the last day of 1899", *DateTime::FromDate(1899, 12, 31), StatusCode::DateBefore1900,
       "Dates Prior to 1900 are not permitted."},
      {"the first day of 1900", *DateTime::FromDate(1900, 1, 1), StatusCode::Ok, ""},
      {"a moment that is no date", DateTime(std::numeric_limits<double>::quiet_NaN()),
       StatusCode::DateNotValid, "The day is not a valid date."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Status status = DayRefusal(r.day);
    EXPECT_EQ(status.code, r.code);
    EXPECT_EQ(status.message, r.message);
  }
}

// What a window makes of each status: the box's title and icon, or no box.
TEST(ShowStatus, EachCodeHasItsBox) {
  // Title and icon are compared only where shown is true; the other rows hold fillers.
  struct Row {
    StatusCode code;
    bool shown;
    std::string title;
    MessageIcon icon;
  } rows[] = {
      {StatusCode::Ok, false, "", MessageIcon::None},
      {StatusCode::ModeFileNotRead, true, "FILE ERROR!", MessageIcon::Exclamation},
      {StatusCode::ModeFileInvalid, true, "FILE ERROR!", MessageIcon::Exclamation},
      {StatusCode::DateBefore1900, true, "Velmora Speaking Edition", MessageIcon::None},
      {StatusCode::DateNotValid, false, "", MessageIcon::None},
      {StatusCode::ReportCanceled, true, "Velmora Speaking Edition", MessageIcon::None},
      {StatusCode::ReportNotSaved, false, "", MessageIcon::None},
      {StatusCode::ReportNotStarted, false, "", MessageIcon::None},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.code));
    // Records the boxes in place of opening them. It is new for each row, so its count covers this
    // status alone.
    RecordingMessageBoxes boxes;
    Status status;
    status.code = r.code;
    // The same text goes with every code, Ok included, which shows that the code decides whether a
    // box appears. The line break must reach the box unchanged.
    status.message = "the message\r\nsecond line";
    ShowStatus(boxes, status);
    // Must stop on a wrong count, because shown[0] is read below.
    ASSERT_EQ(boxes.shown.size(), r.shown ? 1u : 0u);
    if (!r.shown) continue;
    EXPECT_EQ(boxes.shown[0].text, "the message\r\nsecond line");
    EXPECT_EQ(boxes.shown[0].title, r.title);
    EXPECT_EQ(boxes.shown[0].icon, r.icon);
  }
}

}  // namespace
}  // namespace velmora
