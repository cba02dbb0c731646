// Where the running program's executable is.
#pragma once

#include <string>

namespace velmora {

// The executable's full path (UTF-8), or "" when the system does not tell.
std::string ExecutablePath();

}  // namespace velmora
