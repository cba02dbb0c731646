// SPDX-License-Identifier: GPL-3.0-or-later
// A printer that prints nothing and keeps what would have been printed.
#pragma once

#include <string>
#include <vector>

#include "ephemeris/units.h"
#include "platform/printer.h"

namespace velmora {

// Prints nothing and keeps what would have been printed, laid out in character columns: for
// tests. Positions are kept in inches; a line is 1/6 inch per 12 points of font size.
class RecordingPrinter : public Printer {
 public:
  struct Line {
    double x = 0.0;        // inches, where the line started
    double y = 0.0;        // inches
    double fontSize = 0.0;
    bool bold = false;
    std::string text;      // column 1 is the first character; blanks fill the tabs
  };

  bool ShowPrinterDialog() override;
  bool SetScaleMode(PrinterUnit unit) override;
  bool SetCurrentX(double x) override;
  bool SetCurrentY(double y) override;
  double CurrentX() const override;
  double CurrentY() const override;
  bool SetFontSize(double points) override;
  bool SetFontBold(bool bold) override;
  bool PrintLine(const std::vector<PrintItem>& items) override;
  bool EndDoc() override;

  // The answer the dialog gives (true: OK).
  bool dialogAnswer = true;
  int dialogsShown = 0;
  // Operations whose names are listed here fail ("SetFontSize", "PrintLine", ...).
  std::vector<std::string> failing;
  // Every operation in order, as "Name(argument)".
  std::vector<std::string> calls;
  // The printed lines of the documents ended so far, and of the one in progress.
  std::vector<std::vector<Line>> documents;
  std::vector<Line> page;

 private:
  bool Record(const std::string& name, const std::string& argument);
  double Scale() const { return unit_ == PrinterUnit::Inches ? 1.0 : kTwipsPerInch; }

  PrinterUnit unit_ = PrinterUnit::Twips;
  double x_ = 0.0;  // inches
  double y_ = 0.0;  // inches
  double fontSize_ = 10.0;
  bool bold_ = false;
};

}  // namespace velmora
