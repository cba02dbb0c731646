// SPDX-License-Identifier: GPL-3.0-or-later
// A mode file read as the consoles read it at start-up: the status it gives shown in the
// message boxes given (a recording one in the tests), the run-time error number returned.
#pragma once

#include <string>

#include "platform/message_box.h"
#include "prediction/modes.h"

namespace velmora {

inline int LoadModeFileShown(const std::string& fileName, ModeTable& table, MessageBoxes& boxes) {
  const Status status = LoadModeFile(fileName, table);
  ShowStatus(boxes, status);
  return status.errorNumber;
}

}  // namespace velmora
