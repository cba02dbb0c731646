// SPDX-License-Identifier: GPL-3.0-or-later
// Text and number rules of the speaking layer that do not depend on a speech engine: the
// punctuation words, the rate scale, the watchdog's time budget and the voice descriptions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

// The word spoken for a punctuation mark, or nullptr when the character is not one.
const char* PunctuationWord(char c);

// The text with every punctuation mark replaced by its word, words separated by single
// blanks: "12:34." becomes "12 colon 34 period". Other characters, non-ASCII ones included,
// pass unchanged; runs of blanks collapse to one and the ends are trimmed.
std::string PunctuationAsWords(const std::string& text);

// True when the text holds nothing but blanks, tabs and line ends (nothing to speak).
bool IsBlankText(const std::string& text);

// The voice's rate scale -10..10 and the engine's -1.0..1.0. Out-of-range values are clamped.
int ClampRate(int rate);
double EngineRate(int rate);
int VoiceRate(double engineRate);

// How long an utterance may take before the voice is taken for dead, in milliseconds:
// 3 s plus twice the expected speaking time, counted as 80 ms a character at rate 0 and
// doubling with every 10 steps slower (halving with every 10 steps faster). The length is
// counted in bytes, which only lengthens the budget of non-ASCII texts.
int WatchdogMs(std::size_t length, int rate);

// One installed voice as the engine names it.
struct VoiceInfo {
  std::string name;      // e.g. "English (America)"
  std::string language;  // e.g. "English (United States)"
  std::string gender;    // "male", "female" or empty when the engine does not say
  std::string age;       // "child", "teenager", "adult", "senior" or empty
};

// "English (America) - English (United States)", followed by ", male" and ", adult" when known.
std::string VoiceDescription(const VoiceInfo& voice);

// The voices offered for selection, as indexes into `voices`: the engine's base voices
// (espeak-ng adds a hundred variants to each, named "base+variant"); all of them when every
// name has a variant part.
std::vector<int> OfferedVoices(const std::vector<VoiceInfo>& voices);

}  // namespace velmora
