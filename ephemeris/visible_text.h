// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from outside (mode names, stored settings, typed lines) on their way to a terminal or a
// text file: control characters become visible escapes, so that none of them can move the
// cursor, clear the screen, set a window title or start a terminal's control sequence.
#pragma once

#include <string>

namespace velmora {

// The text with every control character written as an escape: C0 codes and DEL as "\x1B",
// C1 codes (U+0080..U+009F, in UTF-8 two bytes) as "\u009B", and a lone byte 0x80..0x9F that
// is not part of a UTF-8 character (an 8-bit terminal takes it as a C1 code) as "\x9B".
// Everything else, other UTF-8 characters and other bytes included, passes unchanged.
std::string VisibleControls(const std::string& text);

// The same, but CR LF, CR, LF and TAB become one blank: for a text that is shown on one line
// and may hold line breaks of its own (a message's two lines).
std::string VisibleControlsOnOneLine(const std::string& text);

// The code of the first character VisibleControls would escape (the byte, or the C1 code
// point); -1 when there is none.
int FirstControlCharacter(const std::string& text);

}  // namespace velmora
