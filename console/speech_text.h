// SPDX-License-Identifier: GPL-3.0-or-later
// Display texts turned into speakable sentences, angles into words, and help files.
#pragma once

#include "ephemeris/numtext.h"  // Utf8Characters, Utf8Length
#include "session/spoken_caption.h"  // RewriteCaption, UnpaddedNumbers, ReplaceAll

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An angle written as degrees:minutes[:seconds] in words ("40:30" -> "40 degrees 30 minutes ").
// T receives the result too; a text without ":" is returned unchanged.
std::string cvtLngSpoken(std::string& T);

// A site coordinate in words with its compass word: "31 degrees 57 minutes South", "115
// degrees 51 minutes 36 seconds East". Seconds (to the tenth) are said when not 0; on the
// equator or the prime meridian no compass word follows. The longitude is degrees WEST.
std::string SpokenLatitude(double northDegrees);
std::string SpokenLongitude(double westDegrees);

// Help lines kept from a help file's text: lines longer than two characters that do not
// begin with "\\" (comments), in file order; LF or CR LF line ends.
std::vector<std::string> HelpLinesFromText(std::string_view fileText);

// Loads a help file into `lines`: 1001 empty lines when the file cannot be read, else the
// kept lines followed by two empty ones.
void LoadHelpFile(const std::string& path, std::vector<std::string>& lines);

// Help files are read up to this size; a larger file is read only this far.
inline constexpr size_t kMaxHelpFileBytes = 1 << 20;
// Lines a missing help file leaves (indexes 0 to 1000).
inline constexpr size_t kMissingHelpLines = 1001;

}  // namespace velmora
