// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>

#include "errors/error_text.h"
#include "platform/regular_file.h"
#include "platform/temp_files.h"

namespace velmora {
namespace {

// ---------------------------------------------------------------- the system's file calls

#ifdef _WIN32
// Paths are UTF-8 texts; Windows takes them as wide characters.
std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
long ProcessId() { return static_cast<long>(::_getpid()); }
bool WritableFolder(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(NativePath(folder), ec) &&
         ::_waccess(NativePath(folder).c_str(), 2) == 0;
}
// Both name the same folder.
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(NativePath(a), NativePath(b), ec) && !ec;
}
// Binary: the report's own CR LF line ends pass unchanged.
int OpenNew(const std::string& path) {
  constexpr int kFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;
  return ::_wopen(NativePath(path).c_str(), kFlags, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, size_t n) {
  constexpr size_t kMostPerCall = 1u << 30;
  return ::_write(fd, data, static_cast<unsigned>(n < kMostPerCall ? n : kMostPerCall));
}
int CloseFile(int fd) { return ::_close(fd); }
void FlushToDisk(const std::string& path) {
  const int fd = ::_wopen(NativePath(path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0) {
    ::_commit(fd);
    ::_close(fd);
  }
}
// Renames `from` to `to`, replacing it; 0 or an errno value.
int RenameOver(const std::string& from, const std::string& to) {
  if (::MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}
#else
long ProcessId() { return static_cast<long>(::getpid()); }
bool WritableFolder(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}
// Both name the same folder: the same device and file number.
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}
int OpenNew(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}
long WriteSome(int fd, const char* data, size_t n) { return ::write(fd, data, n); }
int CloseFile(int fd) { return ::close(fd); }
void FlushToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
// Renames `from` to `to`, replacing it; 0 or an errno value.
int RenameOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
#endif

// Where the extension of the last path component begins (its size when it has none).
size_t ExtensionAt(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot in a folder name or at the very start of the file name does not begin an extension:
  // "out.d/REPORT" has its dot at 3 and its name at 6, so the size, 12, is returned.
  if (dot == std::string::npos || dot <= start) return path.size();
  return dot;
}

}  // namespace

std::string TaggedName(const std::string& path, const std::string& tag) {
  const size_t ext = ExtensionAt(path);
  return path.substr(0, ext) + "." + tag + path.substr(ext);
}

std::string UniqueSiblingName(const std::string& path, const std::string& tag) {
  static std::mt19937_64 generator{std::random_device{}() ^
                                   (static_cast<std::uint64_t>(ProcessId()) << 32)};
  char unique[48];
  std::snprintf(unique, sizeof unique, "%ld-%08llx", ProcessId(),
                static_cast<unsigned long long>(generator() & 0xffffffffULL));
  return TaggedName(path, tag + "." + unique);
}

int ReplaceFile(const std::string& from, const std::string& to) {
  FlushToDisk(from);
  const int e = RenameOver(from, to);
  return e == 0 ? 0 : ErrorNumberFromErrno(e);
}

std::string ChooseReportFolder(const std::string& programFolder, const std::string& startupFolder) {
  if (!programFolder.empty() && WritableFolder(programFolder)) return programFolder;
  return startupFolder;
}

std::string ChooseReportFolder(const std::string& executableFolder, const std::string& dataFolder,
                               const std::string& startupFolder) {
  const bool same = !executableFolder.empty() && !dataFolder.empty() &&
                    SameFolder(executableFolder, dataFolder);
  return same ? ChooseReportFolder(dataFolder, startupFolder) : startupFolder;
}

// ---------------------------------------------------------------- file output

std::string PartialName(const std::string& path) { return TaggedName(path, "partial"); }

FileReportOutput::~FileReportOutput() {
  if (fd_ >= 0) CloseFile(fd_);
}

int FileReportOutput::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  final_ = path;
  temporary_.clear();
  problem_.clear();
  // A FIFO, a device or a folder of the report's name is never written (a FIFO without a
  // reader would hold the report forever; a rename over it would replace it).
  if (ExistsAndIsNotRegular(path)) {
    problem_ = path + " is not a regular file.";
    return err::kPathFileAccess;
  }
  // What a killed run of a process that is gone left beside it.
  RemoveStaleSiblings(path, "partial");
  temporary_ = UniqueSiblingName(path, "partial");
  fd_ = OpenNew(temporary_);
  if (fd_ < 0) {
    const int e = errno;
    temporary_.clear();
    // A missing folder on the way: "Path Not Found".
    return e == ENOENT ? err::kPathNotFound : ErrorNumberFromErrno(e);
  }
  guard_ = std::make_unique<TempFileGuard>(temporary_);
  return 0;
}

int FileReportOutput::Commit() {
  if (temporary_.empty()) return 0;
  const int r = ReplaceFile(temporary_, final_);
  if (r == 0) {
    temporary_.clear();
    guard_.reset();
  }
  return r;
}

std::string FileReportOutput::KeepPartial() {
  if (temporary_.empty()) return {};
  const std::string partial = PartialName(final_);
  // Kept on purpose from here on, whatever ends the process.
  guard_.reset();
  if (RenameOver(temporary_, partial) != 0) return temporary_;
  temporary_.clear();
  return partial;
}

int FileReportOutput::WriteLine(const std::string& text) {
  if (fd_ < 0) return err::kBadFileNameOrNumber;
  const std::string data = text + kCRLF;
  size_t done = 0;
  while (done < data.size()) {
    const long n = WriteSome(fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    if (n == 0) return err::kDiskFull;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int FileReportOutput::Close() {
  if (fd_ < 0) return 0;
  const int r = CloseFile(fd_);
  fd_ = -1;
  return r == 0 ? 0 : ErrorNumberFromErrno(errno);
}

}  // namespace velmora
