/*
 * Writes a report so that its name changes hands in one step, and picks the folder it goes to.
 * Create opens a temporary sibling, WriteLine appends through fd_, Close ends the writing, and
 * then either Commit or KeepPartial renames the file. Those two look only at temporary_, which is
 * empty when there is nothing to rename, and they do not close the descriptor, so Close comes
 * first.
 */
#include "platform/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "errors/error_text.h"

namespace velmora {
namespace {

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
                                   (static_cast<std::uint64_t>(::getpid()) << 32)};
  char unique[48];
  std::snprintf(unique, sizeof unique, "%ld-%08llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(generator() & 0xffffffffULL));
  return TaggedName(path, tag + "." + unique);
}

int ReplaceFile(const std::string& from, const std::string& to) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  // Only the rename decides the result; the flush goes first because the rename makes the data
  // visible under the final name.
  if (::rename(from.c_str(), to.c_str()) != 0) return ErrorNumberFromErrno(errno);
  return 0;
}

std::string ChooseReportFolder(const std::string& programFolder, const std::string& startupFolder) {
  struct stat st {};
  // Creating a file in a folder needs both write and search permission on it.
  if (!programFolder.empty() && ::stat(programFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      ::access(programFolder.c_str(), W_OK | X_OK) == 0) {
    return programFolder;
  }
  return startupFolder;
}

std::string ChooseReportFolder(const std::string& executableFolder, const std::string& dataFolder,
                               const std::string& startupFolder) {
  struct stat a {}, b {};
  // Device and inode are compared instead of the path texts, so two spellings of one folder, or a
  // symbolic link to it, count as the same.
  const bool same = !executableFolder.empty() && !dataFolder.empty() &&
                    ::stat(executableFolder.c_str(), &a) == 0 && ::stat(dataFolder.c_str(), &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  return same ? ChooseReportFolder(dataFolder, startupFolder) : startupFolder;
}

// ---------------------------------------------------------------- file output

std::string PartialName(const std::string& path) { return TaggedName(path, "partial"); }

FileReportOutput::~FileReportOutput() {
  if (fd_ >= 0) ::close(fd_);
}

int FileReportOutput::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  final_ = path;
  temporary_.clear();
  struct stat st {};
  const bool direct = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (direct) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    temporary_ = UniqueSiblingName(path, "partial");
    // O_EXCL makes the open fail if the name is already taken, so another file is never written
    // into.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd_ < 0) {
    // Saved first, because later calls may change errno. Clearing temporary_ then keeps Commit and
    // KeepPartial from renaming a file that was not created.
    const int e = errno;
    temporary_.clear();
    // A missing folder on the way: "Path Not Found".
    return e == ENOENT ? err::kPathNotFound : ErrorNumberFromErrno(e);
  }
  return 0;
}

int FileReportOutput::Commit() {
  if (temporary_.empty()) return 0;
  const int r = ReplaceFile(temporary_, final_);
  // After a failed rename temporary_ stays set, so KeepPartial can still keep the text.
  if (r == 0) temporary_.clear();
  return r;
}

std::string FileReportOutput::KeepPartial() {
  if (temporary_.empty()) return {};
  const std::string partial = PartialName(final_);
  if (::rename(temporary_.c_str(), partial.c_str()) != 0) return temporary_;
  temporary_.clear();
  return partial;
}

int FileReportOutput::WriteLine(const std::string& text) {
  if (fd_ < 0) return err::kBadFileNameOrNumber;
  const std::string data = text + kCRLF;
  size_t done = 0;
  // A write may take only part of the data: if 10 of 30 bytes go out, the next call starts at byte
  // 10.
  while (done < data.size()) {
    const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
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
  const int r = ::close(fd_);
  // Reset even when close fails, so neither a second Close nor the destructor closes a number that
  // may since belong to another file.
  fd_ = -1;
  return r == 0 ? 0 : ErrorNumberFromErrno(errno);
}

}  // namespace velmora
