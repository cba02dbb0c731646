// SPDX-License-Identifier: GPL-3.0-or-later
// The printout on a recording printer: page set-up, the heading lines, the grid at its tab
// columns, the cancelled dialog, and printer failures skipped statement by statement.
#include <gtest/gtest.h>

#include "ephemeris/numtext.h"
#include "screen/printout.h"
#include "screen_fixture.h"
#include "tests/support/recording_printer.h"

namespace velmora::testing_screen {
namespace {

// Column (1 = the left margin) where `what` starts in a recorded line; 0 when absent.
size_t ColumnOf(const RecordingPrinter::Line& line, const std::string& what) {
  // Only the first match counts, and the index from zero becomes a column from one: text behind
  // nine blanks is found at index 9 and reported as column 10.
  const size_t at = line.text.find(what);
  return at == std::string::npos ? 0 : at + 1;
}

// SetUp leaves every test with an opened screen and a finished prediction for 2006-03-15, so
// PrintPrediction has a filled grid to read. A test that changes a box afterwards changes what is
// printed without predicting again.
struct Printed : ::testing::Test {
  void SetUp() override {
    s.program().session.DisplayWest = "W";
    s.program().session.VersionText = "1.0.1";
    s.host->OpenScreen();
    PredictionWindowModel& m = s.model();
    m.YearText = "2006";
    m.MonthText = "3";
    m.DayText = "15";
    m.JupiterMinimumText() = "10";
    m.PredictEvents();
  }
  ScreenFixture s;
};

TEST_F(Printed, PageSetUpHeadingAndLimitLines) {
  // The trailing blank is deliberate: with the blank before "deg." it makes the two blanks
  // expected in the Sun line below.
  s.model().SunMaximumText() = "-5.5 ";  // printed as it stands in the box
  s.model().PrintPrediction();
  ASSERT_EQ(s.printer.documents.size(), 1u);
  const auto& page = s.printer.documents[0];
  const std::vector<std::string> setUp = {"ShowPrinterDialog()", "SetScaleMode(inches)",
                                          "SetCurrentX(1)",      "SetCurrentY(0.5)",
                                          "SetFontBold(false)",  "SetFontSize(18)"};
  EXPECT_EQ(std::vector<std::string>(s.printer.calls.begin(), s.printer.calls.begin() + 6), setUp);
  // Heading, blank line, four body lines and another blank line make seven. The assertion ends the
  // test here if any is absent, since page[0] to page[6] are indexed below.
  ASSERT_GE(page.size(), 7u);
  EXPECT_EQ(Trim(page[0].text), "JUPITER EVENT PREDICTIONS    2006/03/15    GMT");
  EXPECT_EQ(page[0].x, 1.0);
  EXPECT_EQ(page[0].y, 0.5);
  EXPECT_EQ(page[0].fontSize, 18);
  EXPECT_EQ(page[1].text, "");
  // The blank line still has the heading's size, so the change to 10 must come after it.
  EXPECT_EQ(page[1].fontSize, 18);
  const std::vector<std::string> body = {
      "Reference Coordinates:  Longitude 81.5 W     Latitude 29.6",
      "Exclude times when Jupiter is below 10 deg.", "Exclude times when Sun is above -5.5  deg.",
      "Velmora Software Version 1.0.1"};
  for (size_t k = 0; k < body.size(); ++k) {
    const auto& line = page[2 + k];
    EXPECT_EQ(line.fontSize, 10) << k;
    EXPECT_EQ(line.x, 0.0) << "the following lines start at the left margin";
    EXPECT_EQ(ColumnOf(line, body[k]), 10u) << line.text;
    // Index 9 is column 10. The comparison runs to the end of the line, so anything printed after
    // the text, even a blank, fails here.
    EXPECT_EQ(line.text.substr(9), body[k]);
  }
  EXPECT_EQ(page[6].text, "");
  EXPECT_EQ(s.printer.calls.back(), "EndDoc()");
}

TEST_F(Printed, GridRowsAtColumnsTenTwentyAndOn) {
  s.model().PrintPrediction();
  const auto& page = s.printer.documents.at(0);
  const EventTable& g = s.model().EventGrid();
  // One line for each grid row, the title row included, follows the seven heading lines. The match
  // must hold before page[7 + r] is read.
  ASSERT_EQ(page.size(), 7u + static_cast<size_t>(g.Rows()));
  for (int r = 0; r < g.Rows(); ++r) {
    const auto& line = page[7 + static_cast<size_t>(r)];
    EXPECT_EQ(line.fontSize, 10);
    for (int c = 0; c < EventTable::kColumns; ++c) {
      const std::string& cell = g.Cell(r, c);
      // Cell 0 starts at column 10, cell 1 at 20, cell 2 at 30; the index into the text is one
      // less.
      const size_t column = 10u * static_cast<size_t>(c + 1);
      // Stops before substr could throw on a short line. For "NONE" in cell 1 the line needs at
      // least 19 + 4 = 23 characters.
      ASSERT_GE(line.text.size(), column - 1 + cell.size()) << line.text;
      EXPECT_EQ(line.text.substr(column - 1, cell.size()), cell) << "row " << r << " cell " << c;
    }
  }
  // A NONE row: the name at 10, NONE at 20.
  EXPECT_EQ(ColumnOf(page[7 + 4], "Never"), 10u);
  EXPECT_EQ(ColumnOf(page[7 + 4], "NONE"), 20u);
  // The title row: Begin at 20, " End" (with its blank) at 30.
  EXPECT_EQ(ColumnOf(page[7], "Begin"), 20u);
  EXPECT_EQ(ColumnOf(page[7], " End"), 30u);
  // Each line is printed with eleven tabbed cells, 10 to 110.
  const std::string& lastCall = s.printer.calls[s.printer.calls.size() - 2];
  // EndDoc() is the last call, so the one before it is the print of the last grid row.
  EXPECT_NE(lastCall.find("Tab(110)"), std::string::npos) << lastCall;
  // Reading the cells leaves the grid on its last cell.
  EXPECT_EQ(s.model().GridRow, g.Rows() - 1);
  EXPECT_EQ(s.model().GridCol, 6);
}

TEST_F(Printed, CancelledDialogPrintsNothing) {
  s.printer.dialogAnswer = false;
  s.model().PrintPrediction();
  EXPECT_EQ(s.printer.dialogsShown, 1);
  // The dialog is itself recorded as a call, so a list holding it alone shows that no printer
  // statement followed.
  EXPECT_EQ(s.printer.calls, std::vector<std::string>{"ShowPrinterDialog()"});
  EXPECT_TRUE(s.printer.documents.empty());
}

TEST_F(Printed, PrinterFailuresAreSkippedAndPrintingGoesOn) {
  s.printer.failing = {"SetFontSize", "SetCurrentX"};
  s.model().PrintPrediction();
  ASSERT_EQ(s.printer.documents.size(), 1u);
  const auto& page = s.printer.documents[0];
  // The line count equals that of a printout without failures: a failed size or position statement
  // costs no line.
  EXPECT_EQ(page.size(), 7u + static_cast<size_t>(s.model().EventGrid().Rows()));
  EXPECT_EQ(Trim(page[0].text).substr(0, 25), "JUPITER EVENT PREDICTIONS");
}

TEST_F(Printed, AnEmptyLimitBoxAndTheNextDaysDate) {
  s.model().JupiterMinimumText() = "";
  s.model().PrintPrediction();
  EXPECT_EQ(Trim(s.printer.documents.at(0)[3].text), "Exclude times when Jupiter is below  deg.");
  s.model().NextDay();
  s.model().PrintPrediction();
  // Each printout adds a document, so the second is at index 1.
  EXPECT_EQ(Trim(s.printer.documents.at(1)[0].text), "JUPITER EVENT PREDICTIONS    2006/03/16    GMT");
  s.program().session.Dates.DateFormatCode = 1;
  s.model().PrintPrediction();
  // No prediction runs after the format code changes, so the heading's date is formatted when
  // printing.
  EXPECT_EQ(Trim(s.printer.documents.at(2)[0].text), "JUPITER EVENT PREDICTIONS    03/16/2006    GMT");
}

TEST_F(Printed, PendingEventsRunOnceBeforePrinting) {
  // -1 means the events have not run. Later runs leave the first count alone, and the hook is set
  // after SetUp, so runs during its prediction don't count.
  int atFirstRun = -1;
  s.f.pending.onRun = [&](int) {
    if (atFirstRun < 0) atFirstRun = static_cast<int>(s.printer.calls.size());
  };
  s.model().PrintPrediction();
  // The one call recorded by then is ShowPrinterDialog().
  EXPECT_EQ(atFirstRun, 1) << "after the dialog, before the first printer statement";
}

}  // namespace
}  // namespace velmora::testing_screen
