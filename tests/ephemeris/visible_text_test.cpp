// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from outside on their way to a terminal: every control character becomes a visible
// escape (C0 and DEL, C1 in UTF-8, a lone C1 byte), every other character passes unchanged
// (the degree sign, accented letters, a cut-short UTF-8 character's lead byte).
#include "ephemeris/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(VisibleControls, ControlCharactersBecomeEscapesAndEveryOtherCharacterStays) {
  struct Row {
    const char* what;
    std::string text;
    std::string visible;
  };
  // Some literals are split, as in "\x7f" "b", because a hex escape would otherwise swallow the b
  // as another digit. Byte 82 passes inside the complete euro sign but is escaped once the
  // character is cut short.
  const Row rows[] = {
      {"plain text", "Io-A 230 280", "Io-A 230 280"},
      {"empty", "", ""},
      {"a terminal's control sequence", "\x1b]0;PWNED\x07\x1b[2J", "\\x1B]0;PWNED\\x07\\x1B[2J"},
      {"DEL", "a\x7f" "b", "a\\x7Fb"},
      {"tab and line breaks are control characters too", "a\tb\r\nc", "a\\x09b\\x0D\\x0Ac"},
      {"C1 in UTF-8", "C\xc2\x9b" "2J", "C\\u009B2J"},
      {"the first and last C1 codes", "\xc2\x80\xc2\x9f", "\\u0080\\u009F"},
      {"a lone C1 byte (an 8-bit terminal's CSI)", "C\x9b" "2J", "C\\x9B2J"},
      {"the degree sign, U+00A0 just above C1", "45\xc2\xb0 \xc2\xa0", "45\xc2\xb0 \xc2\xa0"},
      {"accented letters, a euro sign and a four-byte character",
       "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa1", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa1"},
      {"a lead byte cut off at the end stays", "ab\xc2", "ab\xc2"},
      {"a three-byte character cut short: its lead stays, the C1-range byte is escaped",
       "\xe2\x82", "\xe2\\x82"},
      {"a byte above the C1 range that begins no character", "\xa0x", "\xa0x"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(VisibleControls(r.text), r.visible);
  }
}

TEST(VisibleControls, OnOneLineLineBreaksAndTabsBecomeOneBlankEach) {
  struct Row {
    std::string text;
    std::string visible;
  };
  // A CR LF pair is one break and gives one blank, while two line feeds give two.
  const Row rows[] = {
      {"line one\r\nline two", "line one line two"},
      {"a\rb\nc\td", "a b c d"},
      {"a\n\nb", "a  b"},
      {"end\r\n\x1b[2J", "end \\x1B[2J"},
      {"no break \xc2\x9b", "no break \\u009B"},
  };
  for (const Row& r : rows) EXPECT_EQ(VisibleControlsOnOneLine(r.text), r.visible) << r.visible;
}

TEST(FirstControlCharacter, TheCodeOfTheFirstEscapedCharacterOrMinusOne) {
  struct Row {
    std::string text;
    int code;
  };
  // For the pair C2 9B the result is the character's code, 0x9b, not its lead byte. A tab counts
  // here too, although the one-line form only blanks it.
  const Row rows[] = {
      {"", -1},          {"Io-A 45\xc2\xb0 \xc3\xa9", -1}, {"ab\x1b[2J\x07", 0x1b},
      {"x\ty", 0x09},    {"a\xc2\x9b" "b\x01", 0x9b},      {"lone \x85", 0x85},
      {"del\x7f", 0x7f},
  };
  for (const Row& r : rows) EXPECT_EQ(FirstControlCharacter(r.text), r.code) << r.text;
}

}  // namespace
}  // namespace velmora
