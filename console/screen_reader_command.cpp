// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_reader_command.h"

#include "platform/screen_reader_voice.h"
#include "platform/settings_store.h"
#include "session/session.h"

namespace velmora {

// The new state is the opposite of what the route reports now, not of the stored setting. Without
// a route it returns early, so nothing is switched or stored.
std::string ToggleScreenReaderReplies(Session& session) {
  ScreenReaderRoute* route = session.ReaderRoute;
  if (route == nullptr) return kNoReaderRouteText;
  const bool on = !route->ThroughScreenReader();
  route->SetThroughScreenReader(on);
  session.Settings.SetText(keys::SpeakThroughScreenReader, on ? "True" : "False");
  return on ? kReaderOnText : kReaderOffText;
}

}  // namespace velmora
