// SPDX-License-Identifier: GPL-3.0-or-later
// The printer as the prediction printout uses it: the printer dialog, and a character-cell page
// printed line by line from texts, tab columns and blanks in the current font size.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// One item of a printed line.
struct PrintItem {
  enum class Kind {
    Text,  // the text, printed at the current position
    Tab,   // move to print column `count` (1 = the left margin of the printable area)
    Spc,   // `count` blanks
  };
  Kind kind = Kind::Text;
  int count = 0;
  std::string text;

  static PrintItem Text(std::string t) { return {Kind::Text, 0, std::move(t)}; }
  static PrintItem Tab(int column) { return {Kind::Tab, column, {}}; }
  static PrintItem Spc(int blanks) { return {Kind::Spc, blanks, {}}; }
};

// Units of the current position.
enum class PrinterUnit {
  Twips,   // 1/1440 inch (the printer's unit until another is set)
  Inches,
};

// Each call returns false when the printer failed it; the caller may go on with the next one.
class Printer {
 public:
  virtual ~Printer() = default;
  // Shows the printer dialog. False when the user cancels it: nothing is printed then.
  virtual bool ShowPrinterDialog() = 0;
  virtual bool SetScaleMode(PrinterUnit unit) = 0;
  // The current position in the current unit, from the top left of the printable area.
  virtual bool SetCurrentX(double x) = 0;
  virtual bool SetCurrentY(double y) = 0;
  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual bool SetFontSize(double points) = 0;
  virtual bool SetFontBold(bool bold) = 0;
  // Prints the items from the current position and ends the line: the position moves to the
  // left margin of the printable area, one line height (of the current font) further down.
  // A tab to a column left of the current position continues on the next line.
  virtual bool PrintLine(const std::vector<PrintItem>& items) = 0;
  // Ends the document and sends the page to the printer.
  virtual bool EndDoc() = 0;
};

}  // namespace velmora
