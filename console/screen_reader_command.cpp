/*
 * Switches the reply route to the opposite state and saves that state in the settings as "True" or
 * "False".
 */
#include "console/screen_reader_command.h"

#include "console/program.h"
#include "platform/screen_reader_voice.h"
#include "platform/settings_store.h"

namespace velmora {

std::string ToggleScreenReaderReplies(Program& program) {
  ScreenReaderRoute* route = program.ReaderRoute;
  // With no route, the stored setting stays untouched.
  if (route == nullptr) return kNoReaderRouteText;
  const bool on = !route->ThroughScreenReader();
  route->SetThroughScreenReader(on);
  program.Settings.SetText(keys::SpeakThroughScreenReader, on ? "True" : "False");
  return on ? kReaderOnText : kReaderOffText;
}

}  // namespace velmora
