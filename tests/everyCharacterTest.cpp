// SPDX-License-Identifier: GPL-3.0-or-later
// Characters beyond GB2312 on every kind of sheet: name characters of the
// 通用规范汉字表 (喆 堃 …), traditional characters through the fallback face,
// a character no face can draw (its place kept, nothing wrong extracted),
// and a character without a stroke outline (its row kept, with a note).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helper/db.h"
#include "helper/fontCoverage.h"
#include "helper/sheet.h"
#include "helper/utf8.h"
#include "helper/utils.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::PdfPages;
using testsupport::Word;

namespace {

const std::string kNames = "喆堃玥祎燊淏珺赟翀犇镕晞";
const std::string kTitle = "王喆 李堃 的練習";
// A BMP ideograph (extension A) that none of the shipped faces has.
const char32_t kNoFace = 0x4DB5;

std::string spaced(const std::string& s) {
    std::string out;
    for (char32_t c : DecodeUtf8(s)) out += EncodeUtf8(c) + " ";
    return out;
}

// All text of a document, pages joined, blanks removed.
std::string allText(const PdfPages& doc) {
    std::string s;
    for (size_t p = 0; p < doc.pages.size(); ++p) s += doc.pageText(p);
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

class EveryCharacter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitDB(), ""); }
    std::string dir = testsupport::MakeTempDir();

    PdfPages write(SheetKind kind, int tmpl, int font, const std::string& title, const std::string& text) {
        SheetRequest req = DefaultSheetRequest(kind);
        req.templateIndex = tmpl;
        req.fontIndex = font;
        req.title = title;
        req.subtitle = "第一週";  // the word and pinyin sheets show it
        req.text = text;
        req.nameLine = false;  // only what the text and title bring reads back
        const std::string path = dir + "/sheet.pdf";
        GenerateSheet(req, path);
        return testsupport::ReadPdfWordsFromFile(path);
    }
};

// Every sheet kind and template shows the name characters and the
// traditional ones of its title, subtitle and text, and the text read back from the
// PDF holds each of them.
TEST_F(EveryCharacter, NameAndTraditionalCharactersOnEverySheet) {
    struct Case {
        SheetKind kind;
        int tmpl, font;
        std::string title, text, shown;
    };
    const std::string flagged = "王喆+ 李堃+ 张玥+ 祎+燊+淏+ 珺+赟+翀+ 犇+镕+晞+";
    std::vector<Case> cases;
    for (int t = 0; t < 4; ++t) cases.push_back({SheetKind::Hanzi, t, 0, kTitle, spaced(kNames), kNames + "練習"});
    for (int t = 0; t < 2; ++t) cases.push_back({SheetKind::Terms, t, 0, kTitle, flagged, kNames + "練習週"});
    for (int t = 0; t < 2; ++t)
        cases.push_back({SheetKind::Phonetic, t, 0, kTitle, spaced(kNames), kNames + "練習週"});
    for (int t : {0, 3})
        for (int f = 0; f < 4; ++f) cases.push_back({SheetKind::Article, t, f, "", "學習" + kNames, "學習" + kNames});
    for (int t = 0; t < 2; ++t)
        cases.push_back({SheetKind::English, t, 0, kTitle, "Wang Zhe 王喆 學習 李堃", "王喆學習李堃練習"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SheetKindName(c.kind)) + " template " + std::to_string(c.tmpl) + " font " +
                     std::to_string(c.font));
        const PdfPages doc = write(c.kind, c.tmpl, c.font, c.title, c.text);
        ASSERT_TRUE(doc.ok);
        const std::string text = allText(doc);
        for (char32_t ch : DecodeUtf8(c.shown))
            EXPECT_NE(text.find(EncodeUtf8(ch)), std::string::npos) << EncodeUtf8(ch) << " missing from " << text;
    }
}

// A character no face draws keeps its cell: the next character sits where it
// would sit after any other character, and the extracted text names neither
// the missing character nor a wrong one in its place.
TEST_F(EveryCharacter, UndrawableCharacterKeepsItsCellAndExtractsAsNothing) {
    ASSERT_TRUE(FaceFor("kaiti", kNoFace).empty());
    for (int font = 0; font < 4; ++font) {
        SCOPED_TRACE(font);
        const PdfPages kept = write(SheetKind::Article, 0, font, "", "學" + EncodeUtf8(kNoFace) + "喆");
        const PdfPages normal = write(SheetKind::Article, 0, font, "", "學一喆");
        auto find = [](const PdfPages& d, const std::string& t) {
            for (const Word& w : d.pages.at(0))
                if (w.text.size() >= t.size() && w.text.compare(w.text.size() - t.size(), t.size(), t) == 0) return w;
            return Word{"", -1, -1, -1, -1};
        };
        const Word a = find(kept, "喆"), b = find(normal, "喆");
        ASSERT_GT(a.x1, 0) << kept.pageText(0);
        EXPECT_NEAR(a.x1, b.x1, 0.5);
        EXPECT_EQ(allText(kept).find(EncodeUtf8(kNoFace)), std::string::npos) << allText(kept);
        // The first row reads back as exactly the two drawn characters.
        std::vector<Word> row;
        for (const Word& w : kept.pages.at(0))
            if (w.y1 < 100) row.push_back(w);
        std::sort(row.begin(), row.end(), [](const Word& l, const Word& r) { return l.x0 < r.x0; });
        std::string first;
        for (const Word& w : row) first += w.text;
        EXPECT_EQ(first, "學喆");
    }
}

// A title with a traditional character and one no face draws: the drawable
// ones all read back, in order, nothing in between.
TEST_F(EveryCharacter, TitleKeepsTraditionalAndDropsOnlyTheUndrawable) {
    const PdfPages doc =
        write(SheetKind::Hanzi, 1, 0, "王喆" + EncodeUtf8(kNoFace) + "的練習", "字");
    const std::string text = allText(doc);
    EXPECT_NE(text.find("王喆的練習"), std::string::npos) << text;
}

// A character of the table without a stroke outline keeps its whole row (its
// model and traced copies) with a note in the stroke strip; one with an
// outline has no note.
TEST_F(EveryCharacter, CharacterWithoutOutlineKeepsItsRowWithANote) {
    const std::string noOutline = "侂";  // level 3; no source draws it, no drawn characters compose it
    ASSERT_TRUE(LoadHanzi(noOutline).Bishun.empty());
    ASSERT_GT(LoadHanzi(noOutline).Bihua, 0);
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        const std::string with = allText(write(SheetKind::Hanzi, t, 0, "", noOutline));
        EXPECT_NE(with.find("暂无笔顺"), std::string::npos) << with;
        const std::vector<char32_t> cps = DecodeUtf8(with);
        EXPECT_GE(std::count(cps.begin(), cps.end(), U'侂'), 2);  // the model and at least one traced copy
        const std::string without = allText(write(SheetKind::Hanzi, t, 0, "", "喆"));
        EXPECT_EQ(without.find("暂无笔顺"), std::string::npos) << without;
    }
}

// Titles and texts keep the rare characters of the 通用规范汉字表 above
// U+FFFF (they count toward the maximum) and still drop emoji.
TEST(FilterChars, KeepsTableCharactersAboveTheBasicPlane) {
    EXPECT_EQ(filterChars("王𬌗😀好", 0), "王𬌗好");
    EXPECT_EQ(filterChars("𬌗😀𬌗好", 2), "𬌗𬌗");
}

}  // namespace
