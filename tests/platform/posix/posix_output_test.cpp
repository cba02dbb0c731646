// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output that keeps the reason a write failed, and the window system's reachability.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/posix/display.h"
#include "platform/posix/standard_output.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text of `lines` numbered lines: large enough to pass through the buffer many times.
std::string Lines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " of the output\n";
  return text;
}

TEST(DescriptorOutput, EverythingWrittenArrivesInOrder) {
  velmora::testing::TempFolder dir;
  const std::string path = dir.File("out.txt");
  const std::string small = Lines(3), large = Lines(5000);
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    DescriptorWriter writer(fileno(file));
    {
      DescriptorStreamBuffer buffer(writer);
      std::ostream out(&buffer);
      // Small pieces through the buffer, one piece larger than the buffer straight through.
      out << small;
      out.write(large.data(), static_cast<std::streamsize>(large.size()));
      for (char c : small) out.put(c);
      out.flush();
      EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(writer.FirstError(), 0);
    EXPECT_EQ(writer.FirstErrorText(), "");
    std::fclose(file);
  }
  EXPECT_EQ(ReadAll(path), small + large + small);
}

TEST(DescriptorOutput, CStreamWritesThroughTheWriter) {
  velmora::testing::TempFolder dir;
  const std::string path = dir.File("out.txt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  DescriptorWriter writer(fileno(file));
  std::FILE* stream = OpenWriterStream(writer);
  ASSERT_NE(stream, nullptr);
  std::fputs("> ", stream);
  std::fputs("Jupiter rise 03:08\n", stream);
  std::fclose(stream);
  std::fclose(file);
  EXPECT_EQ(ReadAll(path), "> Jupiter rise 03:08\n");
}

// Where the bytes cannot go: the reason of the first failure is kept, for both streams.
TEST(DescriptorOutput, AFullDeviceAndAClosedPipeGiveTheirReason) {
  std::signal(SIGPIPE, SIG_IGN);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0) << "no /dev/full";
  const struct Row {
    int fd;
    const char* reason;
  } rows[] = {{full, "No space left on device"}, {pipeEnds[1], "Broken pipe"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reason);
    DescriptorWriter writer(r.fd);
    {
      DescriptorStreamBuffer buffer(writer);
      std::ostream out(&buffer);
      out << "velmora\n";
      out.flush();
      EXPECT_FALSE(out.good());
    }
    EXPECT_EQ(writer.FirstErrorText(), r.reason);
    // Nothing more is tried after the first failure.
    EXPECT_FALSE(writer.Write("x", 1));

    DescriptorWriter cWriter(r.fd);
    std::FILE* stream = OpenWriterStream(cWriter);
    ASSERT_NE(stream, nullptr);
    // Line buffered: the line's end sends it.
    std::fputs("Possible Activity: Io-B\n", stream);
    EXPECT_TRUE(std::ferror(stream));
    std::fclose(stream);
    EXPECT_EQ(cWriter.FirstErrorText(), r.reason);
  }
  ::close(full);
  ::close(pipeEnds[1]);
}

// A listening local socket under an X server's name in the abstract namespace (as Xvfb and
// Xorg make it), or a TCP port of the X range, while the object lives.
class FakeXServer {
 public:
  // Tries display numbers from `first` until one is free.
  explicit FakeXServer(bool tcp, int first) {
    for (int n = first; n < first + 200 && fd_ < 0; ++n) {
      const int fd = ::socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return;
      bool bound = false;
      if (tcp) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(6000 + n));
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      } else {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        std::memcpy(a.sun_path + 1, name.data(), name.size());
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a),
                       static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
      }
      if (bound && ::listen(fd, 4) == 0) {
        fd_ = fd;
        number_ = n;
      } else {
        ::close(fd);
      }
    }
  }
  ~FakeXServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  FakeXServer(const FakeXServer&) = delete;
  FakeXServer& operator=(const FakeXServer&) = delete;
  int Number() const { return number_; }

 private:
  int fd_ = -1;
  int number_ = -1;
};

TEST(WindowSystem, AnXServerIsFoundByItsDisplayName) {
  const FakeXServer local(false, 7300);
  const FakeXServer tcp(true, 7300);
  ASSERT_GE(local.Number(), 0);
  ASSERT_GE(tcp.Number(), 0);
  const std::string n = std::to_string(local.Number()), t = std::to_string(tcp.Number());
  // The number one past the listening one has nothing behind it (or is another test's).
  const std::string none = std::to_string(local.Number() + 1000);
  const struct Row {
    std::string display;
    bool reachable;
  } rows[] = {
      {":" + n, true},
      {":" + n + ".0", true},
      {"unix:" + n, true},
      {"localhost:" + t, true},
      {"localhost:" + t + ".0", true},
      {":" + none, false},
      {"", false},
      {"garbage", false},
      {":", false},
      {":abc", false},
      {":99999999", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(XDisplayReachable(r.display), r.reachable) << "DISPLAY=" << r.display;
  }
}

TEST(WindowSystem, PlatformsWithoutADisplayServerNeedNone) {
  const FakeXServer local(false, 7500);
  ASSERT_GE(local.Number(), 0);
  const std::string there = ":" + std::to_string(local.Number());
  const std::string gone = ":" + std::to_string(local.Number() + 1000);
  const struct Row {
    WindowSystemChoice choice;
    bool reachable;
  } rows[] = {
      {{"offscreen", gone}, true},
      {{"minimal", gone}, true},
      {{"vnc:size=800x600", gone}, true},
      {{"xcb", there}, true},
      {{"xcb", gone}, false},
      {{"xcb:nograb", there}, true},
      // A list: each tried in turn.
      {{"wayland;xcb", there}, true},
      {{"xcb;offscreen", gone}, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(WindowSystemReachable(r.choice), r.reachable)
        << "-platform " << r.choice.platformArgument << " -display " << r.choice.displayArgument;
  }
}

}  // namespace
}  // namespace velmora
