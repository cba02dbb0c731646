// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/calendar_export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <utility>

#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"

namespace velmora {
namespace {

// Reads the begin and end cells of a day's event table back into events with numbers, and writes
// such events as iCalendar or CSV text. EventsOfDay pairs the cells and looks up the angles in the
// minute table, and InTimeOrder then sorts events across days and modes. IcsWriter needs Begin,
// then an Add for each event, then End; its text is escaped first and folded last, in Line.
// CsvWriter passes each field through CsvField, and both writers send to a stream the caller owns.
// EventTableLines works on the table alone, without events.
constexpr const char* kCrLf = "\r\n";
// RFC 5545: content lines are folded at 75 octets (the line end not counted).
constexpr std::size_t kIcsLineOctets = 75;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A short fixed-width tag of a text (FNV-1a, 32 bits, as 8 hex digits).
std::string HashTag(const std::string& text) {
  // The tag goes into the UIDs, so other constants or another order of the two steps would give
  // the same event a new UID. The unsigned product wraps modulo 2^32, as the hash needs.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  // Eight digits and the closing null fill the buffer exactly; %08x keeps leading zeros, so the
  // width is fixed.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned int>(h));
  return buf;
}

// Letters and digits of a name in lower case, other runs as one "-": a readable UID part.
std::string Slug(const std::string& name) {
  // A separator is added only after a letter or digit, so leading ones vanish and runs collapse: "
  // Io (A)" becomes "io-a". Different names can give the same slug; Uid therefore adds a hash of
  // the full name.
  std::string out;
  for (char ch : name) {
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || IsDigit(ch);
    if (alnum) {
      out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "mode" : out;
}

std::string DegreesText(int degrees) { return std::to_string(degrees) + " degrees"; }

}  // namespace

std::optional<int> MinuteOfDayFromText(const std::string& text) {
  // The length test comes first, so the fixed positions read below exist. It also turns away
  // "NONE" and empty cells.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  for (int k : {0, 1, 3, 4}) {
    if (!IsDigit(text[static_cast<std::size_t>(k)])) return std::nullopt;
  }
  const int h = (text[0] - '0') * 10 + (text[1] - '0');
  const int m = (text[3] - '0') * 10 + (text[4] - '0');
  if (h > 23 || m > 59) return std::nullopt;
  // "03:12" gives 3 * 60 + 12 = 192; the largest result is 1439, from "23:59".
  return h * 60 + m;
}

std::vector<CalendarEvent> EventsOfDay(DateTime day, const EventTable& grid,
                                       const MinuteTable& minutes) {
  std::vector<CalendarEvent> events;
  const DateTime date = day.Date();
  // Row 0 holds the titles and column 0 the mode name, so the pairs start in columns 1, 3 and 5.
  for (int row = 1; row < grid.Rows(); ++row) {
    for (int column = 1; column + 1 < EventTable::kColumns; column += 2) {
      const auto begin = MinuteOfDayFromText(grid.Cell(row, column));
      const auto end = MinuteOfDayFromText(grid.Cell(row, column + 1));
      // Only this pair is skipped; later pairs of the row are still read. Equal times pass and
      // give a duration of 0.
      if (!begin || !end || *end < *begin) continue;
      CalendarEvent e;
      e.day = date;
      e.row = row;
      e.mode = grid.Cell(row, 0);
      e.beginMinute = *begin;
      e.endMinute = *end;
      // The begin time is the minute before the first active one.
      const auto first = static_cast<std::size_t>(std::min(*begin + 1, kMinutesPerDay));
      // The minute table counts from 1 to 1440: a begin of "03:12" is 192 and reads entry 193, and
      // "23:59" reads the last entry, 1440.
      e.cml3 = minutes.CML[first];
      e.ioPhase = minutes.Io[first];
      e.jupAlt = minutes.JupAlt[first];
      e.sunAlt = minutes.SunAlt[first];
      events.push_back(std::move(e));
    }
  }
  return events;
}

std::vector<CalendarEvent> InTimeOrder(std::vector<CalendarEvent> events) {
  // The sort must be stable, because events of different modes can begin in the same minute and
  // have to keep their given order.
  std::stable_sort(events.begin(), events.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
    if (a.day != b.day) return a.day < b.day;
    return a.beginMinute < b.beginMinute;
  });
  return events;
}

// ---------------------------------------------------------------- iCalendar

std::string ValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const std::string& ch : Utf8Characters(text)) {
    const auto b = static_cast<unsigned char>(ch[0]);
    if (ch.size() > 1 || b < 0x80) {
      out += ch;
    } else {
      // A byte that starts no UTF-8 character: a Latin-1 character, in its two-byte form.
      out += static_cast<char>(0xC0 | (b >> 6));
      // The low six bits go into the second byte: 0xE9 becomes 0xC3 (0xE9 >> 6 is 3) and 0xA9.
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string IcsEscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  // Going byte by byte is sound for UTF-8, since the bytes of a multi-byte character are all 0x80
  // or above and match no case below.
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case ';':
        out += "\\;";
        break;
      case ',':
        out += "\\,";
        break;
      case '\r':
        // CR LF is one line break; a lone CR is one too.
        if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        // The cast matters where char is signed: without it the bytes of UTF-8 characters would be
        // negative and turn into blanks.
        if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t') || ch == 0x7F) {
          out += ' ';
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string IcsFoldLine(const std::string& line) {
  std::string out;
  std::size_t at = 0;
  std::size_t room = kIcsLineOctets;  // the first line has 75 octets, the others a blank + 74
  // A rest that just fits is not folded, so no empty continuation line arises. 200 ASCII octets
  // become pieces of 75, 74 and 51.
  while (line.size() - at > room) {
    std::size_t cut = at + room;
    // Back to the start of a UTF-8 character (continuation bytes are 10xxxxxx).
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    // Without this the position would not advance and the loop would never end.
    if (cut == at) cut = at + room;  // not UTF-8 after all: cut where the octets end
    out.append(line, at, cut - at);
    out += kCrLf;
    out += ' ';
    at = cut;
    room = kIcsLineOctets - 1;
  }
  out.append(line, at, std::string::npos);
  out += kCrLf;
  return out;
}

// The "Z" is only appended and nothing is converted, so the time passed in must already be UTC.
std::string IcsDateTime(DateTime t) { return FormatDate(t, "YYYYMMDD") + "T" + FormatDate(t, "HHnnss") + "Z"; }

IcsWriter::IcsWriter(std::ostream& out, IcsOptions options)
    : out_(out), options_(std::move(options)) {}

// Folding comes after escaping because the added backslashes count towards the 75 octets.
void IcsWriter::Line(const std::string& line) { out_ << IcsFoldLine(line); }

void IcsWriter::Begin() {
  Line("BEGIN:VCALENDAR");
  Line("VERSION:2.0");
  Line("PRODID:" + IcsEscapeText(ValidUtf8(options_.productId)));
  Line("CALSCALE:GREGORIAN");
  Line("METHOD:PUBLISH");
  Line("X-WR-CALNAME:Jupiter radio storm predictions" +
       (options_.skyModel.empty() ? std::string()
                                  : " (" + IcsEscapeText(options_.skyModel) + " sky model)"));
}

// Returned unescaped, as are Description and AlarmText; Add escapes them once, and a second escape
// would double the backslashes.
std::string IcsWriter::Summary(const CalendarEvent& event) {
  return "Jupiter storm " + ValidUtf8(event.mode);
}

std::string IcsWriter::Description(const CalendarEvent& event) const {
  // The line breaks here are real ones, which IcsEscapeText later writes as a backslash and "n".
  std::string text = "Mode " + ValidUtf8(event.mode) + ", " + FormatMinuteOfDay(event.beginMinute) +
                     " to " + FormatMinuteOfDay(event.endMinute) + " UT, " +
                     std::to_string(event.DurationMinutes()) + " minutes.\n" +
                     "At the start: CML III " + DegreesText(event.cml3) + ", Io phase " +
                     DegreesText(event.ioPhase) + ", Jupiter altitude " +
                     DegreesText(event.jupAlt) + ", Sun altitude " + DegreesText(event.sunAlt) +
                     ".";
  if (!options_.siteText.empty()) text += "\n" + ValidUtf8(options_.siteText);
  return text;
}

std::string IcsWriter::Uid(const CalendarEvent& event) const {
  // A day fraction such as 192 / 1440 has no exact binary form; rounding keeps the time from
  // falling just short of the full minute. Add computes the start in the same way, so change both
  // together.
  const DateTime start = event.day.AddDays(event.beginMinute / 1440.0).RoundedToSecond();
  // The time of export is left out, so exporting the same event again gives the same UID. The row
  // number separates modes that share a name, and the line break in the hashed text keeps the site
  // and mode from running together.
  return IcsDateTime(start) + "-m" + std::to_string(event.row) + "-" + Slug(event.mode) + "-" +
         HashTag(options_.uidSite + "\n" + event.mode) + "@velmora";
}

std::string IcsWriter::AlarmText(const CalendarEvent& event) const {
  const int lead = options_.alarmMinutes.value_or(0);
  return Summary(event) + " in " + std::to_string(lead) + (lead == 1 ? " minute" : " minutes");
}

void IcsWriter::Add(const CalendarEvent& event) {
  const DateTime start = event.day.AddDays(event.beginMinute / 1440.0).RoundedToSecond();
  const DateTime end = event.day.AddDays(event.endMinute / 1440.0).RoundedToSecond();
  Line("BEGIN:VEVENT");
  Line("UID:" + Uid(event));
  Line("DTSTAMP:" + IcsDateTime(options_.stamp));
  Line("DTSTART:" + IcsDateTime(start));
  Line("DTEND:" + IcsDateTime(end));
  Line("SUMMARY:" + IcsEscapeText(Summary(event)));
  Line("DESCRIPTION:" + IcsEscapeText(Description(event)));
  Line("CATEGORIES:" + IcsEscapeText("Jupiter radio storm"));
  // A storm window does not make the observer busy for other appointments.
  Line("TRANSP:TRANSPARENT");
  // This tests whether a lead time is set, not its value: 0 still writes an alarm, with the
  // trigger -PT0M.
  if (options_.alarmMinutes) {
    Line("BEGIN:VALARM");
    Line("ACTION:DISPLAY");
    Line("DESCRIPTION:" + IcsEscapeText(AlarmText(event)));
    Line("TRIGGER:-PT" + std::to_string(*options_.alarmMinutes) + "M");
    Line("END:VALARM");
  }
  Line("END:VEVENT");
  ++events_;
}

void IcsWriter::End() {
  Line("END:VCALENDAR");
  out_.flush();
}

// ---------------------------------------------------------------- CSV

const std::vector<std::string> kCsvHeader = {
    "Date", "Mode", "Begin (UT)", "End (UT)", "Duration (min)", "CML III at begin (deg)",
    "Io phase at begin (deg)"};

std::string CsvField(const std::string& text) {
  std::string value = text;
  // A field a spreadsheet would take as a formula starts with a quote; a leading TAB or CR
  // counts too (spreadsheets skip it and read the formula behind it).
  if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' ||
                         value[0] == '\t' || value[0] == '\r')) {
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: =A,B
    // becomes "'=A,B".
    value.insert(value.begin(), '\'');
  }
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (char ch : value) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

void CsvWriter::Row(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += ',';
    line += CsvField(fields[k]);
  }
  out_ << line << kCrLf;
}

void CsvWriter::Header() {
  // The extra title depends on the same test as the extra field in Add, which keeps titles and
  // values in step.
  std::vector<std::string> header = kCsvHeader;
  if (!skyModel_.empty()) header.push_back("Sky model");
  Row(header);
  out_.flush();
}

void CsvWriter::Add(const CalendarEvent& event) {
  // The order must follow kCsvHeader, as nothing else ties a value to its title.
  std::vector<std::string> fields = {
      FormatDate(event.day, "YYYY-MM-DD"), ValidUtf8(event.mode), FormatMinuteOfDay(event.beginMinute),
      FormatMinuteOfDay(event.endMinute), std::to_string(event.DurationMinutes()),
      std::to_string(event.cml3), std::to_string(event.ioPhase)};
  if (!skyModel_.empty()) fields.push_back(skyModel_);
  Row(fields);
  ++rows_;
}

// ---------------------------------------------------------------- text

std::vector<std::string> EventTableLines(const EventTable& grid) {
  // The widths start at 0 and need a full pass over the rows before the first line can be built.
  std::array<std::size_t, EventTable::kColumns> width{};
  for (const auto& row : grid.AllRows()) {
    for (std::size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], row[c].size());
  }
  std::vector<std::string> lines;
  for (const auto& row : grid.AllRows()) {
    std::string line;
    for (std::size_t c = 0; c < width.size(); ++c) {
      std::string cell = row[c];
      // The width is the largest in the column, so this only pads and never cuts. With "Io-A" as
      // the longest name, the title row starts with four blanks, then the two between columns.
      cell.resize(width[c], ' ');
      line += (c == 0 ? "" : "  ") + cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace velmora
