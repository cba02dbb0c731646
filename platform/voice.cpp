// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/voice.h"

namespace velmora {

// Gives the fixed lower-case word for a mode; a value outside the enumerators falls past the
// switch to "wait".
const char* SpeakModeName(SpeakMode mode) {
  switch (mode) {
    case SpeakMode::Wait:
      return "wait";
    case SpeakMode::Background:
      return "background";
    case SpeakMode::Punctuation:
      return "punctuation";
  }
  return "wait";
}

}  // namespace velmora
