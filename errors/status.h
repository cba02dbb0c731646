// SPDX-License-Identifier: GPL-3.0-or-later
// How the computing libraries tell that something failed: what went wrong (the code), the
// user's message word for word as the program shows, says or prints it, and the file and the
// field concerned. The libraries return it and show nothing; the windows show it in a box, the
// terminal says it, the command line prints it and chooses its exit code.
#pragma once

#include <string>

namespace velmora {

enum class StatusCode {
  Ok,
  ModeFileNotRead,  // the mode file is missing, unreadable, not a regular file or too large
  ModeFileInvalid,  // the mode file was read but holds no mode, ends early or has a bad field
  DateBefore1900,   // a day before 1900 was to be predicted
  DateNotValid,     // a day that is not a calendar date (no box ever lets one through)
  ReportCanceled,   // the user stopped a report; the part written is kept
  ReportNotSaved,   // the report file could not be created, written or kept, or a day could not
                    // be predicted; the message is the cause ("Permission Denied"), which the
                    // report's spoken sentence and the command line's line both carry
  ReportNotStarted, // a report was already running; nothing is told
};

struct Status {
  StatusCode code = StatusCode::Ok;
  // The run-time error number (errors/error_text.h) behind the failure; 0 when there is none.
  int errorNumber = 0;
  // What the user is told, exactly (line breaks as CR LF); empty when Ok or nothing is told.
  std::string message;
  // The file concerned (empty when none) and, in it, the field: its line (1-based, 0 when the
  // failure is not one line's) and its name ("CML III high").
  std::string file;
  int line = 0;
  std::string field;

  bool Ok() const { return code == StatusCode::Ok; }
  explicit operator bool() const { return Ok(); }
};

}  // namespace velmora
