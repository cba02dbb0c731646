// SPDX-License-Identifier: GPL-3.0-or-later
// Captions as they are spoken: the label words of a caption in words, numbers without the
// leading zeros a voice would read out.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Replaces every occurrence of `from` in s by `to`.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);

// The rewriting of label texts before they are spoken: "AZ:" -> " azimuth ", "EL:" ->
// " elevation ", "RA:" / "DEC:" / "HA:" with their hours or degrees and minutes, "CML:" and
// "LMST:". A text containing "recognized" is left as it is. T is changed in place.
void RewriteCaption(std::string& T);

// Numbers as a voice should read them: the leading zeros of a number's whole part are dropped
// ("079.30" -> "79.30", "-08.5" -> "-8.5", "000.0" -> "0.0", "04 hours" -> "4 hours"), so a
// speech engine neither reads it digit by digit nor says "zero" first. The parts of a clock time
// or a date ("05:12", "07:59:56", "01/03/2027"), digits after a decimal point and digits joined
// to a word ("Io-2", "S3") keep theirs. Every text a caption becomes when spoken goes through it.
std::string UnpaddedNumbers(std::string_view text);

}  // namespace velmora
