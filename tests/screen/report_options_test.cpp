// SPDX-License-Identifier: GPL-3.0-or-later
// The report options dialog's model: default range, stored options, the six checks in their
// order, roll-over, the date-order message, and the settings written in order.
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "prediction/report_settings.h"
#include "screen/report_options.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"

namespace velmora {
namespace {

// Exercises the report options model through the steps a user takes: load, edit the texts and
// boxes, then accept or cancel. Loading fills the fields from the prediction date and the stored
// options and raises the shared cancel request. Accepting checks the fields, puts both dates into
// the shared report settings, compares them, and then stores the options and lowers the cancel
// request. The tests read the outcome from the model, the report settings, the cancel flag, the
// recorded messages and the list of settings writes.
DateTime Day(int y, int m, int d) { return *DateTime::FromDate(y, m, d); }

// Members are constructed in the order they are declared, and the model is built from the
// settings, report, cancel flag and message boxes. It must therefore stay last, and the backend
// must stay ahead of the settings store that uses it.
struct Dialog {
  // The fixed moment in 2011 is the model's current date. It lets a prediction date of zero give a
  // range that does not depend on the day the tests run.
  explicit Dialog(DateTime predictionDate = Day(2006, 3, 15))
      : model(settings, report, canceled, predictionDate, *DateTime::FromParts(2011, 7, 9, 10, 0, 0),
              boxes) {}
  MemorySettingsBackend backend;
  SettingsStore settings{backend, "/tmp"};
  ReportSettings report;
  bool canceled = false;
  RecordingMessageBoxes boxes;
  ReportOptionsModel model;

  // Returning every text lets a test compare the whole list, so a second, unwanted message fails
  // it as surely as a wrong one.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : boxes.shown) out.push_back(m.text);
    return out;
  }
};

TEST(ReportOptionsLoad, DefaultRangeRunsToTheFirstDayOfTheNextMonth) {
  struct Case {
    DateTime day;
    std::string start, end;
  };
  // The start is the prediction date itself and the end is day 1 of the following month, so 31
  // December 2006 has to carry into 2007. The 18:00 row shows that a time of day does not move
  // either date.
  const std::vector<Case> cases = {
      {Day(2006, 3, 15), "2006 03 15", "2006 04 01"},
      {Day(2006, 12, 31), "2006 12 31", "2007 01 01"},
      {Day(2024, 2, 1), "2024 02 01", "2024 03 01"},
      {*DateTime::FromParts(2006, 3, 31, 18, 0, 0), "2006 03 31", "2006 04 01"},
      {DateTime(0.0), "2011 07 09", "2011 08 01"},  // no day: the current date
  };
  for (const auto& c : cases) {
    Dialog d(c.day);
    d.model.Load();
    EXPECT_EQ(d.model.StartYearText + " " + d.model.StartMonthText + " " + d.model.StartDayText, c.start);
    EXPECT_EQ(d.model.EndYearText + " " + d.model.EndMonthText + " " + d.model.EndDayText, c.end);
  }
}

TEST(ReportOptionsLoad, StoredOptionsSetTheBoxesAndTheReportSettingsEvenWhenCancelled) {
  Dialog d;
  // Check boxes may be stored with or without a leading space; both forms must read as ticked. The
  // model itself writes the form with the space.
  d.settings.SetText(keys::ReportIoOnly, " 1");
  d.settings.SetText(keys::ReportNoNONE, "1");
  d.settings.SetText(keys::ReportHeader, " 0");
  d.settings.SetText(keys::ReportMinDuration, "2.5");
  // The HA box is set through the report settings and not through a stored key, so the tick
  // expected below comes from there.
  d.report.ReportIncludeHA = true;
  d.model.Load();
  EXPECT_EQ(d.model.chkIoOnly, 1);
  EXPECT_EQ(d.model.chkNoNONE, 1);
  EXPECT_EQ(d.model.chkHeader, 0);
  EXPECT_EQ(d.model.chkHA, 1);
  EXPECT_EQ(d.model.MinimumDurationText, "2.5");
  EXPECT_TRUE(d.canceled) << "loading sets the cancel request";
  d.model.Cancel();
  EXPECT_TRUE(d.model.Unloaded());
  // Load has already copied the stored options into the report settings, and Cancel does not take
  // them back.
  EXPECT_TRUE(d.report.ReportIoOnly);
  EXPECT_TRUE(d.report.ReportNoNONE);
  EXPECT_FALSE(d.report.ReportHeader);
  EXPECT_FLOAT_EQ(d.report.ReportMinDuration, 2.5f);
  EXPECT_TRUE(d.canceled);
  // The four writes are the SetText calls at the top of this test.
  EXPECT_TRUE(d.backend.writes.size() == 4) << "cancel writes nothing more";
}

TEST(ReportOptionsLoad, DefaultsWhenNothingIsStored) {
  Dialog d;
  d.model.Load();
  EXPECT_EQ(d.model.chkIoOnly, 0);
  EXPECT_EQ(d.model.chkNoNONE, 0);
  // A missing header setting must be told apart from a stored 0, which clears the box.
  EXPECT_EQ(d.model.chkHeader, 1) << "the header is ticked by default";
  EXPECT_EQ(d.model.chkHA, 0);
  EXPECT_EQ(d.model.MinimumDurationText, "0");
}

TEST(ReportOptionsOK, ChecksInTheirOrder) {
  struct Case {
    const char *sy, *sm, *sd, *ey, *em, *ed;
    std::string message;  // "" when every check passes
  };
  // Several rows hold more than one bad field, so the message shows which check runs first: start
  // year, end year, end month, start month, end day, start day. Limits are inclusive: years 1900
  // to 3000, months 1 to 12, days 1 to 31. They apply to the number before rounding, so month 12.4
  // is refused although it would round to 12.
  const std::vector<Case> cases = {
      {"1899", "0", "0", "0", "0", "0", "Invalid Start Year"},
      {"2006", "0", "0", "3001", "0", "0", "Invalid End Year"},
      {"2006", "13", "0", "3000", "13", "0", "Invalid End Month"},  // end month tested first
      {"2006", "13", "0", "3000", "12", "0", "Invalid Start Month"},
      {"2006", "12", "32", "3000", "12", "0", "Invalid End Day"},
      {"2006", "12", "32", "3000", "12", "31", "Invalid Start Day"},
      {"2006", "12", "31", "3000", "12", "31", ""},
      {"", "1", "1", "2006", "1", "1", "Invalid Start Year"},
      {"abc", "1", "1", "2006", "1", "1", "Invalid Start Year"},
      {"1900", "1", "1", "1900", "1", "1", ""},
      {"2999.9", "11.6", "0.6", "3000", "1", "1", "Invalid Start Day"},  // fractions pass, 0.6 < 1
      {"2006", "12.4", "1", "3000", "1", "1", "Invalid Start Month"},     // 12.4 is above 12
      {"3000.5", "1", "1", "3000", "1", "1", "Invalid Start Year"},
  };
  for (const auto& c : cases) {
    Dialog d;
    d.model.Load();
    d.model.StartYearText = c.sy;
    d.model.StartMonthText = c.sm;
    d.model.StartDayText = c.sd;
    d.model.EndYearText = c.ey;
    d.model.EndMonthText = c.em;
    d.model.EndDayText = c.ed;
    // Counted after Load, so the later comparison covers just what Accept writes.
    const size_t writesBefore = d.backend.writes.size();
    d.model.Accept();
    const std::string label = std::string(c.sy) + "-" + c.sm + "-" + c.sd + " .. " + c.ey + "-" +
                              c.em + "-" + c.ed;
    if (c.message.empty()) {
      EXPECT_TRUE(d.boxes.shown.empty()) << label;
      EXPECT_TRUE(d.model.Unloaded()) << label;
      EXPECT_FALSE(d.canceled) << label;
    } else {
      // A single message is expected even when later fields are bad too, because checking stops at
      // the first failure.
      EXPECT_EQ(d.Messages(), std::vector<std::string>{c.message}) << label;
      EXPECT_EQ(d.boxes.shown[0].title, kSettingsApplication);
      EXPECT_EQ(d.boxes.shown[0].icon, MessageIcon::None);
      EXPECT_FALSE(d.model.Unloaded()) << label << ": the dialog stays open";
      EXPECT_TRUE(d.canceled) << label;
      EXPECT_EQ(d.backend.writes.size(), writesBefore) << label << ": nothing stored";
    }
  }
}

TEST(ReportOptionsOK, DatesRoundAndRollOver) {
  struct Case {
    const char *sy, *sm, *sd, *ey, *em, *ed;
    std::string start, end;
  };
  // Fields are rounded first, then days past the month's end run on. In 2006 February has 28 days,
  // so day 30 becomes 2 March. In the second row 2006.5, 2.5 and 3.5 round to 2006, 2 and 4, and
  // the end year 2007.5 becomes 2008.
  const std::vector<Case> cases = {
      {"2006", "2", "30", "2006", "4", "31", "2006-03-02", "2006-05-01"},
      {"2006.5", "2.5", "3.5", "2007.5", "1", "1", "2006-02-04", "2008-01-01"},  // half to even
      {"2006", "3", "15", "2006", "3", "15", "2006-03-15", "2006-03-15"},        // equal accepted
  };
  for (const auto& c : cases) {
    Dialog d;
    d.model.Load();
    d.model.StartYearText = c.sy;
    d.model.StartMonthText = c.sm;
    d.model.StartDayText = c.sd;
    d.model.EndYearText = c.ey;
    d.model.EndMonthText = c.em;
    d.model.EndDayText = c.ed;
    d.model.Accept();
    EXPECT_TRUE(d.boxes.shown.empty()) << c.start;
    EXPECT_EQ(FormatIso8601(d.report.ReportStartDate).substr(0, 10), c.start);
    EXPECT_EQ(FormatIso8601(d.report.ReportEndDate).substr(0, 10), c.end);
    EXPECT_FALSE(d.canceled);
  }
}

TEST(ReportOptionsOK, EndBeforeStartKeepsTheDialogOpenWithTheDatesStored) {
  Dialog d;
  d.model.Load();
  d.model.StartYearText = "2006";
  d.model.StartMonthText = "3";
  d.model.StartDayText = "16";
  d.model.EndYearText = "2006";
  d.model.EndMonthText = "3";
  d.model.EndDayText = "15";
  d.model.Accept();
  EXPECT_EQ(d.Messages(),
            std::vector<std::string>{"You entered a which occurs ending date before the start date."});
  EXPECT_FALSE(d.model.Unloaded());
  EXPECT_TRUE(d.canceled);
  // Both dates reach the report settings before they are compared, so they change even though the
  // dialog stays open. The cancel request, still set, is what marks them as not accepted.
  EXPECT_EQ(d.report.ReportStartDate, Day(2006, 3, 16));
  EXPECT_EQ(d.report.ReportEndDate, Day(2006, 3, 15));
  // The date comparison comes before the options are stored, so a refusal here leaves the settings
  // untouched.
  EXPECT_TRUE(d.backend.writes.empty());
}

TEST(ReportOptionsOK, StoresTheOptionsInOrder) {
  Dialog d;
  d.model.Load();
  d.model.chkHA = 1;
  d.model.chkIoOnly = 1;
  d.model.chkNoNONE = 0;
  d.model.chkHeader = 0;
  d.model.MinimumDurationText = "-5";
  d.model.Accept();
  EXPECT_EQ(d.model.MinimumDurationText, "0") << "a negative duration becomes 0";
  // Each write is section, key and value. Check boxes carry a leading space, the duration does
  // not. Comparing the full list fixes the order and also rules out extra writes, including any by
  // Load.
  const std::vector<std::vector<std::string>> expected = {
      {"Settings", "ReportMinDuration", "0"}, {"Settings", "ReportHeader", " 0"},
      {"Settings", "ReportIncludeHA", " 1"},  {"Settings", "ReportIoOnly", " 1"},
      {"Settings", "ReportNoNONE", " 0"},
  };
  EXPECT_EQ(d.backend.writes, expected);
  EXPECT_TRUE(d.report.ReportIncludeHA);
  EXPECT_TRUE(d.report.ReportIoOnly);
  EXPECT_FALSE(d.report.ReportNoNONE);
  EXPECT_FALSE(d.report.ReportHeader);
  EXPECT_EQ(d.report.ReportMinDuration, 0.0f);
  // The date fields were not edited, so the default range from Load must pass through Accept
  // unchanged.
  EXPECT_EQ(FormatIso8601(d.report.ReportStartDate).substr(0, 10), "2006-03-15");
  EXPECT_EQ(FormatIso8601(d.report.ReportEndDate).substr(0, 10), "2006-04-01");
}

TEST(ReportOptionsOK, MinimumDurationIsStoredAsTyped) {
  Dialog d;
  d.model.Load();
  // The text is kept whole in the settings, while the report takes just the leading number, 2.5.
  d.model.MinimumDurationText = "2.5 min";
  d.model.Accept();
  EXPECT_EQ(d.settings.Text(keys::ReportMinDuration), "2.5 min");
  EXPECT_FLOAT_EQ(d.report.ReportMinDuration, 2.5f);
  // Read back the next time, either check-box form.
  Dialog again;
  // Must come before Load, which reads the stored options. The second dialog then starts from what
  // the first one saved.
  again.backend = d.backend;
  again.model.Load();
  EXPECT_EQ(again.model.MinimumDurationText, "2.5 min");
  EXPECT_EQ(again.model.chkHeader, d.model.chkHeader);
}

TEST(ReportOptionsControls, CaptionsToolTipsAndKeyboardOrder) {
  std::vector<std::string> names;
  for (const auto& c : ReportOptionsControls()) names.push_back(c.name);
  const std::vector<std::string> order = {
      "cmdOK",     "cmdCancel", "txtSYear",  "txtSMonth",     "txtSDay", "txtEYear", "txtEMonth",
      "txtEDay",   "LBLstart",  "Label5",    "LBLDateFormat", "chkHA",   "chkIoOnly", "chkNoNONE",
      "chkHeader", "Label1",    "txtMin",    "Label2",        "Label3"};
  // This also proves that both names looked up in the loop below exist; without it a missing
  // control would skip its check unnoticed.
  EXPECT_EQ(names, order);
  for (const auto& c : ReportOptionsControls()) {
    if (std::string(c.name) == "LBLDateFormat") {
      EXPECT_STREQ(c.caption, "YYYY      MM     DD");
    }
    if (std::string(c.name) == "chkNoNONE") {
      EXPECT_STREQ(c.toolTip, "Do not include mode entries for which there is no activity.");
    }
  }
}

}  // namespace
}  // namespace velmora
