// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_printer.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

#include "ephemeris/units.h"

namespace velmora {
namespace {

// Prints character-cell lines through a QPainter on a printer or into a PDF file. Begin starts the
// painter at the first printed line, PrintLine draws its items at x_ and y_ and moves them on, and
// EndDoc ends the painter, so that a later line opens a new document. The position is kept in
// device dots and converted only when the caller sets or asks for it; font size and weight are
// stored and applied at each PrintLine.
QFont TypewriterFont(double points, bool bold) {
  QFont font(QStringLiteral("Monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

QtPrinter::QtPrinter(QWidget* dialogParent, PrintTarget target)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      dialogParent_(dialogParent),
      showDialog_(target.showDialog) {
  if (!target.pdfFile.empty()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(target.pdfFile));
  }
}

QtPrinter::~QtPrinter() {
  // A document left open is sent, as the printer does at the end of the program.
  if (painter_ && painter_->isActive()) painter_->end();
}

bool QtPrinter::ShowPrinterDialog() {
  if (!showDialog_) return true;
  // Over the window the user printed from.
  QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : dialogParent_;
  // The dialog puts the user's choices into printer_, so it belongs before Begin starts painting
  // on it.
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setWindowTitle(QStringLiteral("Print"));
  return dialog.exec() == QDialog::Accepted;
}

double QtPrinter::DotsPerUnit() const {
  const double dpi = printer_->resolution();
  // At 600 dpi, 720 twips (half an inch) are 300 dots.
  return unit_ == PrinterUnit::Inches ? dpi : dpi / kTwipsPerInch;
}

bool QtPrinter::Begin() {
  if (painter_ && painter_->isActive()) return true;
  // The printable area of the printer: its smallest margins (none for a PDF file).
  printer_->setFullPage(false);
  const QPageLayout layout = printer_->pageLayout();
  printer_->setPageMargins(layout.minimumMargins(), layout.units());
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    return false;
  }
  return true;
}

bool QtPrinter::SetScaleMode(PrinterUnit unit) {
  // x_ and y_ are in dots, so a change of unit does not move the position.
  unit_ = unit;
  return true;
}

bool QtPrinter::SetCurrentX(double x) {
  x_ = x * DotsPerUnit();
  return true;
}

bool QtPrinter::SetCurrentY(double y) {
  y_ = y * DotsPerUnit();
  return true;
}

double QtPrinter::CurrentX() const { return x_ / DotsPerUnit(); }
double QtPrinter::CurrentY() const { return y_ / DotsPerUnit(); }

bool QtPrinter::SetFontSize(double points) {
  // Written so that NaN fails as well; the former size then stays.
  if (!(points > 0.0 && points < 1000.0)) return false;
  fontSize_ = points;
  return true;
}

bool QtPrinter::SetFontBold(bool bold) {
  bold_ = bold;
  return true;
}

bool QtPrinter::PrintLine(const std::vector<PrintItem>& items) {
  if (!Begin()) return false;
  const QFont font = TypewriterFont(fontSize_, bold_);
  painter_->setFont(font);
  painter_->setPen(Qt::black);
  // Measured for the printer, so that widths and heights are in the same dots as x_ and y_.
  const QFontMetricsF metrics(font, printer_.get());
  const double lineHeight = metrics.height();
  const double pageHeight = printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
  auto newLine = [&] {
    x_ = 0.0;
    y_ += lineHeight;
  };
  auto keepOnPage = [&] {
    // The y_ > 0 test lets a line taller than the page print at the top instead of leaving a blank
    // page first.
    if (y_ + lineHeight > pageHeight && y_ > 0.0) {
      if (!printer_->newPage()) return false;
      y_ = 0.0;
    }
    return true;
  };
  if (!keepOnPage()) return false;
  for (const PrintItem& item : items) {
    switch (item.kind) {
      case PrintItem::Kind::Text: {
        const QString text = QString::fromStdString(item.text);
        // drawText wants the baseline while y_ is the line's top, hence the ascent.
        painter_->drawText(QPointF(x_, y_ + metrics.ascent()), text);
        x_ += metrics.horizontalAdvance(text);
        break;
      }
      case PrintItem::Kind::Tab: {
        // Column 1, and anything below it, is the margin; column 11 lies ten average widths in.
        const double target = (item.count > 1 ? item.count - 1 : 0) * metrics.averageCharWidth();
        // Half a dot of slack, so that rounding in the summed widths does not force a new line.
        if (x_ > target + 0.5) {
          newLine();
          if (!keepOnPage()) return false;
        }
        x_ = target;
        break;
      }
      case PrintItem::Kind::Spc:
        if (item.count > 0) x_ += item.count * metrics.horizontalAdvance(QLatin1Char(' '));
        break;
    }
  }
  // Only moves the position: the page change waits for the next line, so a full last page is not
  // followed by an empty one.
  newLine();
  return true;
}

bool QtPrinter::EndDoc() {
  x_ = 0.0;
  y_ = 0.0;
  // Nothing printed: there is no page to send.
  if (!painter_) return true;
  const bool ok = painter_->end();
  painter_.reset();
  return ok;
}

}  // namespace velmora
