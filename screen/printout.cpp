// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/printout.h"

#include <array>
#include <vector>

#include "platform/pending_events.h"
#include "platform/printer.h"

namespace velmora {

bool PrintPredictionPage(Printer& printer, PendingEvents& pending, const PrintoutTexts& t,
                         const EventTable& grid) {
  // The printer dialog; cancelled, nothing is printed.
  if (!printer.ShowPrinterDialog()) return false;
  // From here a failed printer statement is skipped; the dialog leaves the screen first.
  pending.RunPending();
  // Page set-up and the heading lines.
  using Item = PrintItem;
  printer.SetScaleMode(PrinterUnit::Inches);
  printer.SetCurrentX(kPrintLeftInches);
  printer.SetCurrentY(kPrintTopInches);
  printer.SetFontBold(false);
  printer.SetFontSize(kPrintHeadingSize);
  printer.PrintLine({Item::Text("JUPITER EVENT PREDICTIONS"), Item::Spc(4), Item::Text(t.DateText),
                     Item::Spc(4), Item::Text("GMT")});
  printer.PrintLine({});
  printer.SetFontSize(kPrintBodySize);
  printer.PrintLine({Item::Tab(kPrintFirstColumn),
                     Item::Text("Reference Coordinates:  Longitude " + t.LongitudeText + " " +
                                t.DisplayWest),
                     Item::Spc(5), Item::Text("Latitude " + t.LatitudeText)});
  printer.PrintLine({Item::Tab(kPrintFirstColumn),
                     Item::Text("Exclude times when Jupiter is below " + t.JupAltMinText + " deg.")});
  printer.PrintLine({Item::Tab(kPrintFirstColumn),
                     Item::Text("Exclude times when Sun is above " + t.SunAltMaxText + " deg.")});
  printer.PrintLine(
      {Item::Tab(kPrintFirstColumn), Item::Text("Velmora Software Version " + t.VersionText)});
  printer.PrintLine({});
  // The grid, row 0 first; the line buffer keeps its entries from row to row.
  std::array<std::string, kPrintLineCells> buffer;
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < EventTable::kColumns; ++c) buffer[static_cast<size_t>(c)] = grid.Cell(r, c);
    std::vector<Item> line;
    for (int c = 0; c < kPrintLineCells; ++c) {
      line.push_back(Item::Tab(kPrintFirstColumn + kPrintColumnStep * c));
      line.push_back(Item::Text(buffer[static_cast<size_t>(c)]));
    }
    printer.PrintLine(line);
  }
  // The page goes to the printer.
  printer.EndDoc();
  return true;
}

}  // namespace velmora
