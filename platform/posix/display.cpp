// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/display.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace velmora {
namespace {

// The first X server port; display N listens on this plus N.
constexpr int kXTcpPortBase = 6000;

// An unset variable and an empty one look the same to the callers, which test only for empty.
std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// Connects a local stream socket; `abstract`: the name is in Linux's abstract namespace.
bool ConnectLocal(const std::string& path, bool abstract) {
  // Zeroing the whole address supplies both the leading null byte that marks an abstract name and
  // the null that ends a path.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // With >= there is always one byte left over for that null; a longer name is refused rather than
  // cut short.
  if (path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The length of an abstract name is significant and counts no ending null, while a path counts
  // its own. For "/tmp/.X11-unix/X0" (17 bytes) both kinds come to 18 bytes after the start of
  // sun_path.
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  // The connection is only a probe: it is closed at once and nothing is sent.
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return connected;
}

bool ConnectTcp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  // A host may resolve to several addresses, for instance IPv6 and IPv4; the first that accepts
  // ends the loop.
  for (addrinfo* a = found; a != nullptr && !connected; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return connected;
}

bool WaylandReachable() {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  // An absolute path is used as it stands. A plain name lies in the runtime directory: "wayland-0"
  // with "/run/user/1000" gives "/run/user/1000/wayland-0".
  if (name[0] != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    name = runtime + "/" + name;
  }
  return ConnectLocal(name, false);
}

std::vector<std::string> PlatformNames(const std::string& text) {
  // "xcb", "wayland;xcb", "offscreen:fontengine=freetype": names separated by ';', each
  // perhaps followed by its options after ':'.
  std::vector<std::string> names;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    // Without a ':' find returns npos and the whole item is kept.
    item = item.substr(0, item.find(':'));
    if (!item.empty()) names.push_back(item);
  }
  return names;
}

}  // namespace

bool XDisplayReachable(const std::string& display) {
  // The last colon is the one that counts, so a host that contains colons stays whole.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  const std::string rest = display.substr(colon + 1);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  // Counting stops at the first non-digit, which drops the screen: "localhost:10.0" gives 10 and
  // port 6010. Four digits at most keep the port at 15999 or below.
  if (digits == 0 || digits > 4) return false;
  const std::string number = rest.substr(0, digits);
  if (host.empty() || host == "unix") {
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    return ConnectLocal(socketPath, true) || ConnectLocal(socketPath, false);
  }
  // Here the whole text, colon and number included, is the path of the socket.
  if (host[0] == '/') return ConnectLocal(display, false);
  return ConnectTcp(host, kXTcpPortBase + std::atoi(number.c_str()));
}

bool WindowSystemReachable(const WindowSystemChoice& choice) {
  // An argument wins over the environment variable, for the platform and for the display alike.
  const std::string platform = !choice.platformArgument.empty() ? choice.platformArgument
                                                                 : Environment("QT_QPA_PLATFORM");
  const std::string display =
      !choice.displayArgument.empty() ? choice.displayArgument : Environment("DISPLAY");
  std::vector<std::string> names = PlatformNames(platform);
  if (names.empty()) names = {"wayland", "xcb"};
  // One reachable entry is enough. With "wayland;xcb" and only an X server running, the first name
  // fails and the second returns true.
  for (const std::string& name : names) {
    if (name == "xcb") {
      if (!display.empty() && XDisplayReachable(display)) return true;
    } else if (name.rfind("wayland", 0) == 0) {
      if (WaylandReachable()) return true;
    } else {
      // offscreen, minimal, vnc, linuxfb, eglfs: no display server to look for.
      return true;
    }
  }
  return false;
}

}  // namespace velmora
