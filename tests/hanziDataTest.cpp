// SPDX-License-Identifier: GPL-3.0-or-later
// The generated character data: the compiled-in table, the stroke database
// built from the committed dump, and the bushou font, checked against each
// other and against the figures the sheets were designed around.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <set>

#include "helper/db.h"
#include "helper/drawStrokes.h"
#include "helper/fontCoverage.h"
#include "helper/hanziStrokeNames.h"
#include "helper/utf8.h"
#include "helper/utils.h"

using namespace rariro;

namespace {

// Shares of the nine structure classes in the reference table of 6,592
// characters; ours is built from other sources, so the shares of its 6,500
// characters of levels 1 and 2 of the 通用规范汉字表 (the reference's size)
// are compared, each within one percentage point, and every class is used.
TEST(HanziData, StructureClassesAreDistributedAsInTheReference) {
    const std::map<std::string, int> reference = {
        {"左右", 4067}, {"上下", 1457}, {"半包围", 519}, {"单一", 286}, {"左中右", 140},
        {"上中下", 86}, {"全包围", 25}, {"镶嵌", 6},     {"品字", 6}};
    std::map<std::string, int> ours;
    int common = 0;
    for (const auto& [k, h] : builtinHanzi()) {
        const int level = HanziLevel(k);
        if (level != 1 && level != 2) continue;
        ours[h.Zixing]++;
        ++common;
    }
    EXPECT_EQ(common, 6500);
    EXPECT_EQ(ours.size(), reference.size());
    const double n = common;
    // 左右 and 左中右 are compared together: the reference files some
    // three-column characters (湖 树 谢 做) as 左中右 and others (激 倒 御) as
    // 左右, while ours files every three-column character as 左中右 by one
    // rule (data/hanzi/README.md), which only moves rows between the two.
    for (const auto& [zixing, count] : reference) {
        SCOPED_TRACE(zixing);
        ASSERT_GT(ours[zixing], 0);
        if (zixing == "左右" || zixing == "左中右") continue;
        EXPECT_NEAR(100.0 * ours[zixing] / n, 100.0 * count / 6592, 1.0) << ours[zixing];
    }
    EXPECT_NEAR(100.0 * (ours["左右"] + ours["左中右"]) / n, 100.0 * (4067 + 140) / 6592, 1.0);
    EXPECT_GT(ours["左中右"], 140);
    std::map<std::string, int> whole;
    for (const auto& [k, h] : builtinHanzi()) whole[h.Zixing]++;
    EXPECT_EQ(whole["镶嵌"], 6);
    EXPECT_EQ(whole["品字"], 8);  // the reference's six, and 赑 皛 of level 3
}

// About 248 radical values; the eight Private Use forms all used (⻊ by 83
// characters, U+E854 龺, GF 0011's main radical no. 169, by the six
// characters it heads), ⺇ stored as "A" for 凤 凰 夙 and nothing else.
TEST(HanziData, RadicalValues) {
    std::map<std::string, std::set<std::string>> byRadical;
    for (const auto& [k, h] : builtinHanzi()) byRadical[h.Bushou].insert(k);
    EXPECT_GE(byRadical.size(), 240u);
    EXPECT_LE(byRadical.size(), 256u);
    for (char32_t pua : {0xE81D, 0xE822, 0xE823, 0xE826, 0xE833, 0xE839, 0xE848, 0xE854})
        EXPECT_FALSE(byRadical[EncodeUtf8(pua)].empty()) << std::hex << static_cast<unsigned>(pua);
    EXPECT_EQ(byRadical[EncodeUtf8(0xE854)], (std::set<std::string>{"朝", "韩", "乾", "翰", "斡", "戟"}));
    EXPECT_EQ(byRadical[EncodeUtf8(0xE848)].size(), 97u);  // 83 in GB2312, 14 more in the 通用规范汉字表
    EXPECT_EQ(byRadical["A"], (std::set<std::string>{"凤", "凰", "夙"}));
    // Private Use values are exactly the eight forms; the only ASCII is "A";
    // everything else is a CJK radical form or ideograph.
    int pua = 0;
    for (const auto& [radical, chars] : byRadical) {
        char32_t cp = DecodeUtf8(radical).at(0);
        if (cp >= 0xE000 && cp <= 0xF8FF) ++pua;
        EXPECT_TRUE(cp >= 0x2E80 || radical == "A") << radical;
    }
    EXPECT_EQ(pua, 8);
}

// Rows decided in the audit against three decomposition sources and by the
// standards: radicals that must be a part of the character (释 takes 釆
// U+91C6, not 采 U+91C7; 丘 and 承 hold no 斤 or 手); main radicals of GF 0011
// filed under themselves (业 龟 韭 支); characters cnchar files under a
// Kangxi radical on no GF 0011 list (二 用 川 行 玄 爻 黹 卝 鬯), refiled by
// GF 0012's rules; 龺 heading 朝 and its family; the 独体字 of GF 0013 one
// piece (事 再 年 束 矛 云 内 四), the common characters it leaves out two
// parts (乒 乓 齐 买 兆 足 非), and 有 a surround like the rest of 𠂇's family.
TEST(HanziData, AuditedRows) {
    struct Row { const char* hanzi; const char* zixing; const char* bushou; };
    const Row rows[] = {
        {"千", "单一", "十"}, {"天", "单一", "大"}, {"少", "单一", "小"}, {"正", "单一", "止"},
        {"我", "单一", "戈"}, {"竹", "左右", "竹"}, {"内", "单一", "冂"}, {"云", "单一", "一"},
        {"且", "单一", "一"}, {"离", "上下", "亠"}, {"释", "左右", "\u91C6"}, {"无", "单一", "无"},
        {"卡", "单一", "卜"}, {"西", "单一", "西"}, {"喆", "左右", "口"}, {"镕", "左右", "钅"},
        {"业", "单一", "业"}, {"龟", "上下", "龟"}, {"韭", "上下", "韭"}, {"支", "上下", "支"},
        {"凿", "上下", "业"}, {"番", "上下", "\u91C6"}, {"老", "上下", "老"}, {"耄", "上下", "耂"},
        {"丘", "单一", "丿"}, {"承", "单一", "乛"},
        {"二", "单一", "一"}, {"五", "单一", "一"}, {"亏", "上下", "一"}, {"元", "上下", "儿"},
        {"些", "上下", "止"}, {"用", "单一", "丿"}, {"甫", "单一", "一"}, {"甬", "上下", "乛"},
        {"川", "单一", "丿"}, {"州", "单一", "丶"}, {"顺", "左右", "页"}, {"行", "左右", "彳"},
        {"玄", "上下", "亠"}, {"畜", "上下", "田"}, {"爽", "镶嵌", "大"}, {"黹", "上下", "业"},
        {"芈", "单一", "丷"}, {"鬯", "上下", "匕"},
        {"朝", "左右", "\uE854"}, {"韩", "左右", "\uE854"}, {"戟", "左右", "\uE854"},
        {"事", "单一", "亅"}, {"再", "单一", "冂"}, {"年", "单一", "干"}, {"束", "单一", "木"},
        {"矛", "单一", "矛"}, {"四", "单一", "囗"}, {"夹", "单一", "大"}, {"乖", "镶嵌", "丿"},
        {"乒", "上下", "丿"}, {"乓", "上下", "丿"}, {"齐", "上下", "齐"}, {"买", "上下", "乙"},
        {"兆", "左右", "儿"}, {"足", "上下", "足"}, {"非", "左右", "非"},
        {"有", "半包围", "月"}, {"右", "半包围", "口"}, {"布", "半包围", "巾"}, {"左", "半包围", "工"},
        {"友", "半包围", "又"}, {"在", "半包围", "土"},
    };
    for (const Row& r : rows) {
        auto it = builtinHanzi().find(r.hanzi);
        ASSERT_NE(it, builtinHanzi().end()) << r.hanzi;
        EXPECT_EQ(it->second.Zixing, r.zixing) << r.hanzi;
        EXPECT_EQ(it->second.Bushou, r.bushou) << r.hanzi;
    }
}

// Characters a teacher checks first, and components many characters share
// (冉 in 苒 髯, 冓 in 构-like 觏 篝, 衮 in 滚, 羽 after 人 in 翰, 丬 in 寝 and
// 将): the stroke names in writing order, the structure class and radical.
// The outline's strokes follow the same order: its count is the names' count.
TEST(HanziData, StrokeNamesStructureAndRadicalOfTellingCharacters) {
    struct Row { const char* hanzi; const char* names; const char* zixing; const char* bushou; };
    const Row rows[] = {
        {"冉", "竖 横折钩 竖 横 横", "单一", "冂"},
        {"盖", "点 撇 横 横 竖 横 竖 横折 竖 竖 横", "上下", "⺶"},
        {"衙", "撇 撇 竖 横 竖 横折 横 竖 横折 横 横 横 竖钩", "左中右", "彳"},
        {"激", "点 点 提 撇 竖 横折 横 横 点 横 横折钩 撇 撇 横 撇 捺", "左中右", "氵"},
        {"倒", "撇 竖 横 撇折 点 横 竖 提 竖 竖钩", "左中右", "亻"},
        {"御", "撇 撇 竖 撇 横 横 竖 横 竖 提 横折钩 竖", "左中右", "彳"},
        {"足", "竖 横折 横 竖 横 撇 捺", "上下", "足"},
        {"兀", "横 撇 竖弯钩", "单一", "兀"},
        {"元", "横 横 撇 竖弯钩", "上下", "儿"},
        {"赢", "点 横 竖折 竖 横折 横 撇 横折钩 横 横 竖 横折 撇 点 撇 横折弯钩 点", "上中下", "贝"},
        {"寝", "点 点 横钩 点 提 竖 横折 横 横 点 横钩 横撇 捺", "上下", "宀"},
        {"将", "点 提 竖 撇 横撇 点 横 竖钩 点", "左右", "丬"},
        {"觏", "横 横 竖 竖 横 竖 横折钩 竖 横 横 竖 横折 撇 竖弯钩", "左右", "见"},
        {"媾", "撇点 撇 横 横 横 竖 竖 横 竖 横折钩 竖 横 横", "左右", "女"},
        {"衮", "点 横 撇 点 撇折 点 撇 竖提 撇 捺", "上下", "衣"},
        {"滚", "点 点 提 点 横 撇 点 撇折 点 撇 竖提 撇 捺", "左右", "氵"},
        {"翰", "横 竖 竖 横折 横 横 横 竖 撇 捺 横折钩 点 提 横折钩 点 提", "左右", "龺"},
        {"朝", "横 竖 竖 横折 横 横 横 竖 撇 横折钩 横 横", "左右", "龺"},
        {"韩", "横 竖 竖 横折 横 横 横 竖 横 横 横折钩 竖", "左右", "龺"},
        {"乾", "横 竖 竖 横折 横 横 横 竖 撇 横 横折弯钩", "左右", "龺"},
        {"肠", "撇 横折钩 横 横 横折折折钩 撇 撇", "左右", "月"},
        {"阳", "横撇弯钩 竖 竖 横折 横 横", "左右", "阝"},
        {"心", "点 卧钩 点 点", "单一", "心"},
        {"我", "撇 横 竖钩 提 斜钩 撇 点", "单一", "戈"},
        {"四", "竖 横折 撇 竖弯 横", "单一", "囗"},
    };
    ASSERT_EQ(InitDB(), "");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hanzi);
        std::string joined;
        const std::vector<std::string> names = HanziStrokeNames(r.hanzi);
        for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
        EXPECT_EQ(joined, r.names);
        THanzi h = LoadHanzi(r.hanzi);
        EXPECT_EQ(h.Zixing, r.zixing);
        EXPECT_EQ(RadicalForText(h.Bushou), r.bushou);
        std::vector<StrokeOutline> strokes;
        ASSERT_TRUE(DecodeStrokes(h.Bishun, strokes));
        EXPECT_EQ(strokes.size(), names.size());
    }
}

// The stroke forms the standards keep apart and the counts the 通用规范汉字表
// fixes: 横折弯钩 (九 几 乙 凡 丸 亿 吃 机) against 横斜钩 (风 飞 气 讯), the
// other compound hooks, 兜 named in the order it is drawn, and characters
// whose count Unihan gives for another form (䜣 6, not 11), which are now
// drawn. Each row: names in writing order, stroke count, drawn or not.
TEST(HanziData, StrokeFormsAndCountsOfTheStandards) {
    struct Row { const char* hanzi; const char* names; int64_t count; bool drawn; };
    const Row rows[] = {
        {"九", "撇 横折弯钩", 2, true},
        {"几", "撇 横折弯钩", 2, true},
        {"乙", "横折弯钩", 1, true},
        {"凡", "撇 横折弯钩 点", 3, true},
        {"丸", "撇 横折弯钩 点", 3, true},
        {"亿", "撇 竖 横折弯钩", 3, true},
        {"吃", "竖 横折 横 撇 横 横折弯钩", 6, true},
        {"机", "横 竖 撇 点 撇 横折弯钩", 6, true},
        {"风", "撇 横斜钩 撇 点", 4, true},
        {"飞", "横斜钩 撇 点", 3, true},
        {"气", "撇 横 横 横斜钩", 4, true},
        {"讯", "点 横折提 横斜钩 横 竖", 5, true},
        {"乃", "横折折折钩 撇", 2, true},
        {"马", "横折 竖折折钩 横", 3, true},
        {"兜", "撇 竖提 撇 竖 横折 横 横 横折 横 撇 竖弯钩", 11, true},
        {"䜣", "点 横折提 撇 撇 横 竖", 6, true},
        {"䲟", "撇 横撇 竖 横折 横 竖 横 提 撇 竖提 横 横折钩 竖", 13, true},
        {"䓖", "横 竖 竖 点 点 横钩 撇 点 横折钩 撇", 10, true},
        {"䴓", "", 9, false},
        // forms a component keeps wherever it stands (宀 冖 尔 皮 心 凶), and the
        // mainland table's classes where cnchar's letter was of another class
        {"拧", "横 竖钩 提 点 点 横钩 横 竖钩", 8, true},
        {"你", "撇 竖 撇 横钩 竖钩 撇 点", 7, true},
        {"颇", "横钩 撇 竖 横撇 点 横 撇 竖 横折 撇 点", 11, true},
        {"闷", "点 竖 横折钩 点 卧钩 点 点", 7, true},
        {"酗", "横 竖 横折 撇 竖弯 横 横 撇 点 竖折 竖", 11, true},
        {"德", "撇 撇 竖 横 竖 竖 横折 竖 竖 横 横 点 卧钩 点 点", 15, true},
        {"雌", "竖 横 竖 提 撇 竖提 撇 竖 点 横 横 横 竖 横", 14, true},
    };
    ASSERT_EQ(InitDB(), "");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hanzi);
        std::string joined;
        for (const std::string& n : HanziStrokeNames(r.hanzi)) joined += (joined.empty() ? "" : " ") + n;
        EXPECT_EQ(joined, r.names);
        const auto it = builtinHanzi().find(r.hanzi);
        ASSERT_NE(it, builtinHanzi().end());
        EXPECT_EQ(it->second.Bihua, r.count);
        THanzi h = LoadHanzi(r.hanzi);
        std::vector<StrokeOutline> strokes;
        EXPECT_EQ(!h.Bishun.empty() && DecodeStrokes(h.Bishun, strokes), r.drawn);
        if (r.drawn) {
            EXPECT_EQ(static_cast<int64_t>(strokes.size()), r.count);
        }
    }
}

// Wherever the table names a character's strokes, there is one name per
// stroke of its count (and of its outline, when it has one); level 1 is
// named whole, levels 2 and 3 at least to 99% and 90%.
TEST(HanziData, StrokeNamesMatchTheStrokeCount) {
    ASSERT_EQ(InitDB(), "");
    std::map<int, int> named;
    for (const auto& [k, entry] : builtinHanzi()) {
        const std::vector<std::string> names = HanziStrokeNames(k);
        if (names.empty()) continue;
        named[HanziLevel(k)]++;
        ASSERT_EQ(static_cast<int64_t>(names.size()), entry.Bihua) << k;
    }
    EXPECT_EQ(named[1], 3500);
    EXPECT_GE(named[2], 2970);  // 99% of level 2
    EXPECT_GE(named[3], 1445);  // 90% of level 3
    EXPECT_TRUE(HanziStrokeNames("x").empty());
}

// The table holds the whole 通用规范汉字表 (3,500 + 3,000 + 1,605) besides
// GB2312, and each of the four text faces and the title face has a glyph
// for every character of the table.
TEST(HanziData, TableAndFacesCoverTheWholeList) {
    std::map<int, int> perLevel;
    for (const auto& [k, h] : builtinHanzi()) perLevel[HanziLevel(k)]++;
    EXPECT_EQ(perLevel, (std::map<int, int>{{0, 125}, {1, 3500}, {2, 3000}, {3, 1605}}));
    for (const char* face : {"kaiti", "songti", "puhuiti", "shoushuti"}) {
        int missing = 0;
        for (const auto& [k, h] : builtinHanzi())
            if (!FontCovers(face, DecodeUtf8(k).at(0))) ++missing;
        EXPECT_EQ(missing, 0) << face;
    }
}

// Every outline in the shipped database has the table's stroke count (that
// is Unihan's) and every point lies in its 17-point box. Levels 1 and 2 of
// the 通用规范汉字表 have outlines, some composed from the parts of drawn
// characters (listed in data/strokes/composed.txt); the 61 of level 3
// neither a source nor a composition draws take the no-outline path of the
// sheets.
TEST(HanziData, OutlinesFitAndCoverTheCommonCharacters) {
    ASSERT_EQ(InitDB(), "");
    int checked = 0;
    std::map<int, int> without;
    for (const auto& [k, entry] : builtinHanzi()) {
        THanzi h = LoadHanzi(k);
        std::vector<StrokeOutline> strokes;
        if (!DecodeStrokes(h.Bishun, strokes)) {
            without[HanziLevel(k)]++;
            continue;
        }
        EXPECT_EQ(static_cast<int64_t>(strokes.size()), entry.Bihua) << k;
        for (const auto& stroke : strokes)
            for (const auto& seg : stroke)
                for (double v : seg.Arg) ASSERT_TRUE(v >= 0 && v <= 17) << k << " " << v;
        ++checked;
    }
    EXPECT_EQ(checked, 8169);
    EXPECT_EQ(without[0], 0);
    EXPECT_EQ(without[1], 0);
    EXPECT_EQ(without[2], 0);
    EXPECT_EQ(without[3], 61);
}

// The bushou font draws every stored radical value, the Private Use forms and
// "A" included, with a real outline.
TEST(HanziData, BushouFontHasEveryRadical) {
    auto bytes = GetFontBytes("bushou");
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                 static_cast<FT_Long>(bytes->size()), 0, &face),
              0);
    std::set<std::string> radicals;
    for (const auto& [k, h] : builtinHanzi()) radicals.insert(h.Bushou);
    for (const std::string& r : radicals) {
        FT_UInt glyph = FT_Get_Char_Index(face, DecodeUtf8(r).at(0));
        ASSERT_NE(glyph, 0u) << r;
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0) << r;
        EXPECT_GT(face->glyph->outline.n_contours, 0) << r;
    }
    // The stand-ins share the glyph of the form they stand for.
    EXPECT_EQ(FT_Get_Char_Index(face, 'A'), FT_Get_Char_Index(face, 0x2E87));
    EXPECT_EQ(FT_Get_Char_Index(face, 0xE848), FT_Get_Char_Index(face, 0x2ECA));
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

}  // namespace
