// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/error_text.h"

#include <cerrno>

namespace velmora {

// Turns run-time error numbers into the texts shown to the user, and C library errno values into
// those numbers. The two functions chain: ENOENT becomes 53, whose text is "File Not Found".
// Neither keeps any state, and both answer for every input, with a numbered text or the device
// error as the fallback.
std::string ErrorText(int n) {
  struct Entry {
    int number;
    const char* text;
  };
  static constexpr Entry kTable[] = {
      {6, "OverFlow"},
      {7, "Out of Memory"},
      {11, "Division by Zero"},
      {14, "Out of String Space"},
      {28, "Out of Stack Space"},
      {48, "Error Loading DLL"},
      {52, "Bad File Name or Number"},
      {53, "File Not Found"},
      {54, "Bad File Mode"},
      {55, "File Already Open"},
      {57, "Device I/O Error"},
      {58, "File Already Exists"},
      {59, "Bad Record Length"},
      {61, "Disk Full"},
      {62, "Input Past End of File"},
      {63, "Bad Record Number"},
      {64, "Bad File Name"},
      {67, "Too Many Files"},
      {68, "Device Unavailable"},
      {70, "Permission Denied"},
      {71, "Disk Not Ready"},
      {74, "Can't Rename with Different Drive"},
      {75, "Path File Access Error"},
      {76, "Path Not Found"},
      {380,
       "If this error occurs when accessing\r"
       "a Comm Port, a bad Comm paramter\r"
       "should be suspected."},
      {453, "Specified DLL Function Can't Be Found"},
      {482, "Printer Error"},
  };
  // A plain search from the top. A number not listed falls through: 5 gives "Error # 5" and -3
  // gives "Error #-3".
  for (const Entry& e : kTable) {
    if (e.number == n) return e.text;
  }
  // Fallback in number-to-text form: a blank before a number that is not negative.
  return "Error #" + std::string(n >= 0 ? " " : "") + std::to_string(n);
}

// Several causes share one number, so the mapping can't be reversed: EACCES, EPERM and EROFS all
// become 70.
int ErrorNumberFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::kPermissionDenied;
    case ENOSPC:
#ifdef EDQUOT  // a quota is full (not a Windows error number)
    case EDQUOT:
#endif
      return err::kDiskFull;
    case EISDIR:
      return err::kPathFileAccess;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case ENAMETOOLONG:
      return err::kBadFileName;
    case ENOMEM:
      return err::kOutOfMemory;
    case EFBIG:
    case EOVERFLOW:
      return err::kOverflow;
    // Zero lands here too and becomes 57, so call this only after a failure.
    default:
      return err::kDeviceIO;
  }
}

}  // namespace velmora
