// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_path.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace velmora {

// Finds the running executable and works out which folder reports go to. ReportFolderOf expands
// "~" or puts a relative setting under the start folder; for an empty setting it asks
// DefaultReportFolder, which reads the desktop's user-dirs text through
// DocumentsFolderFromUserDirs and falls back to the home folder. FolderForUser goes the other way
// and shortens a path for display. The lookups answer with an empty string when they find nothing.
std::string ExecutablePath() {
#ifdef _WIN32
  // The buffer grows until the whole name fits.
  for (DWORD size = MAX_PATH; size <= 32768 * 2; size *= 2) {
    std::vector<wchar_t> name(size);
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), size);
    if (n == 0) return "";
    // A name that does not fit is cut and n equals size, so the next round doubles the buffer:
    // 260, 520 and so on up to 33280.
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

std::string HomeFolder() {
#ifdef _WIN32
  const char* home = std::getenv("USERPROFILE");
#else
  const char* home = std::getenv("HOME");
#endif
  return home != nullptr ? std::string(home) : std::string();
}

namespace {

// Stops at one character, so "/" stays "/" while "/home/ann//" becomes "/home/ann".
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

bool IsFolder(const std::string& folder) {
  // With an error code, a folder that cannot be examined counts as none instead of throwing.
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

}  // namespace

// Trims each line, matches the key and strips one pair of quotes. The value is judged only after
// the last line, so a later empty assignment cancels an earlier one. With home "/home/ann",
// "$HOME/Papers/" gives "/home/ann/Papers".
std::string DocumentsFolderFromUserDirs(std::string_view userDirs, const std::string& home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  std::string found;
  size_t pos = 0;
  while (pos < userDirs.size()) {
    size_t end = userDirs.find('\n', pos);
    if (end == std::string_view::npos) end = userDirs.size();
    std::string_view line = userDirs.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    std::string_view value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // The last assignment holds, as in the shell the file is written for.
    found.assign(value);
  }
  if (found.empty()) return {};
  constexpr std::string_view kHome = "$HOME";
  if (found.compare(0, kHome.size(), kHome) == 0) {
    if (home.empty()) return {};
    found = home + found.substr(kHome.size());
  } else if (found.front() != '/') {
    return {};  // the file's own rule: an absolute path or one under $HOME
  }
  found = WithoutTrailingSlash(found);
  // Compared without trailing slashes, so "$HOME/" also counts as the home folder itself.
  if (found == WithoutTrailingSlash(home)) return {};
  return found;
}

std::string DefaultReportFolder() {
  const std::string home = HomeFolder();
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the base-directory rules ask.
  const std::string config = configHome != nullptr && configHome[0] == '/'
                                 ? std::string(configHome)
                                 : (home.empty() ? std::string() : home + "/.config");
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      const std::string documents = DocumentsFolderFromUserDirs(text.str(), home);
      // An empty answer fails this test too, so both "none named" and "named but missing" go on to
      // the home folder.
      if (IsFolder(documents)) return documents;
    }
  }
  if (IsFolder(home)) return WithoutTrailingSlash(home);
  return {};
}

std::string ReportFolderOf(const std::string& setting, const std::string& startupFolder) {
  if (setting.empty()) {
    const std::string folder = DefaultReportFolder();
    return folder.empty() ? startupFolder : folder;
  }
  std::string folder = setting;
  if (folder == "~" || folder.rfind("~/", 0) == 0) {
    const std::string home = HomeFolder();
    // substr(1) drops the "~" and keeps the slash: "~/reports" becomes "/home/ann/reports".
    // Without a home the "~" stays and is handled as a relative name.
    if (!home.empty()) folder = WithoutTrailingSlash(home) + folder.substr(1);
  }
  // A folder that starts at a root ("/srv/reports", on Windows also "\\reports" or "C:\\x") is
  // taken as it is; any other is one under the start folder, written with "/".
  const std::filesystem::path path(folder);
  if (!path.has_root_directory() && !path.has_root_name() && !startupFolder.empty()) {
    // Under "/srv/app", "logs/../out" becomes "/srv/app/out".
    return (std::filesystem::path(startupFolder) / path).lexically_normal().generic_string();
  }
  return folder;
}

std::string FolderForUser(const std::string& folder, const std::string& home) {
  const std::string h = WithoutTrailingSlash(home);
  const std::string f = WithoutTrailingSlash(folder);
  if (h.empty() || h == "/") return folder;
  if (f == h) return "~";
  // The slash test keeps "/home/annex" from being shortened when the home is "/home/ann".
  if (f.size() > h.size() && f.compare(0, h.size(), h) == 0 && f[h.size()] == '/') {
    return "~" + f.substr(h.size());
  }
  return folder;
}

}  // namespace velmora
