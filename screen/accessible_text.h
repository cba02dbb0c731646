// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given for the prediction window: the graph's minute cursor as the
// graph's name, every grid cell saying its mode, which event and whether it begins or ends,
// and the spoken result of the report button. The visible texts stay as they are.
#pragma once

#include <string>

#include "prediction/daily.h"
#include "prediction/minute_table.h"

namespace velmora {

// The graph named with the values at the cursor x seconds after 0h GMT: "Prediction graph,
// 24 hours GMT, 12:00: Jupiter hour angle -3.5, Jupiter altitude 41 degrees, Sun altitude
// -20 degrees". At 00:00 (minute 0, the element the minute table never fills) the values
// are those of the first filled minute, not zeros.
std::string GraphAccessibleName(const MinuteTable& minutes, double x);
// The same values without the graph's name: "12:00: Jupiter hour angle -3.5, ...".
std::string GraphCursorText(const MinuteTable& minutes, double x);

// Cell `column` (1..6) of `row` (1..) of the event table: "Io-A, event 1 begins 03:12",
// "Io-A, event 2 ends: none" for an empty cell, "Io-A: no events" for NONE.
std::string GridCellAccessibleName(const EventTable& table, int row, int column);
// Row `row` (1..) of the event table as one sentence, what is heard on arriving at the row:
// "Io-A: no events" for a row without events, else the mode and its events as begin to end
// ("Non-Io-A: 03:26 to 04:50, 23:17 to 23:59"); an event with only one of its times says
// which ("Io-B: begins 23:10").
std::string GridRowAccessibleName(const EventTable& table, int row);
// Title of column 1..6 without its blanks: "Event 1 begins", "Event 1 ends", ...
std::string GridColumnAccessibleName(int column);

// What is said after the report button's dialog: canceled, or the report file's name.
std::string ReportResultText(bool canceled, const std::string& reportFile);

}  // namespace velmora
