// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace velmora {

#ifdef _WIN32

namespace {
// A path built from plain char strings would be read in the system's code page on Windows; char8_t
// makes it UTF-8.
std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
}  // namespace

// Windows has no FIFOs on a path and its device names do not pass is_regular_file: the check
// before the open is enough there.
BoundedRead ReadRegularFile(const std::string& path, std::size_t mostBytes) {
  BoundedRead r;
  std::error_code ec;
  const auto status = std::filesystem::status(NativePath(path), ec);
  // A missing path passes this check, so that the failed open below reports it as an error and not
  // as NotRegular.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    r.outcome = BoundedRead::Outcome::NotRegular;
    r.folder = std::filesystem::is_directory(status);
    return r;
  }
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) {
    // The stream gives no dependable error code, so the reason comes from the earlier status:
    // ENOENT when the status failed or nothing is there, otherwise EACCES.
    r.error = ec ? ENOENT : EACCES;
    if (!std::filesystem::exists(status)) r.error = ENOENT;
    return r;
  }
  r.bytes.resize(mostBytes + 1);
  in.read(r.bytes.data(), static_cast<std::streamsize>(mostBytes + 1));
  r.bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A file shorter than the buffer sets eofbit and failbit as a matter of course, so only badbit
  // counts as a read error.
  if (in.bad()) {
    r.error = EIO;
    r.bytes.clear();
    return r;
  }
  // The extra byte decides: with mostBytes 4, a file of 4 bytes is Read and one of 5 is TooLarge.
  if (r.bytes.size() > mostBytes) {
    r.outcome = BoundedRead::Outcome::TooLarge;
    r.bytes.clear();
    return r;
  }
  r.outcome = BoundedRead::Outcome::Read;
  return r;
}

bool ExistsAndIsNotRegular(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(NativePath(path), ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

bool IsRegularDescriptor(int fd) {
  struct _stat64 st {};
  return ::_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (std::filesystem::exists(NativePath(path))) return false;
  std::ofstream out(NativePath(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, and a failure there sets the stream's state, so the
  // test must come after it.
  out.close();
  if (out) return true;
  std::error_code ec;
  std::filesystem::remove(NativePath(path), ec);
  return false;
}

std::FILE* OpenRegularFileToAppend(const std::string& path, std::string& problem) {
  problem.clear();
  if (ExistsAndIsNotRegular(path)) {
    problem = path + " is not a regular file";
    return nullptr;
  }
  std::FILE* f = ::_wfopen(NativePath(path).c_str(), L"ab");
  if (f == nullptr) problem = path + ": " + std::strerror(errno);
  return f;
}

#else

// Opens first and then asks the descriptor, so the type check and the reading concern the same
// file even if the path is replaced in between.
BoundedRead ReadRegularFile(const std::string& path, std::size_t mostBytes) {
  BoundedRead r;
  // Without waiting: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.error = errno;
    return r;
  }
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = errno;
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.outcome = BoundedRead::Outcome::NotRegular;
    r.folder = S_ISDIR(st.st_mode);
    return r;
  }
  // Refuses by the reported size before the buffer is allocated; the check after the loop catches
  // a file that has grown since.
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > mostBytes) {
    r.outcome = BoundedRead::Outcome::TooLarge;
    return r;
  }
  // A regular file: reads block as usual again (a network file system may need the wait).
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The file may grow while it is read: one byte more than allowed tells.
  r.bytes.resize(mostBytes + 1);
  std::size_t got = 0;
  // read may deliver less than was asked, so it repeats until the end of the file (0) or a full
  // buffer, which means too large.
  while (got < r.bytes.size()) {
    const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = errno;
      r.bytes.clear();
      return r;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  r.bytes.resize(got);
  if (got > mostBytes) {
    r.outcome = BoundedRead::Outcome::TooLarge;
    r.bytes.clear();
    return r;
  }
  r.outcome = BoundedRead::Outcome::Read;
  return r;
}

// stat follows symbolic links, so a link to a regular file counts as regular. A path that is
// missing or cannot be examined gives false.
bool ExistsAndIsNotRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsRegularDescriptor(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// O_EXCL makes the open fail when the path exists, so an existing file is neither overwritten nor
// removed by the unlink below. Mode 0600 leaves the new file to its owner alone.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close stands first so that it runs even after a short write; it can also report a write error
  // that was delayed until then.
  const bool ok = ::close(fd) == 0 && done == bytes.size();
  if (!ok) ::unlink(path.c_str());
  return ok;
}

// On success the caller owns the stream and problem is empty; on null, problem says why.
std::FILE* OpenRegularFileToAppend(const std::string& path, std::string& problem) {
  problem.clear();
  // Without waiting: opening a FIFO for writing would wait for a reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A FIFO without a reader refuses a writer that does not wait (ENXIO).
    const int e = errno;
    // The check calls stat, which may change errno, hence the copy taken before it.
    problem = ExistsAndIsNotRegular(path) ? path + " is not a regular file"
                                          : path + ": " + std::strerror(e);
    return nullptr;
  }
  if (!IsRegularDescriptor(fd)) {
    ::close(fd);
    problem = path + " is not a regular file";
    return nullptr;
  }
  // O_NONBLOCK was needed for the open only; writes through the stream should block as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // From here the stream owns the descriptor and fclose closes it; only when fdopen fails must it
  // be closed by hand.
  std::FILE* f = ::fdopen(fd, "ab");
  if (f == nullptr) {
    problem = path + ": " + std::strerror(errno);
    ::close(fd);
  }
  return f;
}

#endif

}  // namespace velmora
