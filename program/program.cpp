// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program.h"

#include <utility>

namespace velmora {

// Builds the session, then the console model from it, so session must stay declared before
// console.
Program::Program(ProgramPlatform platform, ProgramVersion version, std::string programFolder)
    : session(std::move(platform), version, std::move(programFolder)), console(session) {}

}  // namespace velmora
