// SPDX-License-Identifier: GPL-3.0-or-later
// The files a prediction writes name the precise sky model where it was used, and stay as
// they always were under the classic model: the report header's version line, the calendar's
// name and the CSV's columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ephemeris/site.h"
#include "prediction/calendar_export.h"
#include "prediction/report.h"

namespace velmora {
namespace {

// Both rows expect seven header lines: the precise model lengthens the version line and adds no
// line of its own, so the count is the same under either model.
TEST(SkyModelInFiles, ReportHeaderVersionLine) {
  struct Row {
    SkyModel model;
    const char* line;
  };
  const Row rows[] = {
      {SkyModel::Precise, "Velmora Software Version 1.0.1   Sky model precise\r\n"},
      {SkyModel::Classic, "Velmora Software Version 1.0.1\r\n"},
  };
  for (const Row& r : rows) {
    ObserverSite site{29.6f, 81.5f, 0};
    site.Model = r.model;
    ReportSettings s;
    s.ReportStartDate = *DateTime::FromDate(2026, 1, 1);
    s.ReportEndDate = s.ReportStartDate;
    const auto lines =
        ReportHeaderLines(s, MakeReportHeaderTexts(site, "W", 0, "1.0.1"), "0", "0");
    // Stops the test here if the header is shorter, because lines[6] below would then read past
    // the end.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], r.line);
  }
}

TEST(SkyModelInFiles, CalendarNameAndCsvColumns) {
  struct Row {
    const char* model;
    const char* calname;
    const char* header;
    const char* row;
  };
  // An empty model name stands for the classic files. The line break straight after "predictions"
  // in the second row keeps it from matching the longer precise name.
  const Row rows[] = {
      {"precise", "X-WR-CALNAME:Jupiter radio storm predictions (precise sky model)\r\n",
       "Date,Mode,Begin (UT),End (UT),Duration (min),CML III at begin (deg),Io phase at begin "
       "(deg),Sky model\r\n",
       "2026-01-02,Io-B,01:05,02:10,65,112,84,precise\r\n"},
      {"", "X-WR-CALNAME:Jupiter radio storm predictions\r\n",
       "Date,Mode,Begin (UT),End (UT),Duration (min),CML III at begin (deg),Io phase at begin "
       "(deg)\r\n",
       "2026-01-02,Io-B,01:05,02:10,65,112,84\r\n"},
  };
  CalendarEvent e;
  e.day = *DateTime::FromDate(2026, 1, 2);
  e.row = 2;
  e.mode = "Io-B";
  // Minutes are counted from the midnight that starts the day: 65 is 01:05 and 130 is 02:10, so
  // the duration column is 130 - 65 = 65.
  e.beginMinute = 65;
  e.endMinute = 130;
  e.cml3 = 112;
  e.ioPhase = 84;
  for (const Row& r : rows) {
    std::ostringstream ics;
    IcsOptions options;
    options.skyModel = r.model;
    IcsWriter writer(ics, options);
    writer.Begin();
    // The name is searched for, so other lines written by Begin do not matter.
    EXPECT_NE(ics.str().find(r.calname), std::string::npos) << ics.str();
    std::ostringstream csv;
    CsvWriter table(csv, r.model);
    table.Header();
    table.Add(e);
    // The whole text is compared, so a stray column or trailing comma under the classic model
    // fails.
    EXPECT_EQ(csv.str(), std::string(r.header) + r.row);
  }
}

}  // namespace
}  // namespace velmora
