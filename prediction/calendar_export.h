// SPDX-License-Identifier: GPL-3.0-or-later
// The predicted events of the event tables for other programs: an iCalendar file (RFC 5545)
// for calendar programs, a CSV file (RFC 4180) for spreadsheets, and the table as aligned
// text lines for a terminal.
//
// An event is one begin/end pair of a mode row of a day's EventTable, exactly as the table
// shows it (times GMT, whole minutes; an event that runs through midnight is two events, one
// ending 23:59 and one beginning 00:00 the next day). The values "at the start" are those of
// the day's MinuteTable at the event's first active minute (the minute after the begin time
// as the table counts it), the whole-degree values the activity test used for that minute.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/datetime.h"
#include "prediction/daily.h"
#include "prediction/minute_table.h"

namespace velmora {

struct CalendarEvent {
  DateTime day;          // the GMT date of the table (0h)
  int row = 0;           // the table's mode row (1..)
  std::string mode;      // the mode's name, column 0 of the row
  int beginMinute = 0;   // minutes after 0h GMT, as the begin cell shows them
  int endMinute = 0;     // minutes after 0h GMT, as the end cell shows them
  int cml3 = 0;          // CML III at the first active minute, whole degrees 0..360
  int ioPhase = 0;       // Io phase at the first active minute, whole degrees 0..360
  int jupAlt = 0;        // Jupiter's altitude then, whole degrees (floor)
  int sunAlt = 0;        // the Sun's altitude then, whole degrees (floor)

  int DurationMinutes() const { return endMinute - beginMinute; }
};

// "hh:mm" (two digits each, hh 00..23, mm 00..59) as minutes after 0h; empty for any other text.
std::optional<int> MinuteOfDayFromText(const std::string& text);

// The events of one day's table, row by row and within a row in column order. Rows with
// "NONE", empty cells and cells that are not "hh:mm" times give no event; an end before its
// begin gives none either. `minutes` is the day's minute table.
std::vector<CalendarEvent> EventsOfDay(DateTime day, const EventTable& grid,
                                       const MinuteTable& minutes);
// The same events in time order: by day and begin minute, a tie in the order given (row order
// for the events of EventsOfDay).
std::vector<CalendarEvent> InTimeOrder(std::vector<CalendarEvent> events);

// ---- iCalendar ----

struct IcsOptions {
  std::string productId;     // PRODID, e.g. "-//Velmora//Velmora Speaking Edition 1.0.1//EN"
  DateTime stamp;            // DTSTAMP: when the file is made, GMT
  std::string siteText;      // one sentence naming the site, added to every DESCRIPTION
  std::string uidSite;       // distinguishes the events of different sites in their UIDs
  // Minutes before each event's start at which a calendar program shows a reminder (a VALARM
  // of action DISPLAY); none when empty.
  std::optional<int> alarmMinutes;
  // The sky model named in the calendar's name ("precise"); empty: the name alone (classic).
  std::string skyModel;
};

// Escapes a TEXT value: backslash, semicolon and comma get a backslash, a line break becomes
// \n; other control characters become blanks.
std::string IcsEscapeText(const std::string& text);
// Folds one content line (without its line end) into lines of at most 75 octets joined by
// CR LF and one blank, never inside a UTF-8 character; ends with CR LF.
std::string IcsFoldLine(const std::string& line);
// UTC date-time form: 20240315T031200Z.
std::string IcsDateTime(DateTime t);
// Text made valid UTF-8: bytes that are not part of a UTF-8 character are taken as Latin-1.
std::string ValidUtf8(const std::string& text);

// Writes one VCALENDAR: Begin, any number of Add, then End. Every line ends with CR LF.
class IcsWriter {
 public:
  IcsWriter(std::ostream& out, IcsOptions options);
  void Begin();
  void Add(const CalendarEvent& event);
  void End();
  int EventsWritten() const { return events_; }

  // The fields of an event as written (tests read them back).
  static std::string Summary(const CalendarEvent& event);
  std::string Description(const CalendarEvent& event) const;
  std::string Uid(const CalendarEvent& event) const;
  // The reminder's text: "Jupiter storm Io-A in 10 minutes".
  std::string AlarmText(const CalendarEvent& event) const;

 private:
  void Line(const std::string& line);

  std::ostream& out_;
  IcsOptions options_;
  int events_ = 0;
};

// ---- CSV ----

// The header row's fields.
extern const std::vector<std::string> kCsvHeader;
// One field, quoted when it holds a comma, a quote, CR or LF (quotes doubled). A field
// beginning with "=", "+", "-" or "@" gets a leading apostrophe first, so that a spreadsheet
// takes it as text and never as a formula.
std::string CsvField(const std::string& text);

class CsvWriter {
 public:
  // skyModel: "precise" adds a last column "Sky model" holding it in every row; empty (the
  // classic model) keeps the seven columns as they always were.
  explicit CsvWriter(std::ostream& out, std::string skyModel = {})
      : out_(out), skyModel_(std::move(skyModel)) {}
  void Header();
  void Add(const CalendarEvent& event);
  int RowsWritten() const { return rows_; }

 private:
  void Row(const std::vector<std::string>& fields);

  std::ostream& out_;
  std::string skyModel_;
  int rows_ = 0;
};

// ---- Text ----

// The table's rows as text lines, columns aligned by blanks (two between columns), trailing
// blanks removed: the title row first, then one line per mode.
std::vector<std::string> EventTableLines(const EventTable& grid);

}  // namespace velmora
