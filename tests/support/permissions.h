// SPDX-License-Identifier: GPL-3.0-or-later
// Whether taking a file's or folder's permissions away locks this process out of it: not for
// root, and not on Windows, where the permission bits are only a read-only flag.
#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>

namespace velmora::testing {

// Why permissions do not lock this process out ("" when they do).
inline std::string WhyPermissionsDoNotLockOut() {
#ifdef _WIN32
  return "Windows keeps no owner permission bits";
#else
  return ::geteuid() == 0 ? "root reads and writes any file" : "";
#endif
}

}  // namespace velmora::testing
