// SPDX-License-Identifier: GPL-3.0-or-later
// The report settings: the program-wide values that the report options dialog and the
// console's report command set, and that the daily prediction and the report read.
#pragma once

#include "ephemeris/datetime.h"

namespace velmora {

struct ReportSettings {
  DateTime ReportStartDate;        // first day of the report, whole day, inclusive
  DateTime ReportEndDate;          // last day of the report, whole day, inclusive
  float ReportMinDuration = 0.0f;  // minutes; shorter events are removed during a report, 0 = none
  bool ReportIoOnly = false;       // keep only rows whose text contains "Io"
  bool ReportNoNONE = false;       // leave out rows that contain "NONE"
  bool ReportHeader = false;       // write the header block (report button only)
  bool ReportIncludeHA = false;    // an hour-angle line under each event row
};

}  // namespace velmora
