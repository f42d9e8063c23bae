// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the bytes of a TrueType/OpenType font are whole: FreeType opens a
// file that was cut short or overwritten and then draws the lost glyphs as
// nothing, so the sheet would come out blank where it should show text.
#pragma once

#include <string>
#include <string_view>

namespace rariro {

// Checks the font's table directory against the file: every table lies
// inside the file, the tables a font needs are there, each table's stored
// checksum matches its bytes, and every glyph location of a TrueType
// outline font lies inside its outline table. Returns an empty string for
// a whole font, else what is wrong ("table 'glyf' ends past the end of the
// file"). A collection (ttcf) is checked by its first font.
std::string CheckFontTables(std::string_view bytes);

// CheckFontTables, then loads every glyph of the font with FreeType.
// Returns an empty string when all load, else the first failure ("glyph
// 1234 cannot be loaded: ..."). Reads the whole font: for a check on
// request, not for every sheet.
std::string CheckFontGlyphs(std::string_view bytes);

}  // namespace rariro
