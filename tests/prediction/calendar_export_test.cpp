// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar and spreadsheet forms of the event tables: events read from a table, text
// escaping, line folding, CSV quoting, and whole files read back line by line.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "prediction/calendar_export.h"

namespace velmora {
namespace {

// Spells each CR and LF as a two-character escape so that a failing case prints on one line; other
// bytes pass through unchanged.
std::string Visible(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Accepted texts give hours times 60 plus minutes, so "03:12" is 3 * 60 + 12 = 192. "24:00" is
// refused, which makes 1439 the largest result here. "NONE" and the empty text are cells of an
// event table and give no time.
TEST(MinuteOfDayFromText, OnlyTwoDigitClockTimes) {
  const std::vector<std::pair<const char*, std::optional<int>>> rows = {
      {"00:00", 0},         {"00:01", 1},          {"03:12", 192},       {"23:59", 1439},
      {"24:00", std::nullopt}, {"12:60", std::nullopt}, {"1:00", std::nullopt},
      {"01:0", std::nullopt},  {"NONE", std::nullopt},  {"", std::nullopt},
      {"ab:cd", std::nullopt}, {"03-12", std::nullopt}, {" 3:12", std::nullopt},
  };
  // The comparison is between optionals: a refused text must give nullopt, so an answer of 0 fails
  // instead of passing as midnight.
  for (const auto& [text, minutes] : rows) {
    EXPECT_EQ(MinuteOfDayFromText(text), minutes) << "\"" << text << "\"";
  }
}

// A day's table and minute table with values that tell the minutes apart.
struct DayFixture {
  EventTable grid;
  MinuteTable minutes;
  DayFixture() {
    // The rows must exist before the cells are set, because SetCell ignores a cell outside the
    // table. Five rows are the titles and four modes.
    grid.SetRows(5);
    for (int c = 0; c < EventTable::kColumns; ++c) grid.SetCell(0, c, kEventTableTitles[c]);
    // Column 0 is the mode name and columns 1 to 6 are three begin and end pairs. Besides good
    // pairs there are a NONE row, a begin without an end, an end before its begin and a text that
    // is no time, so only four pairs can become events.
    const std::vector<EventTable::Row> rows = {
        {"Io-A", "NONE", "", "", "", "", ""},
        {"Io-B", "00:00", "00:05", "03:12", "04:05", "23:50", "23:59"},
        {"Io-C", "10:00", "09:00", "11:00", "11:01", "", ""},  // an end before its begin
        {"Non-Io-A", "12:00", "", "bad", "13:00", "", ""},
    };
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < EventTable::kColumns; ++c) grid.SetCell(r + 1, c, rows[r][c]);
    }
    // The bound is inclusive because an event's values are read one minute after its begin. In
    // each series neighbouring minutes differ, so a value taken one minute early or late fails the
    // test.
    for (int i = 0; i <= kMinutesPerDay; ++i) {
      minutes.CML[i] = static_cast<int16_t>(i % 361);
      minutes.Io[i] = static_cast<int16_t>((i * 7) % 361);
      minutes.JupAlt[i] = static_cast<int16_t>(i % 90 - 45);
      minutes.SunAlt[i] = static_cast<int16_t>(-(i % 80));
    }
  }
};

TEST(EventsOfDay, EveryPairOfTheTableWithTheValuesOfItsFirstMinute) {
  DayFixture f;
  const DateTime day = *DateTime::FromDate(2024, 3, 15);
  // The 0.7 is a time of day, 16:48, which must not reach the day stored in the events.
  const auto events = EventsOfDay(day.AddDays(0.7), f.grid, f.minutes);
  struct Expected {
    int row;
    const char* mode;
    int begin, end;
  };
  // The order is row by row and then pair by pair, not by time: 1430 of row 2 stands before 660 of
  // row 3. Rows are numbered as in the grid, where row 0 holds the titles, so Io-B is row 2.
  const std::vector<Expected> expected = {
      {2, "Io-B", 0, 5}, {2, "Io-B", 192, 245}, {2, "Io-B", 1430, 1439}, {3, "Io-C", 660, 661}};
  // Stops here on a wrong count, since the loop below indexes events by the length of the expected
  // list.
  ASSERT_EQ(events.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    const CalendarEvent& e = events[k];
    const Expected& x = expected[k];
    EXPECT_EQ(e.day, day) << k;  // the date only
    EXPECT_EQ(e.row, x.row) << k;
    EXPECT_EQ(e.mode, x.mode) << k;
    EXPECT_EQ(e.beginMinute, x.begin) << k;
    EXPECT_EQ(e.endMinute, x.end) << k;
    EXPECT_EQ(e.DurationMinutes(), x.end - x.begin) << k;
    // The first active minute is the one after the begin time.
    const int first = x.begin + 1;
    // For the event beginning at 192 the values come from minute 193: CML 193, Io phase 1351 % 361
    // = 268, Jupiter 13 - 45 = -32 and Sun -33.
    EXPECT_EQ(e.cml3, first % 361) << k;
    EXPECT_EQ(e.ioPhase, (first * 7) % 361) << k;
    EXPECT_EQ(e.jupAlt, first % 90 - 45) << k;
    EXPECT_EQ(e.sunAlt, -(first % 80)) << k;
  }
}

TEST(InTimeOrder, ByDayAndBeginAcrossModesATieKeepsTheRowOrder) {
  DayFixture f;
  const DateTime day = *DateTime::FromDate(2024, 3, 15);
  f.grid.SetCell(4, 1, "03:12");  // Non-Io-A begins with Io-B's second event
  f.grid.SetCell(4, 2, "03:40");
  auto events = EventsOfDay(day, f.grid, f.minutes);
  // The next day's first event, given first: the day comes before the minute.
  auto next = EventsOfDay(day.AddDays(1), f.grid, f.minutes);
  events.insert(events.begin(), next.front());
  // Io-B in row 2 and Non-Io-A in row 4 both begin at 192. EventsOfDay gave row 2 first, and the
  // ordering must keep that, so an unstable sort on day and begin alone would not do.
  const auto ordered = InTimeOrder(events);
  std::vector<std::tuple<int, std::string, int>> got;
  // Each event is reduced to its day offset, mode and begin, so that one comparison checks the
  // whole order and a failure prints it.
  for (const auto& e : ordered) got.emplace_back(static_cast<int>(e.day.Days() - day.Days()), e.mode, e.beginMinute);
  const std::vector<std::tuple<int, std::string, int>> want = {
      {0, "Io-B", 0}, {0, "Io-B", 192}, {0, "Non-Io-A", 192}, {0, "Io-C", 660}, {0, "Io-B", 1430},
      {1, "Io-B", 0}};
  EXPECT_EQ(got, want);
}

TEST(IcsEscapeText, SpecialCharactersAndLineBreaks) {
  // Backslash, comma and semicolon get a backslash, while a colon does not. CR LF is one break and
  // gives one \n, as a lone CR or LF does. Other control characters become a blank, except the
  // tab: the bell before " esc" leaves two blanks there.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Io-B", "Io-B"},
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"one\r\ntwo", "one\\ntwo"},
      {"one\ntwo", "one\\ntwo"},
      {"one\rtwo", "one\\ntwo"},
      {"tab\tkept", "tab\tkept"},
      {std::string("bell\x07 esc\x1b del\x7f", 15), "bell  esc  del "},
      {"colon: fine", "colon: fine"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& [text, escaped] : rows) {
    EXPECT_EQ(IcsEscapeText(text), escaped) << Visible(text);
  }
}

TEST(ValidUtf8, StrayBytesAreLatin1) {
  // A byte that is not part of a valid sequence is taken as the code point of the same number: E9
  // becomes C3 A9, and 80 becomes C2 80. Valid sequences are kept, so text that is already UTF-8
  // comes back unchanged; IsUtf8 below depends on that.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Io-B", "Io-B"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},          // already UTF-8
      {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},                  // Latin-1 é
      {"\xc3", "\xc3\x83"},                               // a cut-off character
      {"\xe2\x82\xac \x80", "\xe2\x82\xac \xc2\x80"},    // euro sign kept, a stray byte mapped
  };
  for (const auto& [text, valid] : rows) {
    EXPECT_EQ(ValidUtf8(text), valid) << Visible(text);
  }
}

// The physical lines of folded text, without their CR LF; fails on a bare LF or CR.
std::vector<std::string> PhysicalLines(const std::string& folded) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < folded.size()) {
    const size_t end = folded.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "no CR LF at the end";
    // Without this break, npos + 2 would wrap round to 1 and the loop could go on for ever. The
    // unterminated rest is not returned.
    if (end == std::string::npos) break;
    const std::string line = folded.substr(at, end - at);
    // The search above stops only at a CR LF pair, so a lone CR or LF is still inside the line and
    // is caught here.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line break";
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// ValidUtf8 changes text only where it is not valid, so equality means valid. Half a character at
// the end of a folded line would be mapped to other bytes and differ.
bool IsUtf8(const std::string& s) { return ValidUtf8(s) == s; }

// The blank that opens a continuation counts towards its 75 octets, which leaves 74 for content.
// So 149 octets fit two lines and 150 need three.
TEST(IcsFoldLine, AtMost75OctetsNeverInsideACharacterAndUnfoldsToTheLine) {
  const std::string e = "\xc3\xa9";        // é, two octets
  const std::string euro = "\xe2\x82\xac";  // three octets
  struct Row {
    const char* name;
    std::string line;
    size_t physical;
  };
  std::string mixed;
  // Three characters take 3 + 2 + 1 = 6 octets, 180 in all, so the cuts can meet characters of
  // different lengths. With "DESCRIPTION:" the line has 192 octets, more than the 149 that two
  // lines hold.
  for (int i = 0; i < 90; ++i) mixed += (i % 3 == 0 ? euro : i % 3 == 1 ? e : std::string("x"));
  const std::vector<Row> rows = {
      {"short", "VERSION:2.0", 1},
      {"exactly 75", std::string(75, 'a'), 1},
      {"76", std::string(76, 'a'), 2},
      {"75 + 74", std::string(149, 'a'), 2},
      {"75 + 74 + 1", std::string(150, 'a'), 3},
      {"two-octet characters across the cut", "S:" + std::string(72, 'a') + e + e + e, 2},
      {"mixed characters, several cuts", "DESCRIPTION:" + mixed, 3},
      {"empty", "", 1},
  };
  for (const Row& row : rows) {
    const std::string folded = IcsFoldLine(row.line);
    const auto lines = PhysicalLines(folded);
    EXPECT_EQ(lines.size(), row.physical) << row.name;
    std::string unfolded;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u) << row.name << " line " << i;
      EXPECT_TRUE(IsUtf8(lines[i])) << row.name << " line " << i << " splits a character";
      if (i == 0) {
        unfolded += lines[i];
      } else {
        // Guards the two lines below: an empty continuation has no first character, and substr(1)
        // on an empty string throws.
        ASSERT_FALSE(lines[i].empty()) << row.name;
        EXPECT_EQ(lines[i][0], ' ') << row.name << " continuation " << i;
        // Only the one blank added by folding is dropped; further blanks belong to the content.
        unfolded += lines[i].substr(1);
      }
    }
    EXPECT_EQ(unfolded, row.line) << row.name;
  }
}

TEST(CsvField, QuotedOnlyWhenNeededAndNeverAFormula) {
  // The apostrophe comes first and the quoting second: "@x,y" becomes '@x,y, which is then quoted
  // for its comma. A leading =, +, -, @, tab or CR gets the apostrophe, while the same character
  // later in the text does not, as in "Non-Io-A". A comma, quote, CR or LF causes quoting, and
  // inner quotes are doubled.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Io-B", "Io-B"},
      {"2024-03-15", "2024-03-15"},
      {"", ""},
      {"Io-B, main", "\"Io-B, main\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"=1+2", "'=1+2"},
      {"+A", "'+A"},
      {"-A", "'-A"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"@x,y", "\"'@x,y\""},
      {"\t=1+2", "'\t=1+2"},
      {"\tplain", "'\tplain"},
      {"\r=HYPERLINK(1)", "\"'\r=HYPERLINK(1)\""},
      {"a\t=1", "a\t=1"},
      {"Non-Io-A", "Non-Io-A"},
  };
  for (const auto& [text, field] : rows) {
    EXPECT_EQ(CsvField(text), field) << Visible(text);
  }
}

// The angles are fixed, since the writer tests below spell them out in their expected texts; only
// day, row, mode and times vary.
CalendarEvent Event(DateTime day, int row, std::string mode, int begin, int end) {
  CalendarEvent e;
  e.day = day;
  e.row = row;
  e.mode = std::move(mode);
  e.beginMinute = begin;
  e.endMinute = end;
  e.cml3 = 212;
  e.ioPhase = 98;
  e.jupAlt = 35;
  e.sunAlt = -20;
  return e;
}

// The content lines of an iCalendar text, unfolded.
std::vector<std::string> Unfold(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& physical : PhysicalLines(text)) {
    // A leading blank marks a continuation. On the very first line there is nothing to join it to,
    // so that line is kept as it is and lines.back() is not called on an empty list.
    if (!physical.empty() && physical[0] == ' ' && !lines.empty()) {
      lines.back() += physical.substr(1);
    } else {
      lines.push_back(physical);
    }
  }
  return lines;
}

TEST(IcsWriter, OneVeventPerEventInUtcWithItsTexts) {
  const DateTime day = *DateTime::FromDate(2024, 3, 15);
  std::ostringstream out;
  IcsOptions options;
  options.productId = "-//Velmora//Velmora Speaking Edition 1.0.1//EN";
  // The stamp is given rather than taken from the clock, so the DTSTAMP lines can be compared
  // literally.
  options.stamp = *DateTime::FromParts(2024, 3, 1, 8, 30, 5);
  options.siteText = "Site: latitude 40:30:00.0, longitude 75:00:00.0 W.";
  options.uidSite = "40.5,75";
  IcsWriter ics(out, options);
  // Begin writes the calendar's opening lines, each Add one VEVENT and End the closing line, so
  // the calls must come in this order.
  ics.Begin();
  ics.Add(Event(day, 2, "Io-B", 192, 245));
  ics.Add(Event(day.AddDays(1), 3, "Io-B, main", 0, 1439));
  ics.End();
  EXPECT_EQ(ics.EventsWritten(), 2);
  const std::string text = out.str();
  // The descriptions are longer than 75 octets and arrive folded, so the comparison is made on
  // unfolded lines.
  const std::vector<std::string> lines = Unfold(text);
  // Times are the day plus the minute: 192 gives T031200Z. The UID lines are asked from the writer
  // with an equal event, which shows that the UID follows from the event's values and not from the
  // order of writing.
  const std::vector<std::string> expected = {
      "BEGIN:VCALENDAR",
      "VERSION:2.0",
      "PRODID:-//Velmora//Velmora Speaking Edition 1.0.1//EN",
      "CALSCALE:GREGORIAN",
      "METHOD:PUBLISH",
      "X-WR-CALNAME:Jupiter radio storm predictions",
      "BEGIN:VEVENT",
      "UID:" + ics.Uid(Event(day, 2, "Io-B", 192, 245)),
      "DTSTAMP:20240301T083005Z",
      "DTSTART:20240315T031200Z",
      "DTEND:20240315T040500Z",
      "SUMMARY:Jupiter storm Io-B",
      "DESCRIPTION:Mode Io-B\\, 03:12 to 04:05 UT\\, 53 minutes.\\nAt the start: CML III 212 "
      "degrees\\, Io phase 98 degrees\\, Jupiter altitude 35 degrees\\, Sun altitude -20 "
      "degrees.\\nSite: latitude 40:30:00.0\\, longitude 75:00:00.0 W.",
      "CATEGORIES:Jupiter radio storm",
      "TRANSP:TRANSPARENT",
      "END:VEVENT",
      "BEGIN:VEVENT",
      "UID:" + ics.Uid(Event(day.AddDays(1), 3, "Io-B, main", 0, 1439)),
      "DTSTAMP:20240301T083005Z",
      "DTSTART:20240316T000000Z",
      "DTEND:20240316T235900Z",
      "SUMMARY:Jupiter storm Io-B\\, main",
      "DESCRIPTION:Mode Io-B\\, main\\, 00:00 to 23:59 UT\\, 1439 minutes.\\nAt the start: CML "
      "III 212 degrees\\, Io phase 98 degrees\\, Jupiter altitude 35 degrees\\, Sun altitude -20 "
      "degrees.\\nSite: latitude 40:30:00.0\\, longitude 75:00:00.0 W.",
      "CATEGORIES:Jupiter radio storm",
      "TRANSP:TRANSPARENT",
      "END:VEVENT",
      "END:VCALENDAR",
  };
  ASSERT_EQ(lines.size(), expected.size()) << Visible(text);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  }
}

TEST(IcsWriter, UidsAreStableAndTellEventsModesAndSitesApart) {
  const DateTime day = *DateTime::FromDate(2024, 3, 15);
  std::ostringstream sink;
  IcsOptions here;
  here.uidSite = "40.5,75";
  IcsOptions there = here;
  there.uidSite = "-33.9,-151.2";
  // Uid is called without Begin or Add, so the shared sink plays no part. The first two writers
  // have equal options and must give the same UID; the third differs only in its site.
  IcsWriter a(sink, here), again(sink, here), b(sink, there);
  const CalendarEvent e = Event(day, 2, "Io-B", 192, 245);
  EXPECT_EQ(a.Uid(e), again.Uid(e));
  // Each event differs from e in one property. "Io B" matters because a UID built from the letters
  // and digits of the name alone would be the same as for "Io-B".
  const std::vector<CalendarEvent> others = {
      Event(day, 2, "Io-B", 193, 245),            // another begin
      Event(day.AddDays(1), 2, "Io-B", 192, 245),  // another day
      Event(day, 3, "Io-B", 192, 245),            // another row
      Event(day, 2, "Io B", 192, 245),            // a name with the same letters
  };
  for (const CalendarEvent& o : others) EXPECT_NE(a.Uid(e), a.Uid(o)) << a.Uid(o);
  EXPECT_NE(a.Uid(e), b.Uid(e));
  // UID text needs no escaping and carries a domain part.
  for (char c : a.Uid(e)) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '@') << a.Uid(e);
  }
}

TEST(CsvWriter, HeaderThenOneRowPerEventWithCrLf) {
  const DateTime day = *DateTime::FromDate(2024, 3, 15);
  std::ostringstream out;
  CsvWriter csv(out);
  csv.Header();
  csv.Add(Event(day, 2, "Io-B", 192, 245));
  csv.Add(Event(day, 3, "Io-B, \"main\"", 1430, 1439));
  EXPECT_EQ(csv.RowsWritten(), 2);
  // Comparing the whole output also checks that the last row ends with CR LF and that the
  // altitudes are left out. The durations are 245 - 192 = 53 and 1439 - 1430 = 9.
  EXPECT_EQ(out.str(),
            "Date,Mode,Begin (UT),End (UT),Duration (min),CML III at begin (deg),Io phase at begin "
            "(deg)\r\n"
            "2024-03-15,Io-B,03:12,04:05,53,212,98\r\n"
            "2024-03-15,\"Io-B, \"\"main\"\"\",23:50,23:59,9,212,98\r\n");
}

TEST(EventTableLines, ColumnsAlignedTrailingBlanksRemoved) {
  DayFixture f;
  const auto lines = EventTableLines(f.grid);
  // The first column is as wide as "Non-Io-A" plus two blanks. An empty cell inside a row keeps
  // its width, so "bad" still stands under the second Begin, while empty cells at the end leave no
  // blanks.
  const std::vector<std::string> expected = {
      "          Begin   End   Begin   End   Begin   End",
      "Io-A      NONE",
      "Io-B      00:00  00:05  03:12  04:05  23:50  23:59",
      "Io-C      10:00  09:00  11:00  11:01",
      "Non-Io-A  12:00         bad    13:00",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace velmora
