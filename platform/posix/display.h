// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window system the Qt program would use can be reached, asked before the window
// starts: a program started without one (a shell over SSH, a service) then says so and ends
// instead of being stopped by the toolkit.
#pragma once

#include <string>

namespace velmora {

// Where the window system is named: the -platform and -display arguments given to the
// program (empty when not given) and the environment (QT_QPA_PLATFORM, DISPLAY,
// WAYLAND_DISPLAY, XDG_RUNTIME_DIR).
struct WindowSystemChoice {
  std::string platformArgument;
  std::string displayArgument;
};

// True when a window system is there: a platform without a display server (offscreen,
// minimal, vnc, ...) was chosen; or an X server answers on the display named by -display or
// DISPLAY; or a Wayland compositor on WAYLAND_DISPLAY. X is tried for the platform xcb, Wayland
// for wayland, both when none is named.
bool WindowSystemReachable(const WindowSystemChoice& choice);

// The X server's socket for a DISPLAY text (":0", ":1.0", "unix:2", "localhost:10.0") answers
// a connection.
bool XDisplayReachable(const std::string& display);

}  // namespace velmora
