#include "platform/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "errors/error_text.h"

namespace velmora {

std::string ChooseReportFolder(const std::string& programFolder, const std::string& startupFolder) {
  struct stat st {};
  if (!programFolder.empty() && ::stat(programFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      ::access(programFolder.c_str(), W_OK | X_OK) == 0) {
    return programFolder;
  }
  return startupFolder;
}

std::string ChooseReportFolder(const std::string& executableFolder, const std::string& dataFolder,
                               const std::string& startupFolder) {
  struct stat a {}, b {};
  const bool same = !executableFolder.empty() && !dataFolder.empty() &&
                    ::stat(executableFolder.c_str(), &a) == 0 && ::stat(dataFolder.c_str(), &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  return same ? ChooseReportFolder(dataFolder, startupFolder) : startupFolder;
}

// ---------------------------------------------------------------- file output

FileReportOutput::~FileReportOutput() {
  if (fd_ >= 0) ::close(fd_);
}

int FileReportOutput::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int e = errno;
    // A missing folder on the way: "Path Not Found".
    return e == ENOENT ? err::kPathNotFound : ErrorNumberFromErrno(e);
  }
  return 0;
}

int FileReportOutput::WriteLine(const std::string& text) {
  if (fd_ < 0) return err::kBadFileNameOrNumber;
  const std::string data = text + kCRLF;
  size_t done = 0;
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
  fd_ = -1;
  return r == 0 ? 0 : ErrorNumberFromErrno(errno);
}

}  // namespace velmora
