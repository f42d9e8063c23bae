// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/fontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>

namespace rariro {

namespace {

struct Table {
    uint32_t checksum = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

uint32_t be32(std::string_view b, uint64_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t be16(std::string_view b, uint64_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// The tables whose bytes decide what a glyph looks like and where it goes.
// Only their checksums are held against them: fonts in the wild often
// carry stale checksums in tables that editing tools touch without
// recomputing them ('head', 'name', 'OS/2'), while the outlines are left
// alone, so a mismatch there means damage.
bool drawsGlyphs(const std::string& tag) {
    return tag == "glyf" || tag == "loca" || tag == "cmap" || tag == "hmtx" || tag == "hhea" || tag == "maxp" ||
           tag == "CFF " || tag == "CFF2";
}

std::string quoted(const std::string& tag) { return "table '" + tag + "'"; }

// The OpenType table checksum: the sum of the table's big-endian 32-bit
// words, the last one padded with zeros.
uint32_t tableSum(std::string_view b, const Table& t) {
    uint32_t sum = 0;
    const uint64_t end = t.offset + t.length;
    uint64_t at = t.offset;
    for (; at + 4 <= end; at += 4) sum += be32(b, at);
    if (at < end) {
        uint32_t last = 0;
        for (int i = 0; i < 4; ++i) last = (last << 8) | (at + i < end ? static_cast<unsigned char>(b[at + i]) : 0);
        sum += last;
    }
    return sum;
}

}  // namespace

std::string CheckFontTables(std::string_view b) {
    const uint64_t size = b.size();
    if (size < 12) return "too short to be a font";
    uint64_t base = 0;
    if (b.compare(0, 4, "ttcf") == 0) {
        if (size < 16 || be32(b, 8) == 0) return "damaged font collection header";
        base = be32(b, 12);
        if (base + 12 > size) return "the collection's first font lies past the end of the file";
    }
    const uint32_t version = be32(b, base);
    if (version != 0x00010000 && b.compare(base, 4, "true") != 0 && b.compare(base, 4, "OTTO") != 0)
        return "not a TrueType or OpenType font";
    const uint16_t numTables = be16(b, base + 4);
    if (base + 12 + 16ull * numTables > size) return "the table directory ends past the end of the file";

    std::map<std::string, Table> tables;
    for (uint16_t i = 0; i < numTables; ++i) {
        const uint64_t rec = base + 12 + 16ull * i;
        const std::string tag(b.substr(rec, 4));
        Table t{be32(b, rec + 4), be32(b, rec + 8), be32(b, rec + 12)};
        if (t.offset + t.length > size) return quoted(tag) + " ends past the end of the file";
        if (drawsGlyphs(tag) && tableSum(b, t) != t.checksum)
            return quoted(tag) + " is damaged (its checksum does not match)";
        tables[tag] = t;
    }
    for (const char* need : {"cmap", "head", "hhea", "hmtx", "maxp"})
        if (!tables.count(need)) return quoted(need) + " is missing";
    const bool truetype = tables.count("glyf") && tables.count("loca");
    if (!truetype && !tables.count("CFF ") && !tables.count("CFF2")) return "the glyph outlines are missing";
    if (!truetype) return {};

    // Every glyph must lie inside 'glyf': FreeType shows one that does not
    // as an empty glyph, without an error.
    const Table& head = tables["head"];
    const Table& maxp = tables["maxp"];
    const Table& loca = tables["loca"];
    const Table& glyf = tables["glyf"];
    if (head.length < 54 || maxp.length < 6) return "table 'head' or 'maxp' is too short";
    const bool longOffsets = be16(b, head.offset + 50) != 0;
    const uint64_t glyphs = be16(b, maxp.offset + 4);
    const uint64_t entry = longOffsets ? 4 : 2;
    if (loca.length < (glyphs + 1) * entry) return "table 'loca' is too short for the font's glyphs";
    for (uint64_t i = 0; i <= glyphs; ++i) {
        const uint64_t at = loca.offset + i * entry;
        const uint64_t where = longOffsets ? be32(b, at) : 2ull * be16(b, at);
        if (where > glyf.length) return "glyph " + std::to_string(i) + " lies past the end of table 'glyf'";
    }
    return {};
}

std::string CheckFontGlyphs(std::string_view bytes) {
    if (std::string why = CheckFontTables(bytes); !why.empty()) return why;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return "cannot initialise FreeType";
    FT_Face face = nullptr;
    std::string why;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                           &face) != 0) {
        why = "FreeType cannot open the font";
    } else {
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            const FT_Error e = FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING |
                                                                                FT_LOAD_NO_BITMAP);
            if (e != 0) {
                const char* text = FT_Error_String(e);
                why = "glyph " + std::to_string(g) + " cannot be loaded" + (text ? std::string(": ") + text : "");
                break;
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return why;
}

}  // namespace rariro
