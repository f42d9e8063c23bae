// SPDX-License-Identifier: GPL-3.0-or-later
// Which template a request reaches and what it passes: each form's selector
// index, the passage fonts and grid types, the arithmetic levels and page
// counts, and which colour each kind hands on. Also the page estimate the
// window asks with before a huge character sheet.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "helper/sheet.h"
#include "helper/sheetPages.h"
#include "helper/sheetPreview.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

constexpr RGB kGrid{1, 2, 3};
constexpr RGB kStroke{4, 5, 6};

struct PlanCase {
    const char* name;
    SheetKind kind;
    int templateIndex;
    int fontIndex, blankLines, pagesIndex;
    // expected
    const char* templateName;  // "" when no template is called
    bool title, subtitle, text;  // whether the request's title/subtitle/text are passed
    const char* fixedSubtitle;   // a subtitle the plan sets itself, or nullptr
    const char* fontKey;
    int gridType, planBlankLines;
    const char* levelKey;
    int pages;
    bool grid, stroke;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanSheetTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanSheetTest, SelectorPicksTemplateAndArguments) {
    const PlanCase& c = GetParam();
    SheetRequest req;
    req.kind = c.kind;
    req.templateIndex = c.templateIndex;
    req.title = "T";
    req.subtitle = "S";
    req.text = "X";
    req.fontIndex = c.fontIndex;
    req.blankLines = c.blankLines;
    req.pagesIndex = c.pagesIndex;
    req.bookBinding = true;
    req.gridColor = kGrid;
    req.strokeColor = kStroke;

    const SheetPlan p = PlanSheet(req);
    EXPECT_EQ(p.templateName, c.templateName);
    if (!*c.templateName) return;
    EXPECT_EQ(p.title, c.title ? "T" : "");
    EXPECT_EQ(p.subtitle, c.fixedSubtitle ? c.fixedSubtitle : c.subtitle ? "S" : "");
    EXPECT_EQ(p.text, c.text ? "X" : "");
    EXPECT_EQ(p.fontKey, c.fontKey);
    EXPECT_EQ(p.gridType, c.gridType);
    EXPECT_EQ(p.blankLines, c.planBlankLines);
    EXPECT_EQ(p.levelKey, c.levelKey);
    EXPECT_EQ(p.pages, c.pages);
    EXPECT_TRUE(p.bookBinding);
    EXPECT_EQ(p.passesGrid, c.grid);
    EXPECT_EQ(p.passesStroke, c.stroke);
    if (c.grid) {
        EXPECT_TRUE(p.gridColor == kGrid);
    }
    if (c.stroke) {
        EXPECT_TRUE(p.strokeColor == kStroke);
    }
}

// An index the form does not offer: no template is called.
PlanCase noTemplate(const char* name, SheetKind kind, int index) {
    return {name, kind, index, 0, 0, 0, "", false, false, false, nullptr, "", -1, -1, "", 0, false, false};
}

using K = SheetKind;
INSTANTIATE_TEST_SUITE_P(
    Forms, PlanSheetTest,
    ::testing::Values(
        // characters: title, text, binding, grid, stroke
        PlanCase{"Hanzi0", K::Hanzi, 0, 0, 0, 0, "RuredGeneratorHanziTemp1", true, false, true, nullptr, "", -1, -1, "", 0, true, true},
        PlanCase{"Hanzi1", K::Hanzi, 1, 0, 0, 0, "RuredGeneratorHanziTemp2", true, false, true, nullptr, "", -1, -1, "", 0, true, true},
        PlanCase{"Hanzi2", K::Hanzi, 2, 0, 0, 0, "RuredGeneratorHanziTemp3", true, false, true, nullptr, "", -1, -1, "", 0, true, true},
        PlanCase{"Hanzi3Name", K::Hanzi, 3, 0, 0, 0, "RuredGeneratorHanziTemp4", true, false, true, nullptr, "", -1, -1, "", 0, true, true},
        noTemplate("HanziOutOfRange", K::Hanzi, 4),
        // copying: text, grid type, font key, binding, grid, stroke, blank lines
        PlanCase{"ArticleSquare", K::Article, 0, 0, 0, 0, "RuredGeneratorArticleTemp1", false, false, true, nullptr, "kaiti", 0, 0, "", 0, true, true},
        PlanCase{"ArticleRiceHeiti", K::Article, 2, 2, 1, 0, "RuredGeneratorArticleTemp1", false, false, true, nullptr, "puhuiti", 2, 1, "", 0, true, true},
        PlanCase{"ArticleSmallSquare", K::Article, 3, 1, 0, 0, "RuredGeneratorArticleTemp1Mini", false, false, true, nullptr, "songti", 0, 0, "", 0, true, true},
        PlanCase{"ArticleSmallRice", K::Article, 5, 3, 2, 0, "RuredGeneratorArticleTemp1Mini", false, false, true, nullptr, "shoushuti", 2, 2, "", 0, true, true},
        noTemplate("ArticleOutOfRange", K::Article, 6),
        // word dictation and pinyin: title, subtitle, text, binding, grid only
        PlanCase{"Terms0", K::Terms, 0, 0, 0, 0, "RuredGeneratorTermsTemp1", true, true, true, nullptr, "", -1, -1, "", 0, true, false},
        PlanCase{"Terms1Small", K::Terms, 1, 0, 0, 0, "RuredGeneratorTermsTemp1Mini", true, true, true, nullptr, "", -1, -1, "", 0, true, false},
        PlanCase{"Phonetic0", K::Phonetic, 0, 0, 0, 0, "RuredGeneratorPhoneticTemp1", true, true, true, nullptr, "", -1, -1, "", 0, true, false},
        PlanCase{"Phonetic1", K::Phonetic, 1, 0, 0, 0, "RuredGeneratorPhoneticTemp2", true, true, true, nullptr, "", -1, -1, "", 0, true, false},
        noTemplate("PhoneticOutOfRange", K::Phonetic, 2),
        // English: title, text, binding, stroke only, blank lines
        PlanCase{"English0", K::English, 0, 0, 2, 0, "RuredGeneratorEnPracticeTemp1", true, false, true, nullptr, "", -1, 2, "", 0, false, true},
        PlanCase{"English1", K::English, 1, 0, 1, 0, "RuredGeneratorEnPracticeTemp2", true, false, true, nullptr, "", -1, 1, "", 0, false, true},
        // arithmetic: title, level key, page count, binding (Temp4 adds its fixed subtitle); no colours
        PlanCase{"MathLv1OnePage", K::Math, 0, 0, 0, 0, "RuredGeneratorMathQuizTemp1", true, false, false, nullptr, "", -1, -1, "lv1", 1, false, false},
        PlanCase{"MathLv2ThreePages", K::Math, 1, 0, 0, 1, "RuredGeneratorMathQuizTemp1", true, false, false, nullptr, "", -1, -1, "lv2", 3, false, false},
        PlanCase{"MathLv3", K::Math, 2, 0, 0, 0, "RuredGeneratorMathQuizTemp2", true, false, false, nullptr, "", -1, -1, "lv3", 1, false, false},
        PlanCase{"MathLv4", K::Math, 3, 0, 0, 0, "RuredGeneratorMathQuizTemp2", true, false, false, nullptr, "", -1, -1, "lv4", 1, false, false},
        PlanCase{"Math100TenPages", K::Math, 4, 0, 0, 2, "RuredGeneratorMathQuizTemp3", true, false, false, nullptr, "", -1, -1, "lv6", 10, false, false},
        PlanCase{"MathTimesTable", K::Math, 5, 0, 0, 0, "RuredGeneratorMathQuizTemp3", true, false, false, nullptr, "", -1, -1, "lv8", 1, false, false},
        PlanCase{"MathDivision", K::Math, 6, 0, 0, 0, "RuredGeneratorMathQuizTemp3", true, false, false, nullptr, "", -1, -1, "lv9", 1, false, false},
        PlanCase{"MathColumns", K::Math, 7, 0, 0, 0, "RuredGeneratorMathQuizTemp4", true, false, false, "☆☆☆>|", "", -1, -1, "lv17", 1, false, false},
        PlanCase{"MathMixedUnknownPages", K::Math, 8, 0, 0, 7, "RuredGeneratorMathQuizTemp4", true, false, false, "☆☆☆>|", "", -1, -1, "lv18", 1, false, false},
        noTemplate("MathOutOfRange", K::Math, 9)),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

// ---- the page estimate ----

struct SizeCase {
    const char* name;
    SheetKind kind;
    int templateIndex;
    std::string text;
    int pages;
    long characters;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SheetSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SheetSizeTest, CountsPagesAndTheCharactersThatReachTheSheet) {
    const SizeCase& c = GetParam();
    SheetRequest req = DefaultSheetRequest(c.kind);
    req.templateIndex = c.templateIndex;
    req.text = c.text;
    const SheetSize s = MeasureSheet(req);
    EXPECT_EQ(s.pages, c.pages);
    EXPECT_EQ(s.characters, c.characters);
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SheetSizeTest,
    ::testing::Values(
        // one character a row: 12 rows a page (Temp1, Temp2), 18 (Temp3), 2 slots (Temp4)
        SizeCase{"TwelveFillOnePage", SheetKind::Hanzi, 0, repeat("天", 12), 1, 12},
        SizeCase{"ThirteenNeedTwo", SheetKind::Hanzi, 1, repeat("天", 13), 2, 13},
        SizeCase{"EighteenOnTemp3", SheetKind::Hanzi, 2, repeat("天", 18), 1, 18},
        SizeCase{"NameSheetTwoAPage", SheetKind::Hanzi, 3, "王小明", 2, 3},
        SizeCase{"HundredThousand", SheetKind::Hanzi, 0, repeat("天地人你我", 20000), 8334, 100000},
        SizeCase{"SeparatorsAndPinyinDoNotCount", SheetKind::Hanzi, 0, "两哪{na4}宽， 天 地", 1, 5},
        SizeCase{"EmojiOnly", SheetKind::Hanzi, 0, "😀😀👍", 1, 0},
        SizeCase{"PunctuationOnly", SheetKind::Hanzi, 0, "。！？……", 1, 0},
        SizeCase{"WhitespaceOnly", SheetKind::Hanzi, 0, " \n\t ", 1, 0},
        SizeCase{"TemplateOutOfRange", SheetKind::Hanzi, 4, "天", -1, 0},
        // word and pinyin sheets: practice pages plus answer pages
        SizeCase{"WordSheetWithAnswerPages", SheetKind::Terms, 0, repeat("天", 5000), 42 + 6, 5000},
        SizeCase{"PinyinSheetWithAnswerPages", SheetKind::Phonetic, 1, repeat("春天里 ", 123), 5 + 2, 369},  // 41 rows, 10 a page
        SizeCase{"WordSheetOfPunctuationOnly", SheetKind::Terms, 1, "。！？", 1 + 1, 0},
        SizeCase{"PinyinTemplateOutOfRange", SheetKind::Phonetic, 2, "天", -1, 0},
        // arithmetic: the form's pages (answer pages in the test below)
        SizeCase{"ArithmeticOnePage", SheetKind::Math, 0, "", 1, 0},
        SizeCase{"ArithmeticLevelOutOfRange", SheetKind::Math, 9, "", -1, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// The arithmetic sheet's pages, answer pages included, as the template
// lays them out: the print dialog offers them and "只打印答案页" picks the
// last ones.
TEST(SheetSize, ArithmeticPagesAndAnswerPagesMatchTheTemplate) {
    for (int pagesIndex : {0, 1, 2}) {
        for (bool answers : {false, true}) {
            SCOPED_TRACE(std::to_string(pagesIndex) + (answers ? " with answers" : ""));
            SheetRequest req = DefaultSheetRequest(SheetKind::Math);
            req.pagesIndex = pagesIndex;
            req.answers = answers;
            req.seed = 7;
            const SheetSize s = MeasureSheet(req);
            static const std::string dir = testsupport::MakeTempDir();
            GenerateSheet(req, dir + "/math.pdf");
            const auto written = testsupport::ReadPdfWordsFromFile(dir + "/math.pdf");
            ASSERT_TRUE(written.ok);
            EXPECT_EQ(s.pages, static_cast<int>(written.pages.size()));
            EXPECT_EQ(s.answerPages, answers ? MathPagesFromIndex(pagesIndex) : 0);
        }
    }
}

}  // namespace
