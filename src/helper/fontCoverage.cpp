#include "helper/fontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <unordered_set>

#include "helper/utils.h"

namespace rariro {

namespace {

// The code points of a font's Unicode character map.
std::unordered_set<char32_t> readCharacterMap(const std::string& bytes) {
    std::unordered_set<char32_t> out;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return out;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                           0, &face) == 0) {
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
            FT_UInt glyph = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
                out.insert(static_cast<char32_t>(c));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

}  // namespace

bool FontCovers(const std::string& family, char32_t c) {
    // Filled lazily on the one thread that writes sheets, like the font cache.
    static std::map<std::string, std::unordered_set<char32_t>> maps;
    auto it = maps.find(family);
    if (it == maps.end()) it = maps.emplace(family, readCharacterMap(*GetFontBytes(family))).first;
    return it->second.count(c) > 0;
}

}  // namespace rariro
