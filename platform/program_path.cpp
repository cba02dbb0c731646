/*
 * Asks the system for the running program's file, through GetModuleFileNameW on Windows and the
 * /proc/self/exe link elsewhere; a failure gives an empty string.
 */
#include "platform/program_path.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <filesystem>
#include <vector>

namespace velmora {

std::string ExecutablePath() {
#ifdef _WIN32
  // The buffer grows until the whole name fits.
  for (DWORD size = MAX_PATH; size <= 32768 * 2; size *= 2) {
    std::vector<wchar_t> name(size);
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), size);
    if (n == 0) return "";
    // A name cut short returns n equal to size, so only a smaller n is complete. The sizes tried
    // are 260, 520 and so on up to 33280.
    if (n < size) {
      const std::u8string utf8 = std::filesystem::path(std::wstring(name.data(), n)).u8string();
      return std::string(utf8.begin(), utf8.end());
    }
  }
  return "";
#else
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
#endif
}

}  // namespace velmora
