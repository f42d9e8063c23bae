// SPDX-License-Identifier: GPL-3.0-or-later
// The tables the build compiles from data/ (tools/buildDataTables.cpp): known
// rows, the first and last of each list, and every entry of the chunked
// reading list (a row lost at a chunk boundary shifts all that follow).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/db.h"
#include "helper/hanziStrokeNames.h"
#include "helper/hanzi_table.h"
#include "helper/pinyin/pinyin_dict.h"
#include "helper/utf8.h"

using namespace rariro;

namespace {

TEST(DataTables, PinyinRowsAreTheData) {
    struct Case {
        char32_t code;
        const char* readings;
    } cases[] = {
        {U'〇', "líng,xīng"},            // the first row
        {U'乐', "lè,yuè,yào,lào"},
        {U'行', "xíng,háng,hàng,héng"},
        {U'\U0002CE93', "chǔ"},         // the last row
    };
    for (const Case& c : cases) EXPECT_EQ(CharReadings(c.code), c.readings) << EncodeUtf8(c.code);
    EXPECT_EQ(CharReadings(U'a'), "");
    EXPECT_EQ(PinyinDictSize(), 41430u);
    const CharReadingMap& dict = PinyinDict();
    EXPECT_EQ(dict.size(), PinyinDictSize());
    for (const auto& [code, readings] : dict) {
        ASSERT_FALSE(readings.empty()) << EncodeUtf8(code);
        ASSERT_EQ(readings.find('|'), std::string_view::npos) << EncodeUtf8(code);
        ASSERT_EQ(CharReadings(code), readings) << EncodeUtf8(code);
    }
}

TEST(DataTables, CharacterRowsAreTheData) {
    struct Case {
        const char* hanzi;
        const char* zixing;
        const char* bushou;
        int64_t bihua;
        int level;
        std::vector<std::string> strokes;
    } cases[] = {
        {"啊", "左中右", "口", 10, 1, {"竖", "横折", "横", "横撇弯钩", "竖", "横", "竖", "横折", "横", "竖钩"}},
        {"一", "单一", "一", 1, 1, {"横"}},
        {"永", "单一", "水", 5, 1, {"点", "横折钩", "横撇", "撇", "捺"}},
        {"鼎", "上下", "鼎", 12, 1, {"竖", "横折", "横", "横", "横", "竖折折", "横", "撇", "竖", "横", "竖", "横折"}},
        // the standard's count (口 3 + 邦 6), not Unihan's 10; named from its composed outline's donors
        {"𠳐", "左右", "口", 9, 2, {"竖", "横折", "横", "横", "横", "横", "撇", "横撇弯钩", "竖"}},
        {"觿", "左右", "角", 25, 3, {}},  // the last row; it has no stroke names
    };
    EXPECT_EQ(kHanziCount, 8230);
    for (const Case& c : cases) {
        const auto it = builtinHanzi().find(c.hanzi);
        ASSERT_NE(it, builtinHanzi().end()) << c.hanzi;
        EXPECT_EQ(it->second.Zixing, c.zixing) << c.hanzi;
        EXPECT_EQ(it->second.Bushou, c.bushou) << c.hanzi;
        EXPECT_EQ(it->second.Bihua, c.bihua) << c.hanzi;
        EXPECT_EQ(HanziLevel(c.hanzi), c.level) << c.hanzi;
        EXPECT_EQ(HanziStrokeNames(c.hanzi), c.strokes) << c.hanzi;
    }
}

}  // namespace
