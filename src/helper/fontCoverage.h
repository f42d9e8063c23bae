// Which characters a font of the font table can draw, read from the
// font's own character map.
#pragma once

#include <string>

namespace rariro {

// Whether `family` (a font-table family) has a glyph for `c`. The font's
// bytes come from GetFontBytes; its character map is read once per family
// and kept for the process. Throws SheetError when the font cannot be
// loaded; a font FreeType cannot read covers nothing.
bool FontCovers(const std::string& family, char32_t c);

}  // namespace rariro
