// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says while the mode table holds no usable modes: the mode file could not be
// read, so there is no prediction at all (which is not the same as "no storm predicted").
#pragma once

#include <string>

#include "prediction/modes.h"

namespace velmora {

// "No modes loaded: the mode file has an error at line 3." for a problem on one line of the
// file, "No modes loaded: the mode file could not be read." for one that is not a line's (a
// missing or unreadable file, ProblemLine 0).
std::string NoModesLoadedText(const ModeTable& table);

}  // namespace velmora
