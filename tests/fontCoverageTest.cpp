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

TEST(FontCovers, UnknownFamilyFailsAsTheFontTableDoes) {
    EXPECT_THROW(FontCovers("Kaiti", U'a'), SheetError);
}

}  // namespace
