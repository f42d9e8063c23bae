// SPDX-License-Identifier: GPL-3.0-or-later
// What the character table says about a character beyond the THanzi record:
// the names of its strokes in writing order, and its radical as a standard
// Unicode character for text output.
#pragma once

#include <string>
#include <vector>

namespace rariro {

// The names of the character's strokes in writing order (横 竖 撇 点 横折
// ...); empty for a character the table does not name the strokes of or
// does not hold.
std::vector<std::string> HanziStrokeNames(const std::string& hanzi);

// The radical as a printable Unicode character: the table stores eight
// radical forms at Private Use code points and ⺇ as "A", which only the
// bushou font draws; text output shows their standard code points instead
// (U+2E8B ⺋, U+2E8C ⺌, U+2E97 ⺗, U+9FB5 龵, U+2EAA ⺪, U+2EB6 ⺶, U+2ECA ⻊,
// U+9FBA 龺, U+2E87 ⺇). Any other value is returned as it is.
std::string RadicalForText(const std::string& bushou);

}  // namespace rariro
