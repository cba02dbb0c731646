// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text of the command line's output.
#pragma once

#include <string>

namespace velmora::app {

// A JSON string literal; bytes that are not UTF-8 (a mode file in a single-byte code page)
// are escaped one by one as \u00XX (taken as Latin-1).
std::string JsonString(const std::string& s);
// A number with full precision (17 significant digits); null when it is not finite.
std::string JsonNumber(double v);
// A single-precision number in its shortest form that reads back as the same float
// (281.36, not the widened 281.3599853515625); null when it is not finite.
std::string JsonSingle(float v);

}  // namespace velmora::app
