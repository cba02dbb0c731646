// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/help_reader.h"

#include "ephemeris/numtext.h"
#include "platform/pending_events.h"
#include "session/interpreter.h"

namespace velmora {

bool HelpReader::Step(std::optional<int> newRun, bool& stopSpeech, Speaker& speaker,
                      PendingEvents& pending) {
  if (newRun) Index = *newRun;
  const int upper = static_cast<int>(Lines.size()) - 1;
  // An empty help gives -1 and a single line gives 0; both end here, before a pending stop is
  // looked at or cleared.
  if (upper <= 0) return false;
  if (stopSpeech) {
    stopSpeech = false;
    return false;
  }
  if (Index >= 0 && Index <= upper && !Trim(Lines[static_cast<size_t>(Index)]).empty()) {
    speaker.Speak(Lines[static_cast<size_t>(Index)]);
  }
  // A stop set by these events is noticed at the next step, before another line is spoken.
  pending.RunPending();
  ++Index;
  if (Index > upper) {
    Index = 1;
    return false;
  }
  return true;
}

}  // namespace velmora
