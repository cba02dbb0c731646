// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/accessible_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ephemeris/datetime.h"
#include "ephemeris/numtext.h"
#include "screen/graph.h"

namespace velmora {
namespace {

// Turns minute-table values and event-table cells into sentences for a screen reader. The graph's
// name is a fixed title followed by the cursor text, which takes its time from the pointer
// read-out and its values from the minute table at the same position. The grid texts treat the
// columns after the mode in column 0 as pairs of begin and end. Nothing is kept between calls.
constexpr const char* kGraphName = "Prediction graph, 24 hours GMT";

std::string EventWords(int column) {
  // Integer division pairs the columns: 3 and 4 both give event 2, the odd one being its begin.
  const int event = (column + 1) / 2;
  return "event " + std::to_string(event) + (column % 2 == 1 ? " begins" : " ends");
}

}  // namespace

std::string GraphAccessibleName(const MinuteTable& minutes, double x) {
  return std::string(kGraphName) + ", " + GraphCursorText(minutes, x);
}

std::string GraphCursorText(const MinuteTable& minutes, double x) {
  // A cursor that is negative or not finite is read as 00:00, which keeps the table index valid.
  if (!std::isfinite(x) || x < 0) x = 0;
  const PointerReadOut shown = ReadOutAt(minutes, x);
  // Minute 0 is never computed: the first computed minute stands for it.
  const auto k = static_cast<std::size_t>(std::max(1, PointerMinute(x)));
  // The length test matters because substr throws when the start lies beyond the end of the text.
  const std::string time = shown.TimeAxisCaption.size() > 5 ? shown.TimeAxisCaption.substr(5) : shown.TimeAxisCaption;
  return time + ": Jupiter hour angle " +
         FormatSingle(minutes.JupHA[k], "0.0") + ", Jupiter altitude " +
         FormatNumber(minutes.JupAlt[k], "0") + " degrees, Sun altitude " +
         FormatNumber(minutes.SunAlt[k], "0") + " degrees";
}

std::string GridCellAccessibleName(const EventTable& table, int row, int column) {
  // Row 0 and column 0 hold no event, so they give an empty text, as do positions outside the
  // table.
  if (row < 1 || row >= table.Rows() || column < 1 || column >= EventTable::kColumns) return {};
  const std::string& mode = table.Cell(row, 0);
  const std::string& cell = table.Cell(row, column);
  if (cell.find(kNoEventText) != std::string::npos) return mode + ": no events";
  if (cell.empty()) return mode + ", " + EventWords(column) + ": none";
  return mode + ", " + EventWords(column) + " " + cell;
}

std::string GridRowAccessibleName(const EventTable& table, int row) {
  if (row < 1 || row >= table.Rows()) return {};
  const std::string& mode = table.Cell(row, 0);
  std::string events;
  for (int column = 1; column + 1 < EventTable::kColumns; column += 2) {
    const std::string& begins = table.Cell(row, column);
    const std::string& ends = table.Cell(row, column + 1);
    // Skips only this pair; a row whose pairs are all skipped or empty ends up as "no events".
    if (begins.find(kNoEventText) != std::string::npos) continue;
    std::string event;
    if (!begins.empty() && !ends.empty()) {
      event = begins + " to " + ends;
    } else if (!begins.empty()) {
      event = "begins " + begins;
    } else if (!ends.empty()) {
      event = "ends " + ends;
    } else {
      continue;
    }
    events += (events.empty() ? "" : ", ") + event;
  }
  return mode + ": " + (events.empty() ? std::string("no events") : events);
}

std::string GridColumnAccessibleName(int column) {
  std::string words = EventWords(column);
  words[0] = 'E';
  return words;
}

std::string ReportResultText(bool canceled, const std::string& reportFile) {
  // Cancellation is tested first, so it is told even when a file name is present.
  if (canceled) return "Report canceled.";
  if (reportFile.empty()) return "No report was written.";
  // Only the last path component is spoken, without its folders.
  return "Report written: " + std::filesystem::path(reportFile).filename().string() + ".";
}

}  // namespace velmora
