// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time error numbers and their texts for the user.
#pragma once

#include <string>

namespace velmora {

// Error numbers the program's own file and memory failures are mapped onto.
namespace err {
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIO = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

std::string ErrorText(int n);

// Maps a C library errno value onto the error numbers above (kDeviceIO when unknown).
int ErrorNumberFromErrno(int e);

}  // namespace velmora
