// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/recording_printer.h"

#include <algorithm>
#include <cstdio>

namespace velmora {
namespace {

// Logs printer operations as text and lays printed items out as lines of character columns. Each
// setter goes through Record first and changes state only if its name is not listed as failing.
// PrintLine adds lines to the current page from the stored position and font, and EndDoc files
// that page as a document.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Character columns of a recorded line: a character is 0.6 of the font size wide (a
// typewriter face), in points.
double ColumnWidthInches(double fontSize) { return fontSize * 0.6 / 72.0; }

}  // namespace

bool RecordingPrinter::Record(const std::string& name, const std::string& argument) {
  // Logged before the failure check, so refused operations appear in the calls too.
  calls.push_back(name + "(" + argument + ")");
  return std::find(failing.begin(), failing.end(), name) == failing.end();
}

bool RecordingPrinter::ShowPrinterDialog() {
  ++dialogsShown;
  calls.push_back("ShowPrinterDialog()");
  return dialogAnswer;
}

bool RecordingPrinter::SetScaleMode(PrinterUnit unit) {
  if (!Record("SetScaleMode", unit == PrinterUnit::Inches ? "inches" : "twips")) return false;
  // The position is held in inches, so changing the unit moves nothing; only the numbers taken and
  // given by the position methods change.
  unit_ = unit;
  return true;
}

bool RecordingPrinter::SetCurrentX(double x) {
  if (!Record("SetCurrentX", Num(x))) return false;
  x_ = x / Scale();
  return true;
}

bool RecordingPrinter::SetCurrentY(double y) {
  if (!Record("SetCurrentY", Num(y))) return false;
  y_ = y / Scale();
  return true;
}

double RecordingPrinter::CurrentX() const { return x_ * Scale(); }
double RecordingPrinter::CurrentY() const { return y_ * Scale(); }

bool RecordingPrinter::SetFontSize(double points) {
  if (!Record("SetFontSize", Num(points))) return false;
  fontSize_ = points;
  return true;
}

bool RecordingPrinter::SetFontBold(bool bold) {
  if (!Record("SetFontBold", bold ? "true" : "false")) return false;
  bold_ = bold;
  return true;
}

bool RecordingPrinter::PrintLine(const std::vector<PrintItem>& items) {
  std::string argument;
  for (const PrintItem& item : items) {
    if (!argument.empty()) argument += ";";
    switch (item.kind) {
      case PrintItem::Kind::Text:
        argument += "\"" + item.text + "\"";
        break;
      case PrintItem::Kind::Tab:
        argument += "Tab(" + std::to_string(item.count) + ")";
        break;
      case PrintItem::Kind::Spc:
        argument += "Spc(" + std::to_string(item.count) + ")";
        break;
    }
  }
  if (!Record("PrintLine", argument)) return false;
  Line line{x_, y_, fontSize_, bold_, {}};
  // Column of the line's start, counted from the left margin (column 1 at x = 0).
  const double width = ColumnWidthInches(fontSize_);
  // At 10 points a column is 1/12 inch, so x = 1 inch gives 12 leading blanks. A zero font size
  // would divide by zero, hence the check.
  const size_t startColumn = width > 0 ? static_cast<size_t>(x_ / width + 0.5) : 0;
  std::string text(startColumn, ' ');
  for (const PrintItem& item : items) {
    switch (item.kind) {
      case PrintItem::Kind::Text:
        text += item.text;
        break;
      case PrintItem::Kind::Tab: {
        // Columns count from 1: Tab(5) pads to 4 characters, so the next one lands in column 5.
        // Text of exactly 4 characters stays on the line, 5 or more break it, and counts below 1
        // act as column 1.
        const size_t target = item.count > 1 ? static_cast<size_t>(item.count - 1) : 0;
        if (text.size() > target) {
          // Past the column: the rest goes on a new line.
          line.text = text;
          page.push_back(line);
          y_ += fontSize_ / 72.0;
          line = Line{0.0, y_, fontSize_, bold_, {}};
          text.clear();
        }
        text.resize(target, ' ');
        break;
      }
      case PrintItem::Kind::Spc:
        if (item.count > 0) text.append(static_cast<size_t>(item.count), ' ');
        break;
    }
  }
  // The recorded text starts at the left margin; `x` tells where the printing began.
  line.text = text;
  page.push_back(line);
  // The next line starts at the left margin unless SetCurrentX is called again.
  x_ = 0.0;
  y_ += fontSize_ / 72.0;
  return true;
}

bool RecordingPrinter::EndDoc() {
  if (!Record("EndDoc", "")) return false;
  // A page without lines still counts as a document. Font, bold and unit carry over to the next
  // one.
  documents.push_back(page);
  page.clear();
  x_ = 0.0;
  y_ = 0.0;
  return true;
}

}  // namespace velmora
