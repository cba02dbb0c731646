// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction report: a reference report byte for byte, the options, both entry flows,
// cancel, and the error path on a full disk or an unwritable folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "ephemeris/engine.h"
#include "errors/error_text.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "prediction/report.h"
#include "prediction/speaking.h"
#include "tests/support/daily_prediction_window.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/permissions.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"
#include "tests/support/shown_text.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

using testing::Shown;
using testing::TempFolder;

// Runs the prediction report against test doubles for its window, output, voice and pending
// events, and compares what is written, spoken and shown. The `Example` fixture holds two prepared
// days; a test changes its settings or grids, then calls Request(), which copies the settings, and
// Report(), which ties a report to the fixture's objects. DoReport is the console flow and
// WriteReport the report button's; both take their days from FixtureWindow::Predict. Hooks on the
// pending-events calls press cancel or ask for a second report in the middle of a run. The last
// test uses a real engine instead of prepared days.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Where two texts first differ, for a failing comparison.
std::string Difference(const std::string& want, const std::string& got) {
  // Stops at the first differing byte, or at the end of the shorter text when that text is the
  // start of the longer one.
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  // Shows up to 80 bytes starting 40 before the difference: for i = 100, bytes 60 to 139. `from`
  // never passes i, and i never passes either size, so both substr calls stay in range even when
  // one text ends early.
  const size_t from = i < 40 ? 0 : i - 40;
  return "first difference at byte " + std::to_string(i) + "\n expected ..." +
         Shown(want.substr(from, 80)) + "\n got      ..." + Shown(got.substr(from, 80));
}

// Row 0 takes the column titles and modeRows[r] goes to row r + 1, so a row's number is also its
// index in `ioRelated`. Two modes make three rows, which is why the tests reckon with three
// pending-events calls a day.
EventTable Grid(const std::vector<EventTable::Row>& modeRows) {
  EventTable t;
  t.SetRows(static_cast<int>(modeRows.size()) + 1);
  for (int c = 0; c < EventTable::kColumns; ++c) t.SetCell(0, c, kEventTableTitles[c]);
  for (size_t r = 0; r < modeRows.size(); ++r) {
    for (int c = 0; c < EventTable::kColumns; ++c) t.SetCell(static_cast<int>(r + 1), c, modeRows[r][c]);
  }
  return t;
}

// A prediction window, and the days it is shown: each day holds a prepared event table and
// hour angles.
class FixtureWindow : public ReportWindow {
 public:
  // The keys are whole day numbers from Days(). Predict drops the time of day before the lookup,
  // so the exact comparison of doubles finds a day stored under D(...).Days().
  std::map<double, EventTable> grids;      // by day number; other days: `fallback`
  // A day without an entry here keeps the minute table its DayResult was created with.
  std::map<double, MinuteTable> minutes;
  EventTable fallback;
  std::array<bool, kFlagModes + 1> ioRelated{};  // the rows' modes that have an Io window
  DateTime date;
  std::string year, month, day;
  std::string jupText = "10", sunText = "-5";
  bool running = false, cancelVisible = false, refuse = false;
  ReportHeaderTexts header;
  // Clears, changes of the cancel button and prediction requests, in the order they came. Day
  // results go to `shownDays` instead.
  std::vector<std::string> log;
  std::vector<DateTime> shownDays;
  // Where the window shows the report's notices.
  MessageBoxes* boxes = nullptr;

  void SetPredictionDate(DateTime d) override { date = d; }
  void SetDateBoxes(const std::string& y, const std::string& m, const std::string& d) override {
    year = y;
    month = m;
    day = d;
  }
  void ClearGraph() override { log.push_back("clear"); }
  void ShowDayResult(const DayResult& result) override { shownDays.push_back(result.Day); }
  void SetReportRunning(bool r) override { running = r; }
  void SetCancelReportVisible(bool v) override {
    cancelVisible = v;
    log.push_back(v ? "cancel shown" : "cancel hidden");
  }
  // Notices reach the message boxes only through this method, so a box seen by a test proves that
  // Tell was called. Without boxes the notice is dropped.
  void Tell(const Status& notice) override {
    if (boxes != nullptr) ShowStatus(*boxes, notice);
  }

  // The day's prepared prediction.
  std::optional<DayResult> Predict(DateTime d, const DayLimits& limits) {
    // Logged before the refusal below, so a refused day leaves an entry too. The flag written is
    // the one passed in the limits, not the window's own `running`.
    log.push_back("predict " + FormatDate(d, "YYYY-MM-DD") + " running=" +
                  (limits.ReportRunning ? "1" : "0"));
    // An empty result is how a day is declined; no table, not even the fallback, goes back to the
    // report.
    if (refuse) return std::nullopt;
    const double k = d.Date().Days();
    DayResult r;
    r.Day = d.Date();
    r.Grid = grids.count(k) ? grids.at(k) : fallback;
    r.IoRelated = ioRelated;
    if (minutes.count(k)) r.Minutes = minutes.at(k);
    return r;
  }
};

// Records every write; fails from write number `failAt` on (0: never).
class RecordingOutput : public ReportOutput {
 public:
  // The path and the call are recorded even when creation is set to fail, and `createError` 0
  // reports success.
  int Create(const std::string& p) override {
    path = p;
    created = true;
    return createError;
  }
  // The attempt is counted before the test, so with failAt = 8 the first seven texts are kept, and
  // the eighth and all later ones return the disk-full error. Create does not reset `count` or
  // `writes`: an output used for two reports goes on counting from the first.
  int WriteLine(const std::string& text) override {
    ++count;
    if (failAt > 0 && count >= failAt) return err::kDiskFull;
    // One write is one entry, however many lines its text holds. The line end added here is
    // therefore the last CR LF of the entry, and a text that already ends in one gives a blank
    // line.
    writes.push_back(text + "\r\n");
    return 0;
  }
  int Close() override {
    closed = true;
    return 0;
  }
  std::string Text() const {
    std::string s;
    for (const auto& w : writes) s += w;
    return s;
  }
  std::string path;
  std::vector<std::string> writes;
  int count = 0, failAt = 0, createError = 0;
  bool created = false, closed = false;
};

// The result is dereferenced without a test, so the three numbers must form a real calendar date.
DateTime D(int y, int m, int d) { return *DateTime::FromDate(y, m, d); }

// The reference report: 2006-03-15 and 16, two modes, Io-B 03:12 to 05:40 on the 15th.
struct Example : ::testing::Test {
  // googletest builds a new fixture for every TEST_F, so these members start fresh in each test.
  // Within one test they do not: the loops over rows clear the heard speech, the shown boxes and
  // the call count themselves where they compare them.
  FixtureWindow window;
  ReportSettings settings;
  RecordingVoice voice;
  RecordingMessageBoxes boxes;
  ScriptedPendingEvents pending;
  TempFolder dir;
  FileReportOutput file;

  void SetUp() override {
    window.boxes = &boxes;
    settings.ReportStartDate = D(2006, 3, 15);
    settings.ReportEndDate = D(2006, 3, 16);
    settings.ReportIncludeHA = true;
    window.header.Display.DateFormatCode = 0;
    window.header.LongitudeText = "81.5";
    window.header.LatitudeText = "29.6";
    window.header.DisplayWest = "W";
    window.header.VersionText = "1.0.12";
    // Only the 15th has an event. The 16th is NONE in every mode, so it is computed but adds no
    // block to the report.
    window.grids[D(2006, 3, 15).Days()] =
        Grid({{"Io-B", "03:12", "05:40", "", "", "", ""}, {"Io-C", "NONE", "", "", "", "", ""}});
    window.grids[D(2006, 3, 16).Days()] =
        Grid({{"Io-B", "NONE", "", "", "", "", ""}, {"Io-C", "NONE", "", "", "", "", ""}});
    MinuteTable mt;
    // The index is the minute of the day: Io-B begins at 03:12, 3 * 60 + 12 = 192, and ends at
    // 05:40, 5 * 60 + 40 = 340. The report prints these two values as -02.5 and 00.0.
    mt.JupHA[192] = -2.46f;
    mt.JupHA[340] = 0.04f;
    window.minutes[D(2006, 3, 15).Days()] = mt;
    window.fallback = Grid({{"Io-B", "NONE", "", "", "", "", ""}, {"Io-C", "NONE", "", "", "", "", ""}});
  }

  // The function keeps `this`, so it must not be called after the fixture is gone. It reads the
  // grids and the refuse flag at the time of the call, so a test may still change them after it
  // has built the report.
  DayPredictor Predictor() {
    return [this](DateTime d, const DayLimits& limits) { return window.Predict(d, limits); };
  }

  // The report of the settings' range, with the window's limit texts and header.
  ReportRequest Request() const {
    // Everything is copied here, so a change of the settings or the limit texts counts only for
    // requests made after it. Both limits travel twice: as a number parsed from the text, and as
    // the text itself for the header's wording.
    ReportRequest request;
    request.First = settings.ReportStartDate;
    request.Last = settings.ReportEndDate;
    request.Options = settings;
    request.JupAltMin = LimitValue(window.jupText);
    request.SunAltMax = LimitValue(window.sunText);
    request.JupAltMinText = window.jupText;
    request.SunAltMaxText = window.sunText;
    request.Header = window.header;
    return request;
  }

  // Both folders are the same, so the report's file name stands alone, without a folder, in
  // ReportFileName and in speech. FileNameAndFolder covers folders that differ. The caller keeps
  // `out` and reads it after the run, so it has to live at least as long as the report.
  PredictionReport Report(ReportOutput& out) {
    PredictionReport r(window, Predictor(), out, voice, pending);
    r.ReportFolder = dir.path();
    r.ProgramFolder = dir.path();
    return r;
  }
};

// Lines() adds CR LF to each entry, so an empty entry is a blank line. The first nine entries are
// the header, which RealReport compares on its own. The period names the 16th, but no block
// follows for it because both its modes are NONE.
const std::vector<std::string> kReferenceReport = {
    "JUPITER EVENT PREDICTIONS",
    "",
    "Report Period  (GMT) 2006/03/15  to  2006/03/16    ( YYYY/MM/DD )",
    "Reference Coordinates:  Longitude 81.5 W     Latitude 29.6",
    "Exclude times when Jupiter is below 10 deg.",
    "Exclude times when Sun is above -5 deg.",
    "Include only events that last at least  0 minutes.",
    "Velmora Software Version 1.0.12",
    "",
    "< Year 2006   Month 3   Day 15 >",
    "",
    "           Begin      End      Begin      End      Begin      End     ",
    " Io-B      03:12     05:40                                            ",
    " Hr Ang    -02.5     00.0      ",
    "",
    " Io-C      NONE     ",
    "                                                  ",
    "_______________________________",
    "",
    "End of Report",
    "",
};

TEST_F(Example, ReferenceReportByteForByte) {
  PredictionReport report = Report(file);
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  const std::string want = Lines(kReferenceReport);
  const std::string got = dir.Read("20060315JP.TXT");
  EXPECT_EQ(got, want) << Difference(want, got);
  // Lines 12 and 13 are 70 characters, the NONE line 20 and the blank line 50.
  EXPECT_EQ(kReferenceReport[11].size(), 70u);
  // The widths follow from ten characters a column: seven columns make the 70 of the titles and
  // the times, a NONE row fills the first two (20), and the blank line after it has the width of
  // the other five (50).
  EXPECT_EQ(kReferenceReport[12].size(), 70u);
  EXPECT_EQ(kReferenceReport[16].size(), 50u);
  EXPECT_EQ(report.ReportFileName, "20060315JP.TXT");
  // The window ends on the day after the last one; its boxes show the last day computed.
  EXPECT_EQ(window.date, D(2006, 3, 17));
  // The box texts are expected with a leading blank.
  EXPECT_EQ(window.year, " 2006");
  EXPECT_EQ(window.month, " 3");
  EXPECT_EQ(window.day, " 16");
  EXPECT_FALSE(window.cancelVisible);
  EXPECT_FALSE(window.running);
  EXPECT_FALSE(report.ReportRunning);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Example, OneWritePerDayBlockAndPendingEventsOncePerRow) {
  // The 16th needs an event here: a day with nothing but NONE rows writes no block, and there
  // would be one block instead of two.
  window.grids[D(2006, 3, 16).Days()] =
      Grid({{"Io-B", "NONE", "", "", "", "", ""}, {"Io-C", "01:00", "02:00", "", "", "", ""}});
  RecordingOutput out;
  PredictionReport report = Report(out);
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  ASSERT_EQ(out.writes.size(), 7u + 2u + 1u);  // header, two day blocks, end
  EXPECT_EQ(out.writes[7].rfind("< Year 2006   Month 3   Day 15 >\r\n", 0), 0u);
  EXPECT_EQ(out.writes[8].rfind("< Year 2006   Month 3   Day 16 >\r\n", 0), 0u);
  // The end line brings its own CR LF and the output adds another, which makes the blank line that
  // closes the report.
  EXPECT_EQ(out.writes[9], "End of Report\r\n\r\n");
  EXPECT_EQ(pending.calls, 2 * 3) << "two days of three grid rows";
  EXPECT_TRUE(out.closed);
  EXPECT_EQ(out.path, dir.File("20060315JP.TXT"));
}

// The console flow speaks two fixed phrases and then the file name character by character, with
// its full stop said as "dot": 2 + 14 utterances for 20060315JP.TXT. Every one must use the
// waiting mode.
TEST_F(Example, SpokenMessagesOfTheConsoleReport) {
  PredictionReport report = Report(file);
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  std::vector<std::string> want = {"Please Wait While report is Generated.",
                                   "Report Generation Finished. File "};
  for (const char* c : {"2", "0", "0", "6", "0", "3", "1", "5", "J", "P", "dot", "T", "X", "T"}) {
    want.push_back(c);
  }
  EXPECT_EQ(voice.Texts(), want);
  for (const auto& u : voice.heard) EXPECT_EQ(u.mode, SpeakMode::Wait);
}

TEST_F(Example, DayBlockOptions) {
  // The first row fills all three pairs of begin and end, the third starts at midnight, and two
  // rows are NONE. Together they show which rows each option drops and how far a line is filled.
  const EventTable grid = Grid({{"Io-B", "03:12", "05:40", "07:00", "07:30", "23:00", "23:59"},
                                {"Io-C", "NONE", "", "", "", "", ""},
                                {"Other", "00:00", "00:20", "", "", "", ""},
                                {"Non-Io A", "NONE", "", "", "", "", ""}});
  const EventTable allNone = Grid({{"Io-B", "NONE", "", "", "", "", ""}});
  // Filled at the minutes where the events below begin and end: 07:00 is 7 * 60 = 420, 07:30 is
  // 450, 23:00 is 1380 and 23:59 is 1439, the last minute of the day.
  MinuteTable mt;
  mt.JupHA[1] = 11.96f;   // 00:00 reads the first filled minute
  mt.JupHA[20] = -11.96f;
  mt.JupHA[192] = -2.46f;
  mt.JupHA[340] = 0.04f;
  // A half goes up: 1.25 is expected as 01.3.
  mt.JupHA[420] = 1.25f;
  // Rounds to zero but keeps its sign, so the report shows -00.0.
  mt.JupHA[450] = -0.04f;
  mt.JupHA[1380] = 10.0f;
  // As a float, 9.95 lies just below 9.95, and plain rounding of that value to one decimal would
  // give 9.9. The expected 10.0 pins down that the decimal value is what gets rounded.
  mt.JupHA[1439] = 9.95f;
  const std::string title = "           Begin      End      Begin      End      Begin      End     ";
  ASSERT_EQ(title.size(), 70u);
  const std::string ioB = " Io-B      03:12     05:40     07:00     07:30     23:00     23:59    ";
  ASSERT_EQ(ioB.size(), 70u);
  // Two digits stand before the point and one after it, with a minus sign in front when negative.
  // Each angle starts in the same column as the time above it: columns 11, 21, 31 and so on,
  // counted from 0.
  const std::string ioBHa = " Hr Ang    -02.5     00.0      01.3      -00.0     10.0      10.0      ";
  const std::string other = " Other     00:00     00:20                                            ";
  const std::string otherHa = " Hr Ang    12.0      -12.0     ";
  const std::string none50(50, ' ');
  const std::string day = "< Year 2006   Month 3   Day 15 >";
  const std::string under = "_______________________________";
  struct Row {
    const char* what;
    bool ioOnly, noNone, ha;
    const EventTable* grid;
    std::vector<std::string> lines;  // the block; empty: nothing written
  } rows[] = {
      {"all rows with hour angles", false, false, true, &grid,
       {day, "", title, ioB, ioBHa, "", " Io-C      NONE     ", none50, other, otherHa, "",
        " Non-Io A  NONE     ", none50, under}},
      {"no hour angles", false, false, false, &grid,
       {day, "", title, ioB, " Io-C      NONE     ", none50, other, " Non-Io A  NONE     ", none50,
        under}},
      // Io-related is the mode's Io window, not its name: "Other" has one, "Non-Io A" has not.
      {"Io only: title cut to 30, rows of modes without an Io window skipped", true, false, false,
       &grid, {day, "", "           Begin      End     ", ioB, " Io-C      NONE     ", none50, other, under}},
      {"no NONE rows", false, true, true, &grid, {day, "", title, ioB, ioBHa, "", other, otherHa, "", under}},
      {"Io only and no NONE", true, true, false, &grid,
       {day, "", "           Begin      End     ", ioB, other, under}},
      {"a day with every mode NONE and no NONE rows writes nothing", false, true, true, &allNone, {}},
      {"a day with every mode NONE writes nothing", false, false, true, &allNone, {}},
  };
  // Indexed by table row: entry 0 belongs to the title row, entries 1 to 3 to Io-B, Io-C and
  // "Other", and entry 4 to "Non-Io A".
  window.ioRelated = {false, true, true, true, false};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    settings.ReportIoOnly = r.ioOnly;
    settings.ReportNoNONE = r.noNone;
    settings.ReportIncludeHA = r.ha;
    // With a single day, the block can only be entry 7 of the writes, straight after the seven
    // header texts.
    settings.ReportEndDate = settings.ReportStartDate;
    window.grids[D(2006, 3, 15).Days()] = *r.grid;
    window.minutes[D(2006, 3, 15).Days()] = mt;
    RecordingOutput out;
    PredictionReport report = Report(out);
    ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
    // Seven header writes and the end line make 8; a day that has a block adds the ninth.
    ASSERT_EQ(out.writes.size(), r.lines.empty() ? 8u : 9u);
    if (!r.lines.empty()) {
      // The block ends with the CR LF of its last line, and the output adds one more, which leaves
      // a blank line after it.
      const std::string want = Lines(r.lines) + "\r\n";
      EXPECT_EQ(out.writes[7], want) << Difference(want, out.writes[7]);
    }
    EXPECT_EQ(out.writes.back(), "End of Report\r\n\r\n");
  }
}

// Columns are counted in characters: a mode name with a letter of two bytes keeps the times
// under their titles.
TEST_F(Example, ModeNamesOutsideAsciiKeepTheColumns) {
  settings.ReportEndDate = settings.ReportStartDate;
  settings.ReportIncludeHA = false;
  // "Io-Ä" is four characters in five bytes and gets six blanks, just as "Io-B" does. The second
  // name is seven characters in 14 bytes and gets three. Padding by bytes would move their times
  // one and seven places to the left.
  window.grids[D(2006, 3, 15).Days()] =
      Grid({{"Io-\xc3\x84", "03:12", "05:40", "", "", "", ""},
            {"\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", "NONE", "", "", "", "", ""}});
  RecordingOutput out;
  PredictionReport report = Report(out);
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  ASSERT_EQ(out.writes.size(), 9u);
  const std::string want = Lines({"< Year 2006   Month 3   Day 15 >", "",
                                  "           Begin      End      Begin      End      Begin      End     ",
                                  " Io-\xc3\x84      03:12     05:40                                            ",
                                  " \xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f   NONE     ",
                                  std::string(50, ' '), "_______________________________"}) +
                           "\r\n";
  EXPECT_EQ(out.writes[7], want) << Difference(want, out.writes[7]);
}

TEST_F(Example, HeaderForms) {
  struct Row {
    const char* what;
    int16_t dateCode;
    float minDuration;
    const char* displayWest;
    std::string period, duration;
  } rows[] = {
      {"YYYY/MM/DD", 0, 0, "W", "Report Period  (GMT) 2006/03/15  to  2006/03/16    ( YYYY/MM/DD )",
       "Include only events that last at least  0 minutes."},
      {"MM/DD/YYYY, 2.5 minutes", 1, 2.5f, "W",
       "Report Period  (GMT) 03/15/2006  to  03/16/2006    ( MM/DD/YYYY )",
       "Include only events that last at least  2.5 minutes."},
      {"DD/MM/YYYY, .5 minutes", 2, 0.5f, "E",
       "Report Period  (GMT) 15/03/2006  to  16/03/2006    ( DD/MM/YYYY )",
       "Include only events that last at least  .5 minutes."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ReportSettings s = settings;
    // The duration is expected in its shortest form: 0 stays "0", and 0.5 loses its leading zero
    // and becomes ".5".
    s.ReportMinDuration = r.minDuration;
    ObserverSite site{29.6f, 81.5f, 0};
    // The site's longitude counts west as positive, so 81.5 is printed as it is for W and as -81.5
    // for E.
    ReportHeaderTexts t = MakeReportHeaderTexts(site, r.displayWest, r.dateCode, "1.0.1");
    const auto lines = ReportHeaderLines(s, t, "10", "-5");
    ASSERT_EQ(lines.size(), 7u);
    // The first and last header texts hold a CR LF of their own. That is how seven texts become
    // the nine header lines of the reference report, two of them blank.
    EXPECT_EQ(lines[0], "JUPITER EVENT PREDICTIONS\r\n");
    EXPECT_EQ(lines[1], r.period);
    EXPECT_EQ(lines[2], std::string("Reference Coordinates:  Longitude ") +
                            (std::string(r.displayWest) == "W" ? "81.5" : "-81.5") + " " +
                            r.displayWest + "     Latitude 29.6");
    EXPECT_EQ(lines[5], r.duration);
    EXPECT_EQ(lines[6], "Velmora Software Version 1.0.1\r\n");
  }
}

TEST(ReportHeader, LongitudeInTheDisplaysHemisphere) {
  // East is the negated west longitude, never 360 minus it.
  struct Row {
    float westLongitude;
    const char* displayWest;
    const char* line;
  } rows[] = {
      {-115.86f, "E", "Reference Coordinates:  Longitude 115.86 E     Latitude -31.95"},
      {-115.86f, "W", "Reference Coordinates:  Longitude -115.86 W     Latitude -31.95"},
      {75.0f, "E", "Reference Coordinates:  Longitude -75 E     Latitude -31.95"},
      {75.0f, "W", "Reference Coordinates:  Longitude 75 W     Latitude -31.95"},
  };
  // Both signs are tried with both letters: -115.86 west is 115.86 E, and 75 west is -75 E, not
  // 285.
  for (const Row& r : rows) {
    ObserverSite site{-31.95f, r.westLongitude, 8};
    const auto lines = ReportHeaderLines(ReportSettings{},
                                         MakeReportHeaderTexts(site, r.displayWest, 0, "1.0.1"),
                                         "0", "0");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], r.line) << r.westLongitude << " " << r.displayWest;
  }
}

// A stored hemisphere letter that holds control characters (a hand-edited settings file)
// reaches the report as visible escapes.
TEST_F(Example, HeaderShowsControlCharactersOfTheStoredLetterAsEscapes) {
  ObserverSite site{29.6f, 81.5f, 0};
  const ReportHeaderTexts t = MakeReportHeaderTexts(site, "\x1b]0;X\x07\xc2\x9b", 0, "1.0.1");
  const auto lines = ReportHeaderLines(settings, t, "10", "-5");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "Reference Coordinates:  Longitude -81.5 \\x1B]0;X\\x07\\u009B     Latitude 29.6");
}

// With the header there are 7 + 1 + 1 = 9 writes: the header texts, the block of the 15th and the
// end line. Without it only the last two remain. The 16th adds nothing in either case.
TEST_F(Example, ReportButtonRunWritesTheHeaderByItsOptionAndSpeaksNothing) {
  struct Row {
    const char* what;
    bool header;
    size_t writes;
  } rows[] = {
      {"with header", true, 7 + 1 + 1},
      {"without header", false, 1 + 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The voice and the settings are shared by both rows, so what an earlier row spoke must not
    // count for the next.
    voice.heard.clear();
    settings.ReportHeader = r.header;
    RecordingOutput out;
    PredictionReport report = Report(out);
    EXPECT_EQ(report.WriteReport(Request()).code, StatusCode::Ok);
    EXPECT_EQ(out.writes.size(), r.writes);
    EXPECT_TRUE(out.created);
    EXPECT_TRUE(voice.heard.empty()) << "the report button speaks nothing";
    EXPECT_FALSE(report.ReportRunning);
    EXPECT_FALSE(window.running);
    EXPECT_FALSE(window.cancelVisible);
  }
}

TEST_F(Example, CancelOnTheFirstAndOnTheLastDay) {
  settings.ReportEndDate = D(2006, 3, 17);
  // All three days now come from the fallback, which has one event, so every day reached leaves a
  // block that can be counted. The grids are cleared because an entry for a day would win over the
  // fallback.
  window.fallback = Grid({{"Io-B", "01:00", "02:00", "", "", "", ""}, {"Io-C", "NONE", "", "", "", "", ""}});
  window.grids.clear();
  struct Row {
    const char* what;
    // Calls 1 to 3 belong to the first day, 4 to 6 to the second and 7 to 9 to the third. Cancel
    // lets the day in progress finish: call 5 still gives two blocks. Call 8 falls in the last
    // day, after which nothing is left to cancel, so the report is complete and its status is Ok.
    int pressAtCall;  // pending-events call in which cancel is pressed (3 rows a day)
    bool boxShown;
    int blocks;
    bool end;
    StatusCode outcome;
  } rows[] = {
      {"cancel while the first day is computed", 1, true, 1, false, StatusCode::ReportCanceled},
      {"cancel while the second day is computed", 5, true, 2, false, StatusCode::ReportCanceled},
      {"cancel while the last day is computed", 8, false, 3, true, StatusCode::Ok},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    voice.heard.clear();
    boxes.shown.clear();
    // The hook compares absolute call numbers, so the count has to start at 0 for each row.
    pending.calls = 0;
    PredictionReport report = Report(file);
    // Cancel is pressed from inside the run, as a click handled during pending events would be.
    // The hook also checks that the cancel button is visible at every such call.
    pending.onRun = [&](int call) {
      EXPECT_TRUE(window.cancelVisible);
      if (call == r.pressAtCall) report.CancelReport();
    };
    EXPECT_EQ(report.DoReport(Request()).code, r.outcome);
    // A cancelled report's text is kept under the partial name; a finished one takes the name.
    const std::string name = r.end ? "20060315JP.TXT" : "20060315JP.partial.TXT";
    const std::string text = dir.Read(name);
    // Removed so that the next row finds no report or partial text left by this one.
    std::filesystem::remove(dir.File(name));
    int blocks = 0;
    // Moving one byte past the start of a match is enough to find the next one, because "< Year"
    // cannot overlap itself.
    for (size_t at = 0; (at = text.find("< Year", at)) != std::string::npos; ++at) ++blocks;
    EXPECT_EQ(blocks, r.blocks);
    EXPECT_EQ(text.find("End of Report") != std::string::npos, r.end);
    EXPECT_EQ(text.rfind("JUPITER EVENT PREDICTIONS\r\n", 0), 0u) << "the header stays";
    ASSERT_EQ(boxes.shown.size(), r.boxShown ? 1u : 0u);
    if (r.boxShown) {
      EXPECT_EQ(boxes.shown[0].text,
                "Report 20060315JP.TXT Canceled by User. The part written is kept as "
                "20060315JP.partial.TXT.");
      EXPECT_FALSE(std::filesystem::exists(dir.File("20060315JP.TXT")));
      EXPECT_EQ(boxes.shown[0].title, "Velmora Speaking Edition");
      EXPECT_EQ(boxes.shown[0].icon, MessageIcon::None);
    }
    ASSERT_FALSE(voice.heard.empty());
    // Expected for all three rows, including the last, whose report is complete and shows no box.
    EXPECT_EQ(voice.heard.back().text, "Report Generation Canceled.");
    EXPECT_FALSE(window.cancelVisible);
    EXPECT_FALSE(report.ReportRunning);
    EXPECT_FALSE(window.running);
  }
}

// The folder's file names, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory iterator gives its entries in no fixed order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// An earlier complete report of the same name stays as it was until a new one is complete:
// a cancelled run leaves it and keeps its own text under the partial name (replacing an
// earlier partial text); a finished run replaces it. No file of the run is left beside them.
TEST_F(Example, EarlierReportStaysUntilTheNewOneIsComplete) {
  const std::string earlier = "JUPITER EVENT PREDICTIONS\r\n\r\nEnd of Report\r\n\r\n";
  dir.Write("20060315JP.TXT", earlier);
  dir.Write("20060315JP.partial.TXT", "an older partial text");
  // Both entry flows must treat the earlier files alike. The second pass also replaces the partial
  // text that the first one left.
  for (bool console : {true, false}) {
    SCOPED_TRACE(console ? "console" : "button");
    pending.calls = 0;
    PredictionReport report = Report(file);
    pending.onRun = [&](int call) {
      if (call == 1) report.CancelReport();
    };
    // Makes the button flow write the header too, so the same checks of the partial text hold for
    // both flows.
    settings.ReportHeader = true;
    EXPECT_EQ((console ? report.DoReport(Request()) : report.WriteReport(Request())).code, StatusCode::ReportCanceled);
    EXPECT_EQ(dir.Read("20060315JP.TXT"), earlier);
    const std::string partial = dir.Read("20060315JP.partial.TXT");
    EXPECT_EQ(partial.rfind("JUPITER EVENT PREDICTIONS\r\n", 0), 0u);
    EXPECT_NE(partial.find("< Year 2006   Month 3   Day 15 >"), std::string::npos);
    EXPECT_EQ(partial.find("End of Report"), std::string::npos);
    EXPECT_EQ(report.PartialPath(), dir.File("20060315JP.partial.TXT"));
    EXPECT_EQ(report.PartialFileName(), "20060315JP.partial.TXT");
    // The exact list of names shows that no working file of the run stays in the folder.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"20060315JP.TXT", "20060315JP.partial.TXT"}));
  }
  // The hook refers to the loop's report, which no longer exists, so it has to be removed before
  // another run handles pending events.
  pending.onRun = nullptr;
  PredictionReport report = Report(file);
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  EXPECT_EQ(dir.Read("20060315JP.TXT"), Lines(kReferenceReport));
  // A finished run has no partial text of its own, so the path is empty, while the partial file of
  // the earlier cancelled run stays in the folder.
  EXPECT_TRUE(report.PartialPath().empty());
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"20060315JP.TXT", "20060315JP.partial.TXT"}));
}

// Without the header the partial text starts at once with the day's block. The button flow speaks
// nothing on cancel, but the notice is shown as in the console flow, and the canceled flag stays
// set after the run.
TEST_F(Example, ReportButtonCancelIsSilentButShowsTheBox) {
  settings.ReportHeader = false;
  PredictionReport report = Report(file);
  pending.onRun = [&](int call) {
    if (call == 1) report.CancelReport();
  };
  EXPECT_EQ(report.WriteReport(Request()).code, StatusCode::ReportCanceled);
  EXPECT_TRUE(voice.heard.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Report 20060315JP.TXT Canceled by User. The part written is kept as "
            "20060315JP.partial.TXT.");
  const std::string text = dir.Read("20060315JP.partial.TXT");
  EXPECT_EQ(text.rfind("< Year 2006   Month 3   Day 15 >\r\n", 0), 0u);
  EXPECT_EQ(text.find("End of Report"), std::string::npos);
  EXPECT_TRUE(report.ReportCanceled);
  EXPECT_FALSE(window.cancelVisible);
}

TEST_F(Example, ConsoleReportClearsAnEarlierCancelRequest) {
  PredictionReport report = Report(file);
  // If DoReport did not clear the flag at its start, this run would end after its first day
  // without the end line.
  report.ReportCanceled = true;  // left by a dialog closed with Cancel
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  EXPECT_NE(dir.Read("20060315JP.TXT").find("End of Report"), std::string::npos);
}

TEST_F(Example, MinimumDurationFilterRunsOnlyDuringTheReport) {
  PredictionReport report = Report(file);
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  for (const auto& entry : window.log) {
    // The log also holds the clears and the changes of the cancel button, so only the prediction
    // entries are checked for the flag.
    if (entry.rfind("predict", 0) == 0) {
      EXPECT_NE(entry.find("running=1"), std::string::npos) << entry;
    }
  }
  EXPECT_FALSE(window.running);
}

TEST_F(Example, FailuresRunTheErrorPathAndNothingIsFinished) {
  TempFolder other;
  // Write returns the file's full path, which then serves as a report folder that exists but is no
  // folder.
  const std::string notAFolder = other.Write("plain-file", "x");
  struct Row {
    const char* what;
    std::string folder;
    std::string description;
  };
  std::vector<Row> rows = {
      {"folder is a file", notAFolder, "Path Not Found"},
      {"folder does not exist", other.File("missing/deeper"), "Path Not Found"},
  };
#ifndef _WIN32
  // A device at the report's name (the one that is always full) is refused before anything
  // is written; a disk that fills up during the report is a case of the fault tests.
  std::filesystem::create_symlink("/dev/full", dir.File("20060315JP.TXT"));
  rows.insert(rows.begin(),
              {"a device at the name", dir.path(), dir.File("20060315JP.TXT") + " is not a regular file."});
#endif
  // Both flows speak the failure, although the button flow is silent when it succeeds or is
  // cancelled. Only the console flow says the waiting phrase first.
  for (bool console : {true, false}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (console ? " (console)" : " (button)"));
      voice.heard.clear();
      FileReportOutput out;
      PredictionReport report(window, Predictor(), out, voice, pending);
      report.ReportFolder = r.folder;
      // Keeping both folders equal leaves the bare file name in the spoken text, which `said`
      // relies on.
      report.ProgramFolder = r.folder;
      settings.ReportHeader = true;
      EXPECT_EQ((console ? report.DoReport(Request()) : report.WriteReport(Request())).code, StatusCode::ReportNotSaved);
      const std::string said = "There was an error trying to save 20060315JP.TXT  " + r.description;
      std::vector<std::string> want;
      if (console) want.push_back("Please Wait While report is Generated.");
      want.push_back(said);
      EXPECT_EQ(voice.Texts(), want);
      // The status holds the cause alone; the words around it and the file name belong to the
      // spoken text.
      EXPECT_EQ(report.LastStatus().message, r.description);
      EXPECT_FALSE(report.ReportRunning);
      EXPECT_FALSE(window.running);
      EXPECT_FALSE(window.cancelVisible);
    }
  }
}

TEST_F(Example, UnwritableFolderIsPermissionDenied) {
  // An account that may write regardless of permissions would see no failure here, so the test is
  // skipped with the reason given.
  if (const std::string why = testing::WhyPermissionsDoNotLockOut(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  // The folder can still be read and entered; only creating files in it is refused.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  PredictionReport report = Report(file);
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::ReportNotSaved);
  EXPECT_EQ(report.LastStatus().message, "Permission Denied");
}

TEST_F(Example, AWriteFailingMidwayStopsTheReport) {
  // Write 1 is the first header text, 7 the last one and 8 the block of the 15th. Write 9 is the
  // end line, because the 16th writes nothing. In each case exactly the writes before the failing
  // one are kept.
  for (int failAt : {1, 7, 8, 9}) {
    SCOPED_TRACE(failAt);
    voice.heard.clear();
    RecordingOutput out;
    out.failAt = failAt;
    PredictionReport report = Report(out);
    EXPECT_EQ(report.DoReport(Request()).code, StatusCode::ReportNotSaved);
    EXPECT_EQ(out.writes.size(), static_cast<size_t>(failAt - 1));
    // The output must be closed on the error path too.
    EXPECT_TRUE(out.closed);
    for (const auto& w : out.writes) EXPECT_EQ(w.find("End of Report"), std::string::npos);
    EXPECT_EQ(voice.Texts().back(), "There was an error trying to save 20060315JP.TXT  Disk Full");
  }
  // Creation failing: nothing written at all.
  RecordingOutput out;
  out.createError = err::kPermissionDenied;
  PredictionReport report = Report(out);
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::ReportNotSaved);
  EXPECT_TRUE(out.writes.empty());
  EXPECT_EQ(report.LastStatus().message, "Permission Denied");
}

TEST_F(Example, ARefusedDayIsAFailureNotAnotherDaysTable) {
  window.refuse = true;
  RecordingOutput out;
  PredictionReport report = Report(out);
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::ReportNotSaved);
  // The header is written before the first day is asked for, so its seven texts are all there is:
  // no block and no end line.
  EXPECT_EQ(out.writes.size(), 7u);
}

// A day before 1900 is refused with the prediction window's message, then fails the report.
TEST_F(Example, ADayBefore1900IsRefusedWithTheWindowsMessage) {
  settings.ReportStartDate = D(1899, 12, 31);
  window.refuse = true;
  RecordingOutput out;
  PredictionReport report = Report(out);
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::ReportNotSaved);
  EXPECT_EQ(out.writes.size(), 7u);
  // The fixture's Predict shows nothing itself, so this box came through Tell. A refused day from
  // 1900 on shows no box, as EveryEndOfARunIsOneStatus checks.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Dates Prior to 1900 are not permitted.");
  // The date boxes already show the day when it is refused.
  EXPECT_EQ(window.year, " 1899");
  EXPECT_EQ(voice.Texts().back(),
            "There was an error trying to save 18991231JP.TXT  The report day is not a valid date.");
}

TEST_F(Example, NoSecondReportWhileOneRuns) {
  PredictionReport report = Report(file);
  StatusCode inner = StatusCode::Ok;
  // The second call is made from inside the first one's pending events. It has to return at once,
  // and the outer run must still finish as if nothing had happened.
  pending.onRun = [&](int call) {
    if (call == 1) inner = report.DoReport(Request()).code;
  };
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  EXPECT_EQ(inner, StatusCode::ReportNotStarted);
}

// Every way a run ends is one status, returned and held alike: its code, the run-time error
// number, the cause or the notice word for word, and the report's full path.
TEST_F(Example, EveryEndOfARunIsOneStatus) {
  settings.ReportEndDate = D(2006, 3, 17);
  struct Row {
    const char* what;
    bool recorded;     // written to a recording output (keeps no partial text), else to the folder
    int createError;   // the file's creation fails with this error number (0: it does not)
    int failAt;        // write number that fails (0: none)
    bool refuse;       // the window's prediction refuses the day
    int cancelAtCall;  // pending-events call in which cancel is pressed (0: never; 3 a day)
    StatusCode code;
    int errorNumber;
    std::string message;
  };
  // Follows the notice or the cause when text was written to the folder. The recording output
  // keeps no partial text, so its rows go without it.
  const std::string kept = " The part written is kept as 20060315JP.partial.TXT.";
  const std::vector<Row> rows = {
      {"finished", false, 0, 0, false, 0, StatusCode::Ok, 0, ""},
      {"cancelled on the first day", false, 0, 0, false, 1, StatusCode::ReportCanceled, 0,
       "Report 20060315JP.TXT Canceled by User." + kept},
      {"cancelled during the last day: the file is whole", false, 0, 0, false, 8, StatusCode::Ok, 0, ""},
      {"the file cannot be created", true, err::kPermissionDenied, 0, false, 0, StatusCode::ReportNotSaved,
       err::kPermissionDenied, "Permission Denied"},
      {"a write of the header fails", true, 0, 2, false, 0, StatusCode::ReportNotSaved, err::kDiskFull,
       "Disk Full"},
      {"a day is refused", false, 0, 0, true, 0, StatusCode::ReportNotSaved, 0,
       "The report day is not a valid date."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    boxes.shown.clear();
    voice.heard.clear();
    pending.calls = 0;
    window.refuse = r.refuse;
    // A new output for each row, so its write count starts at 0 and `failAt` means the write
    // number within this run.
    RecordingOutput recording;
    recording.createError = r.createError;
    recording.failAt = r.failAt;
    // The cast gives both branches the common type ReportOutput&. Two different derived classes
    // would have no common type, and the expression would not compile.
    PredictionReport report = Report(r.recorded ? static_cast<ReportOutput&>(recording) : file);
    pending.onRun = [&](int call) {
      if (call == r.cancelAtCall) report.CancelReport();
    };
    const Status got = report.DoReport(Request());
    pending.onRun = nullptr;
    EXPECT_EQ(got.code, r.code);
    EXPECT_EQ(got.Ok(), r.code == StatusCode::Ok);
    EXPECT_EQ(got.errorNumber, r.errorNumber);
    EXPECT_EQ(got.message, r.message);
    // The path names the final report file even when only the partial text exists. An Ok status
    // leaves it empty.
    EXPECT_EQ(got.file, r.code == StatusCode::Ok ? "" : dir.File("20060315JP.TXT"));
    EXPECT_EQ(got.line, 0);
    EXPECT_EQ(got.field, "");
    // Held as it was returned.
    EXPECT_EQ(report.LastStatus().code, got.code);
    EXPECT_EQ(report.LastStatus().errorNumber, got.errorNumber);
    EXPECT_EQ(report.LastStatus().message, got.message);
    EXPECT_EQ(report.LastStatus().file, got.file);
    // A cancel is the notice the window showed; a failure's cause is said after the file name.
    if (r.code == StatusCode::ReportCanceled) {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(boxes.shown[0].text, got.message);
    } else {
      EXPECT_TRUE(boxes.shown.empty());
    }
    if (r.code == StatusCode::ReportNotSaved) {
      ASSERT_FALSE(voice.heard.empty());
      // The cause in the status does not mention the kept text; that sentence is added only to
      // what is spoken.
      EXPECT_EQ(voice.Texts().back(),
                "There was an error trying to save 20060315JP.TXT  " + r.message + (r.recorded ? "" : kept));
    }
  }
  window.refuse = false;
}

// A second report asked for while one runs is refused and tells nothing; the running report's
// status is its own, and the next run starts again from Ok.
TEST_F(Example, ASecondReportWhileOneRunsLeavesTheHeldStatus) {
  RecordingOutput out;
  out.failAt = 8;  // the first day's block
  PredictionReport report = Report(out);
  Status inner;
  pending.onRun = [&](int call) {
    // Asked through the button flow while the console flow runs, which shows that the two share
    // one guard.
    if (call == 1) inner = report.WriteReport(Request());
  };
  const Status outer = report.DoReport(Request());
  pending.onRun = nullptr;
  // The refused call returns its status with an empty message and file. It does not become the
  // held status, which is the outer run's disk failure.
  EXPECT_EQ(inner.code, StatusCode::ReportNotStarted);
  EXPECT_FALSE(inner.Ok());
  EXPECT_EQ(inner.message, "");
  EXPECT_EQ(inner.file, "");
  EXPECT_EQ(outer.code, StatusCode::ReportNotSaved);
  EXPECT_EQ(report.LastStatus().code, StatusCode::ReportNotSaved);
  EXPECT_EQ(report.LastStatus().message, "Disk Full");
  // The output is used again and its count is already 8 or more, so any other value up to that
  // count would make the second run fail at its first write.
  out.failAt = 0;
  EXPECT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  EXPECT_EQ(report.LastStatus().message, "");
  EXPECT_EQ(report.LastStatus().errorNumber, 0);
  EXPECT_EQ(report.LastStatus().file, "");
}

TEST_F(Example, FileNameAndFolder) {
  EXPECT_EQ(ReportFileNameFor(D(2006, 3, 15)), "20060315JP.TXT");
  // 0.75 of a day is 18:00 on the 31st. The time must not carry the name over to the next day.
  EXPECT_EQ(ReportFileNameFor(D(1999, 12, 31).AddDays(0.75)), "19991231JP.TXT");
  TempFolder startup;
  const std::string plainFile = startup.Write("f", "");
  EXPECT_EQ(ChooseReportFolder(dir.path(), startup.path()), dir.path());
  // A folder that is missing, or that is really a file, gives way to the second argument.
  EXPECT_EQ(ChooseReportFolder(dir.File("missing"), startup.path()), startup.path());
  EXPECT_EQ(ChooseReportFolder(plainFile, startup.path()), startup.path());
  // With the executable's folder: the data folder counts only when it is that folder.
  EXPECT_EQ(ChooseReportFolder(dir.path(), dir.path() + "/.", startup.path()), dir.path() + "/.");
  EXPECT_EQ(ChooseReportFolder(dir.path() + "/bin", dir.path(), startup.path()), startup.path());
  // Both folders exist but differ, and the last argument is taken: being there is not enough.
  EXPECT_EQ(ChooseReportFolder(startup.path(), dir.path(), startup.path()), startup.path());
  EXPECT_EQ(ChooseReportFolder("", dir.path(), startup.path()), startup.path());
  // In the program's folder the name stands alone; elsewhere it carries its folder.
  PredictionReport report = Report(file);
  // The program's folder now differs from the report's, so the file name is expected with its
  // folder in front.
  report.ProgramFolder = "/usr/share/velmora";
  report.ReportFolder = startup.path();
  ASSERT_EQ(report.DoReport(Request()).code, StatusCode::Ok);
  EXPECT_EQ(report.ReportFileName, startup.path() + "/20060315JP.TXT");
  EXPECT_TRUE(std::filesystem::exists(startup.path() + "/20060315JP.TXT"));
  EXPECT_EQ(voice.Texts()[1], "Report Generation Finished. File ");
  // Entry 0 is the waiting phrase and entry 1 the finished phrase, so the spelled name starts at
  // entry 2, here with the path's first character.
  EXPECT_EQ(voice.Texts()[2], startup.path().substr(0, 1));  // the folder's first character
}

TEST(Speaking, CharactersAreSpokenOneByOne) {
  RecordingVoice v;
  SpeakCharacters(v, "1.0.1");
  EXPECT_EQ(v.Texts(), (std::vector<std::string>{"1", "dot", "0", "dot", "1"}));
  v.heard.clear();
  SpeakCharacters(v, "");
  EXPECT_TRUE(v.heard.empty());
  // The accented letter takes two bytes in UTF-8 but is spoken as one character, so the text is
  // split by characters and not by bytes. An empty text speaks nothing.
  SpeakCharacters(v, "é.");
  EXPECT_EQ(v.Texts(), (std::vector<std::string>{"é", "dot"}));
}

// ---------------------------------------------------------------- real days

TEST(RealReport, HeaderAndDaysOfARealComputation) {
  // The same place, limits, options and version as in the fixture, so the header must equal the
  // reference header.
  ObserverSite site{29.6f, 81.5f, 0.0};
  Engine engine(site);
  ModeTable modes;
  // Modes are numbered from 1, matching the table rows below the titles, and ModeCount must agree
  // with the entries filled.
  modes.Modes[1] = {"Io-B", 105, 185, 80, 110};
  modes.Modes[2] = {"Io-C", 300, 20, 225, 260};
  modes.ModeCount = 2;
  modes.ModesLoaded = true;
  MinuteTable minutes;
  ActivityFlags flags;
  ReportSettings settings;
  settings.ReportStartDate = D(2006, 3, 15);
  settings.ReportEndDate = D(2006, 3, 16);
  settings.ReportIncludeHA = true;
  MemorySettingsBackend backend;
  SettingsStore store(backend, "/opt/velmora");
  RecordingMessageBoxes boxes;
  NoPredictionDrawing drawing;
  // The prediction works on the engine, tables and settings declared above, so they have to
  // outlive it. The blocks rebuilt further down read the same `minutes` table.
  DailyPrediction day(engine, modes, minutes, flags, settings, store, drawing);
  day.JupiterMinimumText = "10";
  day.SunMaximumText = "-5";
  DailyPredictionWindow window(day);
  RecordingVoice voice;
  ScriptedPendingEvents pending;
  TempFolder dir;
  FileReportOutput file;
  const PredictionContext context = day.Context();
  // The report gets its days from the free function Predict and the context taken above, not from
  // DoPredictions, which the check further down uses.
  PredictionReport report(
      window, [&](DateTime d, const DayLimits& limits) { return Predict(context, d, limits); },
      file, voice, pending);
  report.ReportFolder = report.ProgramFolder = dir.path();
  ReportRequest request;
  request.First = settings.ReportStartDate;
  request.Last = settings.ReportEndDate;
  request.Options = settings;
  request.JupAltMin = 10;
  request.SunAltMax = -5;
  request.JupAltMinText = day.JupiterMinimumText;
  request.SunAltMaxText = day.SunMaximumText;
  request.Header = MakeReportHeaderTexts(site, "W", 0, "1.0.12");
  ASSERT_EQ(report.DoReport(request).code, StatusCode::Ok);
  // The window shows the last day computed, and the day after it as its prediction date.
  EXPECT_EQ(day.ShownDate(), D(2006, 3, 16));
  EXPECT_EQ(day.PredictionDate, D(2006, 3, 17));
  EXPECT_EQ(window.DayText, " 16");
  const std::string got = dir.Read("20060315JP.TXT");
  // The header is the reference report's, line for line.
  const std::string header = Lines({kReferenceReport.begin(), kReferenceReport.begin() + 9});
  EXPECT_EQ(got.substr(0, header.size()), header) << Difference(header, got);
  // "End of Report" has 13 characters and the two line ends 4, which makes 17.
  EXPECT_EQ(got.substr(got.size() - 17), "End of Report\r\n\r\n");
  // Each day's block is the one built from that day's own computation.
  std::string want = header;
  for (DateTime d : {D(2006, 3, 15), D(2006, 3, 16)}) {
    day.PredictionDate = d;
    // Set before the computation so that the day is limited as it is within a report.
    day.ReportRunning = true;
    ASSERT_TRUE(day.DoPredictions());
    const auto p = d.Parts();
    std::array<bool, kFlagModes + 1> ioRelated{};
    // Entry 0 stays false because mode numbers start at 1.
    for (int m = 1; m <= kFlagModes; ++m) ioRelated[static_cast<size_t>(m)] = IsIoRelated(day.Modes().Mode(m));
    // Built before the next pass, because `day` and `minutes` hold one day at a time.
    const std::string block = BuildDayBlock(day.Grid, ioRelated, minutes, settings, std::to_string(p->year),
                                            std::to_string(p->month), std::to_string(p->day));
    // Begin and end times contain a colon, and nothing else in a block of these modes does. A
    // block without one has only NONE rows, and the report writes nothing for such a day.
    if (block.find(':') != std::string::npos) want += block + "\r\n";
  }
  want += "End of Report\r\n\r\n";
  EXPECT_EQ(got, want) << Difference(want, got);
  // No bare line feeds anywhere.
  for (size_t i = 0; i < got.size(); ++i) {
    // A line feed at byte 0 has nothing before it and fails as well; testing i first keeps the
    // index from going below 0.
    if (got[i] == '\n') {
      ASSERT_TRUE(i > 0 && got[i - 1] == '\r') << "bare LF at byte " << i;
    }
  }
}

}  // namespace
}  // namespace velmora
