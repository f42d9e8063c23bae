// SPDX-License-Identifier: GPL-3.0-or-later
// The 楷 and 宋 faces fill the characters their Arphic sources lack with
// glyphs from faces of another design; on a passage sheet those must not
// stand out. Rendered without hinting, a handful of them (9 to 13 strokes)
// must be as large and as heavy as native glyphs with as many strokes.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "helper/utf8.h"
#include "helper/utils.h"

using namespace rariro;

namespace {

struct Measure {
    double ink = 0;     // covered pixels
    double height = 0;  // pixels from the top of the ink to its bottom
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<Measure> measure(const std::string& family, const std::u32string& chars) {
    const auto bytes = GetFontBytes(family);
    const std::string_view data = bytes->view();
    FT_Library lib = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(data.data()),
                                 static_cast<FT_Long>(data.size()), 0, &face), 0);
    std::vector<Measure> out;
    if (face) {
        FT_Set_Pixel_Sizes(face, 0, 256);
        for (char32_t c : chars) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            EXPECT_NE(index, 0u) << family << " lacks U+" << std::hex << static_cast<unsigned>(c);
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            Measure m;
            for (unsigned y = 0; y < bm.rows; ++y)
                for (unsigned x = 0; x < bm.width; ++x) m.ink += bm.buffer[y * bm.pitch + x] / 255.0;
            m.height = bm.rows;
            out.push_back(m);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

TEST(MergedGlyphs, AsLargeAndAsHeavyAsTheFacesOwn) {
    // Native: GB2312 characters of 9 to 13 strokes; merged: characters beyond
    // GB2312 that neither Arphic face of the style draws (LXGW WenKai in 楷,
    // Noto Serif SC in 宋), of as many strokes.
    const std::u32string native = U"啊笨茬触祷顿釜顾虹获姜竟恳类留眉";
    struct Case { const char* family; std::u32string merged; };
    const Case cases[] = {
        {"kaiti", U"𠳐峣䥽棁䜣䢼𦭜𬩽𬮿𬯀䌹𬍛鿍垎𬜬㭕"},
        {"songti", U"𠳐峣棁䢼𦭜𬩽𬮿𬯀䌹𬍛鿍垎𬜬㭕砄𪾢"},
    };
    for (const Case& c : cases) {
        const auto own = measure(c.family, native);
        const auto merged = measure(c.family, c.merged);
        ASSERT_EQ(own.size(), native.size());
        ASSERT_EQ(merged.size(), c.merged.size());
        auto med = [](const std::vector<Measure>& v, double Measure::*field) {
            std::vector<double> xs;
            for (const Measure& m : v) xs.push_back(m.*field);
            return median(xs);
        };
        // Before the donors were fitted: ink 1.41 (楷) and 1.20 (宋).
        EXPECT_NEAR(med(merged, &Measure::ink) / med(own, &Measure::ink), 1.0, 0.10) << c.family;
        EXPECT_NEAR(med(merged, &Measure::height) / med(own, &Measure::height), 1.0, 0.10) << c.family;
    }
}

}  // namespace
