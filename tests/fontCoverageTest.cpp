// SPDX-License-Identifier: GPL-3.0-or-later
// Font coverage read from the fonts' own character maps.
#include <gtest/gtest.h>

#include "helper/fontCoverage.h"
#include "helper/utils.h"

using namespace rariro;

namespace {

TEST(FontCovers, ReadsTheCharacterMap) {
    struct Case { const char* family; char32_t c; bool covered; };
    const Case cases[] = {
        {"handwriting", U'a', true},  {"handwriting", U'×', true},  {"handwriting", U'é', false},
        {"handwriting", U'’', false},
        {"handwriting", U'苹', false}, {"hengshuiti", U'W', true},   {"hengshuiti", U'—', false},
        {"kaiti", U'苹', true},        {"kaiti", U'’', true},        {"kaiti", U'😀', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontCovers(c.family, c.c), c.covered) << c.family << " U+" << std::hex << static_cast<unsigned>(c.c);
}

// The face each character is drawn in: the text face, else the fallback face
// (traditional forms), else none. Every face covers the name characters of
// the 通用规范汉字表 that GB2312 lacks.
TEST(FaceFor, TextFaceThenFallbackThenNone) {
    struct Case { const char* family; char32_t c; const char* face; };
    const Case cases[] = {
        {"kaiti", U'喆', "kaiti"},        {"songti", U'堃', "songti"},      {"puhuiti", U'玥', "puhuiti"},
        {"shoushuti", U'镕', "shoushuti"}, {"songti", U'𬌗', "songti"},     {"kaiti", U'學', "fallback"},
        {"songti", U'習', "fallback"},     {"handwriting", U'學', "fallback"}, {"kaiti", U'😀', ""},
        {"kaiti", 0x4DB5, ""},            {"handwriting", U' ', "handwriting"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceFor(c.family, c.c), c.face) << c.family << " U+" << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(Undrawable("kaiti", "學😀a喆😀\u4DB5"), U"😀\u4DB5");
    const std::vector<FaceRun> runs = FaceRuns("kaiti", "王喆的練習😀");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, "kaiti");
    EXPECT_EQ(runs[0].text, "王喆的");
    EXPECT_EQ(runs[1].face, "fallback");
    EXPECT_EQ(runs[1].text, "練習");
    EXPECT_EQ(runs[2].face, "");
}

TEST(FontCovers, UnknownFamilyFailsAsTheFontTableDoes) {
    EXPECT_THROW(FontCovers("Kaiti", U'a'), SheetError);
}

}  // namespace
