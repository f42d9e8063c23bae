// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/fontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "helper/pdfWriter.h"
#include "helper/utf8.h"
#include "helper/utils.h"

namespace rariro {

const char* const kFallbackFace = "fallback";

namespace {

// The code points of a font's Unicode character map.
std::unordered_set<char32_t> readCharacterMap(std::string_view bytes) {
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

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

}  // namespace

void UseFace(PdfWriter& pdf, const std::string& face, double size) {
    if (!pdf.HasFont(face)) pdf.AddUTF8FontFromBytes(face, GetFontBytes(face), FontSourcePath(face));
    pdf.SetFont(face, size);
}

bool FontCovers(const std::string& family, char32_t c) {
    // Filled lazily; sheets may be drawn on more than one thread.
    static std::mutex m;
    static std::map<std::string, std::unordered_set<char32_t>> maps;
    std::lock_guard<std::mutex> guard(m);
    auto it = maps.find(family);
    if (it == maps.end()) it = maps.emplace(family, readCharacterMap(GetFontBytes(family)->view())).first;
    return it->second.count(c) > 0;
}

std::string FaceFor(const std::string& family, char32_t c) {
    if (isBlank(c) || FontCovers(family, c)) return family;
    if (family != kFallbackFace && FontCovers(kFallbackFace, c)) return kFallbackFace;
    return {};
}

std::u32string Undrawable(const std::string& family, const std::string& text) {
    std::u32string out;
    for (char32_t c : DecodeUtf8Lenient(text))
        if (FaceFor(family, c).empty() && out.find(c) == std::u32string::npos) out.push_back(c);
    return out;
}

std::vector<FaceRun> FaceRuns(const std::string& family, const std::string& text) {
    std::vector<FaceRun> out;
    for (char32_t c : DecodeUtf8Lenient(text)) {
        std::string face = FaceFor(family, c);
        if (out.empty() || out.back().face != face) out.push_back({std::move(face), {}});
        AppendUtf8(out.back().text, c);
    }
    return out;
}

double TextWidthWithFallback(PdfWriter& pdf, const std::string& family, double size, const std::string& text) {
    double w = 0;
    for (const FaceRun& r : FaceRuns(family, text)) {
        if (r.face.empty()) {
            w += size * static_cast<double>(DecodeUtf8Lenient(r.text).size());
            continue;
        }
        UseFace(pdf, r.face, size);
        w += pdf.GetStringWidth(r.text);
    }
    return w;
}

void TextWithFallback(PdfWriter& pdf, const std::string& family, double size, double x, double y,
                      const std::string& text) {
    for (const FaceRun& r : FaceRuns(family, text)) {
        if (r.face.empty()) {
            x += size * static_cast<double>(DecodeUtf8Lenient(r.text).size());
            continue;
        }
        UseFace(pdf, r.face, size);
        pdf.Text(x, y, r.text);
        x += pdf.GetStringWidth(r.text);
    }
}

}  // namespace rariro
