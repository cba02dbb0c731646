// JSON text of the command line's output.
#pragma once

#include <string>

namespace velmora::app {

// A JSON string literal; bytes that are not UTF-8 (a mode file in a single-byte code page)
// are escaped one by one as \u00XX (taken as Latin-1).
std::string JsonString(const std::string& s);
// A number with full precision (17 significant digits).
std::string JsonNumber(double v);

}  // namespace velmora::app
