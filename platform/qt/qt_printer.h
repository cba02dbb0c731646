// SPDX-License-Identifier: GPL-3.0-or-later
// The printer through Qt's print support: QPrintDialog, and a QPainter on a QPrinter that
// prints character-cell lines in a typewriter face (so tab columns line up).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

class QWidget;
class QPrinter;
class QPainter;

namespace velmora {

// Where a QtPrinter prints: the printer the user chooses in the dialog, or a PDF file.
struct PrintTarget {
  std::string pdfFile;     // empty: a printer; else the PDF file printed into
  bool showDialog = true;  // false: ShowPrinterDialog accepts at once without showing anything
};

class QtPrinter : public Printer {
 public:
  // dialogParent: the window the printer dialog belongs to when no window is active.
  explicit QtPrinter(QWidget* dialogParent = nullptr, PrintTarget target = {});
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;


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

 private:
  bool Begin();
  double DotsPerUnit() const;

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QWidget* dialogParent_ = nullptr;
  bool showDialog_ = true;
  PrinterUnit unit_ = PrinterUnit::Twips;
  double fontSize_ = 10.0;
  bool bold_ = false;
  double x_ = 0.0;  // device dots from the left of the printable area
  double y_ = 0.0;  // device dots from its top
};

}  // namespace velmora
