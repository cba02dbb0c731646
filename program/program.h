// SPDX-License-Identifier: GPL-3.0-or-later
// The program object: the session both windows share (session/session.h) and the console's
// model, from start-up to the end of the program. One is created in main (tests create their
// own) and passed by reference; nothing is global. The prediction screen is made beside it
// and reaches the console only through the interpreter's ports (session/interpreter.h).
#pragma once

#include <string>

#include "console/console_model.h"
#include "session/session.h"

namespace velmora {

class Program {
 public:
  Program(ProgramPlatform platform, ProgramVersion version, std::string programFolder);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // What both windows share.
  Session session;
  // The main window.
  ConsoleModel console;
};

}  // namespace velmora
