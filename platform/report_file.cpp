#include "platform/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>

#include "errors/error_text.h"

namespace velmora {

namespace {

#ifdef _WIN32
// Paths are UTF-8 texts; Windows takes them as wide characters.
std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
bool WritableFolder(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(NativePath(folder), ec) &&
         ::_waccess(NativePath(folder).c_str(), 2) == 0;
}
// Binary: the report's own CR LF line ends pass unchanged.
int OpenForWriting(const std::string& path) {
  constexpr int kFlags = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT;
  return ::_wopen(NativePath(path).c_str(), kFlags, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, size_t n) {
  constexpr size_t kMostPerCall = 1u << 30;
  return ::_write(fd, data, static_cast<unsigned>(n < kMostPerCall ? n : kMostPerCall));
}
int CloseFile(int fd) { return ::_close(fd); }
#else
bool WritableFolder(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}
int OpenForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}
long WriteSome(int fd, const char* data, size_t n) { return ::write(fd, data, n); }
int CloseFile(int fd) { return ::close(fd); }
#endif

// Both name the same folder (the same device and file number where the system has them).
bool SameFolder(const std::string& a, const std::string& b) {
#ifdef _WIN32
  std::error_code ec;
  return std::filesystem::equivalent(NativePath(a), NativePath(b), ec) && !ec;
#else
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
#endif
}

}  // namespace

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

FileReportOutput::~FileReportOutput() {
  if (fd_ >= 0) CloseFile(fd_);
}

int FileReportOutput::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = OpenForWriting(path);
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
