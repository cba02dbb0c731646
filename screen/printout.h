// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction printout: one character-cell page with the heading, the site, the two
// altitude limits, the version and the whole event table of the shown day.
#pragma once

#include <string>

#include "prediction/daily.h"

namespace velmora {

class PendingEvents;
class Printer;

inline constexpr double kPrintHeadingSize = 18.0;  // points, lines 1 and 2
inline constexpr double kPrintBodySize = 10.0;     // points, the rest
inline constexpr double kPrintLeftInches = 1.0;    // where line 1 starts
inline constexpr double kPrintTopInches = 0.5;
inline constexpr int kPrintFirstColumn = 10;       // cell c of a grid row at column 10 (c + 1)
inline constexpr int kPrintColumnStep = 10;
inline constexpr int kPrintLineCells = 11;         // the line buffer: cells 0..10

struct PrintoutTexts {
  std::string DateText;       // the shown day in the date display format
  std::string LongitudeText;
  std::string DisplayWest;    // the setting itself, printed after the longitude
  std::string LatitudeText;
  std::string JupAltMinText;  // the limit boxes as they stand
  std::string SunAltMaxText;
  std::string VersionText;
};

// Shows the printer dialog and, unless it is cancelled, prints the page. Printer failures are
// skipped statement by statement. Returns false when the dialog was cancelled.
bool PrintPredictionPage(Printer& printer, PendingEvents& pending, const PrintoutTexts& texts,
                         const EventTable& grid);

}  // namespace velmora
