// SPDX-License-Identifier: GPL-3.0-or-later
// The two speaking operations the report uses: speak and wait, and spell a text.
#pragma once

#include <string>

namespace velmora {

class Voice;

// Speaks the text and returns when it has been spoken.
void SpeakThis(Voice& voice, const std::string& text);
// Speaks each character of the text in turn ("dot" for "."), each waited for; an empty text
// speaks nothing. A UTF-8 sequence counts as one character.
void SpeakCharacters(Voice& voice, const std::string& text);

}  // namespace velmora
