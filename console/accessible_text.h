// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given for the console's controls: each value label and clock box is
// named by what it is and its value ("Sun elevation -56.3 degrees", "Jupiter rise 03:08",
// "Seconds 07"), so that a listener can tell the Sun's values from Jupiter's without the
// description. The visible captions stay as they are; these names are built from them.
#pragma once

#include <string>

namespace velmora {

// The accessible name of the label or box `control` (its control name: "LBLSunAlt", "txtS",
// "LBLOB", ...) showing `caption`. A caption without a value yet (empty, or only its tag such
// as "SUN ALT:") gives the bare name ("Sun elevation"). Unknown controls give the caption.
std::string ConsoleAccessibleName(const std::string& control, const std::string& caption);

// True for the controls whose value changes with the clock (boxes, sky values): a screen
// reader must not be told of each change while one of them has the focus.
bool TicksWithTheClock(const std::string& control);

}  // namespace velmora
