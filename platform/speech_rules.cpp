// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech_rules.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// Turns text, rates and voice lists into the forms a speech engine and its user need, keeping no
// state between calls. PunctuationWord returns a string literal that the caller must not free, and
// its nullptr tells PunctuationAsWords to copy the character unchanged. EngineRate and WatchdogMs
// both go through ClampRate, so a rate beyond the scale counts as its nearest end in each.
const char* PunctuationWord(char c) {
  switch (c) {
    case '.': return "period";
    case ',': return "comma";
    case ':': return "colon";
    case ';': return "semicolon";
    case '!': return "exclamation mark";
    case '?': return "question mark";
    case '\'': return "apostrophe";
    case '"': return "quote";
    case '(': return "left parenthesis";
    case ')': return "right parenthesis";
    case '[': return "left bracket";
    case ']': return "right bracket";
    case '{': return "left brace";
    case '}': return "right brace";
    case '<': return "less than";
    case '>': return "greater than";
    case '-': return "minus";
    case '+': return "plus";
    case '=': return "equals";
    case '*': return "asterisk";
    case '/': return "slash";
    case '\\': return "backslash";
    case '|': return "vertical bar";
    case '@': return "at";
    case '#': return "number sign";
    case '$': return "dollar";
    case '%': return "percent";
    case '^': return "caret";
    case '&': return "ampersand";
    case '_': return "underscore";
    case '~': return "tilde";
    case '`': return "grave accent";
    default: return nullptr;
  }
}

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string PunctuationAsWords(const std::string& text) {
  std::string spaced;
  spaced.reserve(text.size() * 2);
  for (char c : text) {
    if (const char* word = PunctuationWord(c)) {
      spaced += ' ';
      spaced += word;
      spaced += ' ';
    } else {
      spaced += c;
    }
  }
  std::string out;
  out.reserve(spaced.size());
  // Set only once something has been written and spent just before the next character, so blanks
  // at either end never come out: "(a)" gives "left parenthesis a right parenthesis".
  bool pendingBlank = false;
  for (char c : spaced) {
    if (IsBlankChar(c)) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

// Empty text counts as blank, since all_of is true over no characters.
bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), IsBlankChar);
}

int ClampRate(int rate) { return std::clamp(rate, -10, 10); }

double EngineRate(int rate) { return ClampRate(rate) / 10.0; }

int VoiceRate(double engineRate) {
  // NaN would leave lround without a defined result; infinities also give 0 here, not an end of
  // the scale.
  if (!std::isfinite(engineRate)) return 0;
  return static_cast<int>(std::lround(std::clamp(engineRate, -1.0, 1.0) * 10.0));
}

int WatchdogMs(std::size_t length, int rate) {
  // At rate -10 a character counts 160 ms, so 100 bytes get 3000 + 2 * 100 * 160 = 35000 ms.
  const double msPerChar = 80.0 * std::pow(2.0, -ClampRate(rate) / 10.0);
  const double ms = 3000.0 + 2.0 * static_cast<double>(length) * msPerChar;
  constexpr double kMax = 2'000'000'000.0;  // about 23 days: keeps the int in range
  // Capped before the cast, because converting a double too large for int is undefined.
  return static_cast<int>(std::min(ms, kMax));
}

std::string VoiceDescription(const VoiceInfo& voice) {
  std::string out = voice.name;
  if (!voice.language.empty()) out += " - " + voice.language;
  if (!voice.gender.empty()) out += ", " + voice.gender;
  if (!voice.age.empty()) out += ", " + voice.age;
  return out;
}

std::vector<int> OfferedVoices(const std::vector<VoiceInfo>& voices) {
  std::vector<int> base;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    // The indexes refer to the full list, so they can have gaps: "a", "a+b", "c" gives 0 and 2.
    if (voices[i].name.find('+') == std::string::npos) base.push_back(static_cast<int>(i));
  }
  if (!base.empty()) return base;
  std::vector<int> all(voices.size());
  for (std::size_t i = 0; i < voices.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

}  // namespace velmora
