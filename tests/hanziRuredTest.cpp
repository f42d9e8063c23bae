// SPDX-License-Identifier: GPL-3.0-or-later
// The character sheets, read back from the PDFs they write: page counts,
// what each template shows, book-binding offsets and the stroke steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "helper/db.h"
#include "helper/hanziRured.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/wordList.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::Fill;
using testsupport::PdfPages;

namespace {

class HanziSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(InitDB(), ""); }
    std::string dir = testsupport::MakeTempDir();

    // Writes the sheet of template `t` (0..3) and returns the PDF bytes.
    std::string write(int t, const std::string& text, bool binding = false, const std::string& title = "生字") {
        const std::string path = dir + "/sheet" + std::to_string(t) + ".pdf";
        switch (t) {
            case 0: { RuredGeneratorHanziTemp1 g; g.OutputFileName = path; g.SaveAdv(title, text, binding, gridColorBlue, defaultStrokeColor); break; }
            case 1: { RuredGeneratorHanziTemp2 g; g.OutputFileName = path; g.SaveAdv(title, text, binding, gridColorBlue, defaultStrokeColor); break; }
            case 2: { RuredGeneratorHanziTemp3 g; g.OutputFileName = path; g.SaveAdv(title, text, binding, gridColorBlue, defaultStrokeColor); break; }
            default: { RuredGeneratorHanziTemp4 g; g.OutputFileName = path; g.SaveAdv(title, text, binding, gridColorBlue, defaultStrokeColor); break; }
        }
        return testsupport::ReadFile(path);
    }
};

bool isCrimson(const Fill& f) { return f.r == 140 && f.g == 0 && f.b == 30; }  // the new stroke of a step

// The first point of stroke 1 in each step. Step k (from 0) fills strokes
// 1..k+1, so on a page with one character step k starts at fill k(k+1)/2.
// Fails the test when the crimson fills are not one per step.
std::vector<Fill> steps(const std::string& pdf, size_t page) {
    const auto fills = testsupport::Fills(testsupport::PageContent(pdf, page));
    const size_t crimson = static_cast<size_t>(std::count_if(fills.begin(), fills.end(), isCrimson));
    EXPECT_EQ(fills.size(), crimson * (crimson + 1) / 2);
    std::vector<Fill> out;
    for (size_t k = 0; k < crimson; ++k) out.push_back(fills[k * (k + 1) / 2]);
    return out;
}

TEST_F(HanziSheets, PageCounts) {
    struct Case { int t; const char* text; size_t pages; };
    const Case cases[] = {
        {0, "天地人你我他一二三四五上下", 2},  // 13 characters, 12 rows a page
        {0, "天地人你我他一二三四五上", 1},
        {2, "天地人你我他一二三四五上下口耳目手足站", 2},  // 19 on 18 rows
        {3, "张三丰", 2},  // two slots a page
        {3, "", 1},
        {0, "😀", 1},
        // A trailing line break or blank adds no page, on any template.
        {3, "张三\n", 1},
        {3, "张三 \r\n", 1},
        {0, "天地人你我他一二三四五上\n", 1},
        {2, "天地人你我他一二三四五上下口耳目手足\n\n", 1},
    };
    for (const auto& c : cases) {
        auto doc = testsupport::ReadPdfWords(write(c.t, c.text));
        ASSERT_TRUE(doc.ok);
        EXPECT_EQ(doc.pages.size(), c.pages) << c.text;
        const std::string last = std::to_string(c.pages) + " / " + std::to_string(c.pages);
        EXPECT_NE(doc.pageText(c.pages - 1).find(last), std::string::npos) << c.text;
    }
}

// A word of no known character takes no row: the rows stay consecutive,
// as on the word and pinyin sheets.
TEST_F(HanziSheets, EmptyTermsTakeNoRow) {
    auto doc = testsupport::ReadPdfWords(write(0, "天 abc 😀 地"));
    ASSERT_EQ(doc.find(0, "天").size(), 4u);
    ASSERT_EQ(doc.find(0, "地").size(), 4u);
    EXPECT_NEAR(doc.find(0, "地")[0].y1 - doc.find(0, "天")[0].y1, 63, 0.01);
}

// Lesson characters typed together are a list, not a word: 睛 of 眼睛 is
// printed jīng, not the light jing of the word.
TEST_F(HanziSheets, CharacterRowsPrintFullTones) {
    for (int t = 0; t < 3; ++t) {
        auto doc = testsupport::ReadPdfWords(write(t, "清晴眼睛"));
        ASSERT_TRUE(doc.ok);
        EXPECT_EQ(doc.find(0, "jīng").size(), 1u) << "template " << t;
        EXPECT_TRUE(doc.find(0, "jing").empty()) << "template " << t;
    }
}

TEST_F(HanziSheets, LastPageOfTemp1HasOneFilledRow) {
    auto doc = testsupport::ReadPdfWords(write(0, "天地人你我他一二三四五上下"));
    ASSERT_EQ(doc.pages.size(), 2u);
    // 下: model + three traced copies in the first row, nothing below.
    auto xia = doc.find(1, "下");
    ASSERT_EQ(xia.size(), 4u);
    for (auto& w : xia) EXPECT_LT(w.y1, 52 + 63 + 1);
}

TEST_F(HanziSheets, Temp4SecondPageLowerSlotEmpty) {
    const std::string pdf = write(3, "张三丰");
    auto doc = testsupport::ReadPdfWords(pdf);
    ASSERT_EQ(doc.pages.size(), 2u);
    auto feng = doc.find(1, "丰");
    ASSERT_EQ(feng.size(), 13u);  // model + 12 traced copies, all in the upper slot
    for (auto& w : feng) EXPECT_LT(w.y1, 52 + 406);
    // Labels only where there are values: the empty slot is left for practice.
    EXPECT_EQ(doc.find(1, "部首:").size(), 1u);
    EXPECT_LT(doc.find(1, "部首:")[0].y1, 52 + 406);
}

TEST_F(HanziSheets, InformationCellOnlyOnTemp2AndTemp3) {
    // 字: structure 上下, radical 宀, 6 strokes.
    for (int t = 0; t < 3; ++t) {
        auto doc = testsupport::ReadPdfWords(write(t, "字"));
        const bool shown = !doc.find(0, "上下").empty();
        EXPECT_EQ(shown, t != 0) << "template " << t;
        EXPECT_EQ(!doc.find(0, "6").empty(), t != 0) << "template " << t;
    }
}

// The name sheet: a reading the teacher chose (typed in braces, or the word
// list's entry for the name or a word of it) is the only one printed; else
// every reading, a name's first character read as a surname first, then
// the character's readings in the dictionary's order.
TEST_F(HanziSheets, Temp4ShowsTheChosenReadingElseEveryReadingSurnameFirst) {
    {
        auto doc = testsupport::ReadPdfWords(write(3, "曾{zeng1}小明"));
        const std::string text = doc.pageText(0);
        EXPECT_NE(text.find("zēng"), std::string::npos) << text;
        EXPECT_EQ(text.find("céng"), std::string::npos) << text;
        // 小 was not chosen: all its readings (one) stay.
        EXPECT_NE(text.find("xiǎo"), std::string::npos) << text;
    }
    {
        auto doc = testsupport::ReadPdfWords(write(3, "行"));
        const std::string text = doc.pageText(0);
        EXPECT_NE(text.find("xíng"), std::string::npos) << text;
        EXPECT_NE(text.find("háng"), std::string::npos) << text;
    }

    struct Case {
        const char* name;
        size_t i;
        const char* words;               // the teacher's word list ("" for none)
        std::vector<std::string> first;  // the readings that lead, in order
        bool only;                       // and nothing else
    };
    const Case cases[] = {
        {"曾经", 0, "", {"zēng"}, false},          // a name's first character: the surname
        {"王曾", 1, "", {SinglePinyin(U'曾').front()}, false},  // not first: the dictionary's order
        {"单田芳", 0, "", {"shàn"}, false}, {"解缙", 0, "", {"xiè"}, false}, {"查良镛", 0, "", {"zhā"}, false},
        {"仇英", 0, "", {"qiú"}, false},    {"朴树", 0, "", {"piáo"}, false}, {"区家麟", 0, "", {"ōu"}, false},
        {"曾{ceng2}", 0, "", {"céng"}, true},  // typed: the teacher's choice alone
        {"行{hang2}", 0, "", {"háng"}, true},
        {"儿{r}", 0, "", {SinglePinyin(U'儿').front()}, false},  // no pinyin: its own reading
        {"曾小明", 0, "曾小明 céng xiǎo míng", {"céng"}, true},  // the word list's entry for the name
        {"曾小明", 0, "曾 zeng1", {"zēng"}, true},              // or for the character
        {"曾小明", 1, "曾 zeng1", {"xiǎo"}, false},            // the others keep every reading
        {"曾小明", 0, "小明 xiǎo míng", {"zēng"}, false},        // a word list without the surname
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.words);
        PinyinOptions options;
        if (*c.words) {
            const WordList list = ParseWordList(c.words);
            ASSERT_TRUE(list.problems.empty());
            options.words = WordListSegment(list.words);
        }
        const PinyinOptionsScope scope(options);
        const std::vector<Term> terms = parserTerms(c.name);
        ASSERT_FALSE(terms.empty());
        const std::vector<std::string> readings = NameSheetReadings(terms[0], c.i);
        ASSERT_GE(readings.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(readings.begin(), readings.begin() + static_cast<long>(c.first.size())),
                  c.first);
        if (c.only) {
            EXPECT_EQ(readings.size(), c.first.size());
            continue;
        }
        // Every dictionary reading is still there, once.
        for (const std::string& r : SinglePinyin(terms[0].chars[c.i]))
            EXPECT_EQ(std::count(readings.begin(), readings.end(), r), 1) << r;
    }
}

TEST_F(HanziSheets, BookBindingMovesEverything) {
    struct Case { int t; double dx; };
    for (const Case c : {Case{0, 17}, Case{1, 17}, Case{2, 20}, Case{3, 17}}) {
        auto off = testsupport::ReadPdfWords(write(c.t, "天地", false));
        auto on = testsupport::ReadPdfWords(write(c.t, "天地", true));
        ASSERT_EQ(off.pages[0].size(), on.pages[0].size());
        for (size_t i = 0; i < off.pages[0].size(); ++i)
            EXPECT_NEAR(on.pages[0][i].x0 - off.pages[0][i].x0, c.dx, 0.01) << c.t << " " << on.pages[0][i].text;
        auto sOff = steps(write(c.t, "天", false), 0);
        auto sOn = steps(write(c.t, "天", true), 0);
        ASSERT_EQ(sOff.size(), sOn.size());
        ASSERT_FALSE(sOff.empty());
        EXPECT_NEAR(sOn[0].x - sOff[0].x, c.dx, 0.01);
    }
}

TEST_F(HanziSheets, StrokeStepsCutAndWrapped) {
    // 爨 has 30 strokes. Where a line of 17-point steps would pass the
    // grid's right edge, its steps close up so that the last box ends there.
    struct Case { int t; size_t count; size_t perLine; double pitch; };
    const Case cases[] = {{0, 27, 27, (504.5 - 50 - 17) / 26},
                          {1, 27, 27, (504.5 - 50 - 17) / 26},
                          {2, 24, 12, (252.5 - 50 - 17) / 11},
                          {3, 30, 19, 17}};
    for (const auto& c : cases) {
        auto s = steps(write(c.t, "爨"), 0);
        ASSERT_EQ(s.size(), c.count) << "template " << c.t;
        // Steps a pitch apart on a line; the next line starts 19 lower at the first x.
        for (size_t i = 1; i < s.size(); ++i) {
            if (i % c.perLine == 0) {
                EXPECT_NEAR(s[i].y - s[i - c.perLine].y, 19, 0.01) << "template " << c.t << " step " << i;
                EXPECT_NEAR(s[i].x, s[i - c.perLine].x, 0.01);
            } else {
                EXPECT_NEAR(s[i].x - s[i - 1].x, c.pitch, 0.01) << "template " << c.t << " step " << i;
            }
        }
    }
}

// Read back from the sheets: no stroke step's ink passes the grid's right
// edge, and no pinyin runs past its box, for the characters that used to
// (long syllables, the most strokes), with and without book binding.
TEST_F(HanziSheets, NothingPassesItsBox) {
    struct Case { int t; double right; };  // the grid's right edge from x0
    const Case cases[] = {{0, 504.5}, {1, 504.5}, {2, 252.5}, {3, 504}};
    for (const Case& c : cases) {
        for (bool binding : {false, true}) {
            SCOPED_TRACE("template " + std::to_string(c.t) + (binding ? " binding" : ""));
            const double x0 = c.t == 2 ? (binding ? 55 : 35) : (binding ? 60 : 43);
            const std::string pdf = write(c.t, "爨床庄霜爨", binding);
            const auto fills = testsupport::Fills(testsupport::PageContent(pdf, 0));
            ASSERT_GT(fills.size(), 400u);
            for (const Fill& f : fills) {
                // Temp3's second column starts 268 to the right.
                const double column = c.t == 2 && f.minX > x0 + 260 ? 268 : 0;
                EXPECT_LE(f.maxX, x0 + column + c.right + 0.01) << f.x << "," << f.y;
            }
            if (c.t == 3) continue;  // readings: below
            const PdfPages doc = testsupport::ReadPdfWords(pdf);
            for (const char* py : {"chuáng", "zhuāng", "shuāng", "cuàn"}) {
                const auto found = doc.find(0, py);
                ASSERT_FALSE(found.empty()) << py;
                for (const auto& w : found) {
                    const double column = c.t == 2 && w.x0 > x0 + 260 ? 268 : 0;
                    EXPECT_GE(w.x0, x0 + column) << py;
                    EXPECT_LE(w.x1, x0 + column + 42) << py;
                }
            }
        }
    }
    // The large template's readings end on its stave.
    const PdfPages doc = testsupport::ReadPdfWords(write(3, "着了"));
    for (const auto& w : doc.pages.at(0)) EXPECT_LE(w.x1, 43 + 504 + 0.01) << w.text;
}

TEST_F(HanziSheets, TracedCopiesInStrokeColourModelBlack) {
    const std::string pdf = write(0, "天");
    const std::string content = testsupport::PageContent(pdf, 0);
    // The stroke colour (234, 120, 120) is set for the copies, at opacity 0.9.
    EXPECT_NE(content.find("0.917647 0.470588 0.470588 rg"), std::string::npos);
    auto doc = testsupport::ReadPdfWords(pdf);
    auto tian = doc.find(0, "天");
    ASSERT_EQ(tian.size(), 4u);
    // Model in cell 0, copies in cells 1, 2 and 7, each centred in its cell.
    const double x0 = 43;
    const int cells[] = {0, 1, 2, 7};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tian[static_cast<size_t>(i)].cx(), x0 + 21 + 42 * cells[i], 1.0);
}

TEST_F(HanziSheets, HugeTextStaysWithinThePages) {
    std::string text;  // 1,440 characters: 120 pages
    for (int i = 0; i < 120; ++i) text += "天地人你我他一二三四五上";
    auto doc = testsupport::ReadPdfWords(write(0, text));
    EXPECT_EQ(doc.pages.size(), 120u);
    for (auto& page : doc.pages)
        for (auto& w : page) {
            EXPECT_GE(w.x0, 0);
            EXPECT_LE(w.x1, 595.28);
            EXPECT_LE(w.y1, 841.89);
        }
}

}  // namespace
