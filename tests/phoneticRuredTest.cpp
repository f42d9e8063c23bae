// SPDX-License-Identifier: GPL-3.0-or-later
// The pinyin sheets, read back from the PDFs they write: page counts with
// the answer pages, which pinyin is printed where, the characters in their
// squares, the grid, the subtitle, book binding and the answer lines.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cmath>
#include <set>

#include "helper/phoneticRured.h"
#include "helper/wordSheets.h"
#include "helper/sheet.h"
#include "helper/sheetPages.h"
#include "support/pdfInspect.h"
#include "support/pdfLines.h"
#include "support/sheetReadBack.h"

using namespace rariro;
using testsupport::PdfPages;
using testsupport::Segment;
using testsupport::Word;

namespace {

// What the tests know of each template, from the sheet's own geometry.
struct Geometry {
    int t;
    double x0, binding;  // origin without book binding, and its shift
    double width, pitch, inset, rowPitch, staff;
    int cells, rows;
};
const Geometry kTemp1{1, 37, 13, 522, 58, 8, 69, 27, 9, 10};
const Geometry kTemp2{2, 43, 17, 504, 42, 0, 69, 27, 12, 10};  // the staff as tall as Temp1's
constexpr double kY0 = 82;
constexpr double kEps = 0.01;
constexpr double kTextEps = 0.1;  // text boxes as Poppler measures them

class PhoneticSheets : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();

    // Writes template `t` (1 or 2) and returns the PDF bytes.
    std::string write(int t, const std::string& text, bool binding = false, const std::string& subtitle = "评价>|",
                      const std::string& title = "拼音注音练习") {
        const std::string path = dir + "/phonetic" + std::to_string(t) + ".pdf";
        if (t == 1) {
            RuredGeneratorPhoneticTemp1 g;
            g.OutputFileName = path;
            g.SaveAdv(title, subtitle, text, binding, gridColorRed);
        } else {
            RuredGeneratorPhoneticTemp2 g;
            g.OutputFileName = path;
            g.SaveAdv(title, subtitle, text, binding, gridColorRed);
        }
        return testsupport::ReadFile(path);
    }
    PdfPages read(int t, const std::string& text, bool binding = false, const std::string& subtitle = "评价>|") {
        PdfPages doc = testsupport::ReadPdfWords(write(t, text, binding, subtitle));
        EXPECT_TRUE(doc.ok);
        return doc;
    }
};

const Geometry& geometry(int t) { return t == 1 ? kTemp1 : kTemp2; }

// Centre of column k and the square's vertical span in row r.
double columnCentre(const Geometry& g, int k) { return g.x0 + g.pitch * k + g.pitch / 2; }
double squareTop(const Geometry& g, int r) { return kY0 + g.rowPitch * r + g.staff; }

std::string repeatWords(const std::string& word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += word + " ";
    return s;
}

// Words of a practice page's grid that are pinyin (the footer and the
// page number lie below the grid).
std::vector<Word> pinyinWords(const std::vector<Word>& page) {
    std::vector<Word> out;
    for (const Word& w : page)
        if (w.y1 > kY0 && w.y1 < kY0 + 700 && w.text[0] >= 'a' && w.text[0] <= 'z') out.push_back(w);
    return out;
}

// The words of a page that begin with `prefix` (an answer line's row label
// runs into the line's first word).
std::vector<Word> startingWith(const PdfPages& doc, size_t page, const std::string& prefix) {
    std::vector<Word> out;
    for (const Word& w : doc.pages.at(page))
        if (w.text.rfind(prefix, 0) == 0) out.push_back(w);
    return out;
}


// The answer lines of an answer page: one column.
std::vector<std::string> answerLines(const PdfPages& doc, size_t page) {
    return testsupport::AnswerLines(doc, page, {0});
}

// The answer key: a row's words stand apart by a full-width space, wider
// than the blank between the syllables of one word, after a label the
// teacher reads ("第1页第1行：").
TEST(PhoneticAnswers, WordsStandApartInTheKey) {
    const std::vector<TermBlock> blocks = splitTermsByPage(parserTerms("长颈鹿 朝阳 我 银行"), 9, 10, 1);
    const std::vector<std::string> lines = AnswerLines(blocks, PinyinAnswerText);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "第1页第1行：cháng jǐng lù\u3000zhāo yáng\u3000wǒ");
    EXPECT_EQ(lines[1], "第1页第2行：yín háng");
    // Every row of the text gets its line, an empty one too.
    EXPECT_EQ(AnswerLines(splitTermsByPage(parserTerms(""), 9, 10, 1), PinyinAnswerText),
              std::vector<std::string>{"第1页第1行："});
}

TEST_F(PhoneticSheets, PageCountsIncludeTheAnswerPages) {
    struct Case { int t; std::string text; size_t practice, answers; };
    const Case cases[] = {
        {1, "", 1, 1},                            // the empty grid and the line "第1页第1行："
        {1, repeatWords("天", 50), 1, 1},          // five a row (gap 1), ten rows; the trailing blank starts no page
        {1, repeatWords("天", 51), 2, 1},
        {2, repeatWords("春天里", 123), 5, 2},      // three a row: 41 rows, 10 a page, 40 answer lines a page
        {2, repeatWords("春天里", 120), 4, 1},      // 40 rows
        {1, std::string(100 * 3, 'x'), 1, 1},     // no characters: one empty term
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Temp" + std::to_string(c.t) + " " + c.text.substr(0, 30) + "...");
        const PdfPages doc = read(c.t, c.text);
        ASSERT_EQ(doc.pages.size(), c.practice + c.answers);
        const std::string number = std::to_string(c.practice) + " / " + std::to_string(c.practice);
        EXPECT_NE(doc.pageText(c.practice - 1).find(number), std::string::npos) << doc.pageText(c.practice - 1);
        for (size_t p = c.practice; p < doc.pages.size(); ++p) {
            EXPECT_EQ(doc.pageText(p).rfind("**** 参考答案（以下内容不用打印）****", 0), 0u) << doc.pageText(p);
            // Numbered on their own.
            const std::string number = "答案 " + std::to_string(p - c.practice + 1) + " / " + std::to_string(c.answers);
            EXPECT_NE(doc.pageText(p).find(number), std::string::npos) << doc.pageText(p);
        }
    }
}

TEST_F(PhoneticSheets, FlaggedCharactersGetTheirPinyinPrinted) {
    struct Case { int t; const char* text; std::vector<std::pair<std::string, int>> printed; };  // pinyin, column
    const Case cases[] = {
        {1, "银行+ 快乐", {{"háng", 1}}},
        {1, "银行 快乐", {}},
        {2, "扎{za1}辫+{bian4}子", {{"biàn", 1}}},
        {2, "山+水+", {{"shān", 0}, {"shuǐ", 1}}},
        {2, "字+{}", {}},  // an empty pair of braces: no pinyin even when flagged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Geometry& g = geometry(c.t);
        const PdfPages doc = read(c.t, c.text);
        const auto shown = pinyinWords(doc.pages.at(0));
        ASSERT_EQ(shown.size(), c.printed.size()) << doc.pageText(0);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.printed[i].first);
            EXPECT_NEAR(shown[i].cx(), columnCentre(g, c.printed[i].second), kTextEps);
            // On the staff of row 0, clear of the square below it.
            EXPECT_GT(shown[i].y1, kY0);
            EXPECT_LT(shown[i].y1, squareTop(g, 0));
        }
    }
}

TEST_F(PhoneticSheets, WordsTakeTheirColumnsAndTheAnswerLineListsAllPinyin) {
    const PdfPages doc = read(1, "银行+ 快乐");
    ASSERT_EQ(doc.pages.size(), 2u);
    const std::pair<const char*, int> placed[] = {{"银", 0}, {"行", 1}, {"快", 3}, {"乐", 4}};
    for (const auto& [c, column] : placed) {
        const auto found = doc.find(0, c);
        ASSERT_EQ(found.size(), 1u) << c << ": " << doc.pageText(0);
        EXPECT_NEAR(found[0].cx(), columnCentre(kTemp1, column), kEps) << c;
        EXPECT_GT(found[0].y0, squareTop(kTemp1, 0)) << c;
        EXPECT_LT(found[0].y1, squareTop(kTemp1, 0) + 42) << c;
    }
    EXPECT_EQ(answerLines(doc, 1), std::vector<std::string>{"第1页第1行：yín háng kuài lè"});
}

TEST_F(PhoneticSheets, PiecesWithoutCharactersTakeNoPlace) {
    // Line breaks at the ends and a piece of punctuation between the words.
    const PdfPages doc = read(1, "\n 银行+ 。 快乐\n");
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_NEAR(doc.find(0, "银").at(0).cx(), columnCentre(kTemp1, 0), kEps);
    EXPECT_NEAR(doc.find(0, "快").at(0).cx(), columnCentre(kTemp1, 3), kEps);
    EXPECT_EQ(answerLines(doc, 1), std::vector<std::string>{"第1页第1行：yín háng kuài lè"});
}

TEST_F(PhoneticSheets, AnswerLinesFollowTheRowsAndLongWordsContinue) {
    struct Case { int t; const char* text; std::vector<std::string> lines; };
    const Case cases[] = {
        // Four three-character words: two a row on Temp1.
        {1, "春天里 夏天里 秋天里 冬天里",
         {"第1页第1行：chūn tiān lǐ xià tiān lǐ", "第1页第2行：qiū tiān lǐ dōng tiān lǐ"}},
        // A word longer than a row goes on in the next row and line.
        {1, "山 一二三四五六七八九十",
         {"第1页第1行：shān yī èr sān sì wǔ liù qī", "第1页第2行：bā jiǔ shí"}},
        {2, "", {"第1页第1行："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PdfPages doc = read(c.t, c.text);
        ASSERT_EQ(doc.pages.size(), 2u);
        EXPECT_EQ(answerLines(doc, 1), c.lines);
    }
}

TEST_F(PhoneticSheets, AWordCarriedOverAPageGoesOnOnTheNextPage) {
    // Two three-character words a row fill the ten rows of a Temp1 page and
    // leave one cell free; a 20-character word starts there.
    std::string text = repeatWords("春天里", 20);
    text += "一二三四五六七八九十一二三四五六七八九十";
    const PdfPages doc = read(1, text);
    ASSERT_EQ(doc.pages.size(), 3u);  // 2 practice pages, 1 answer page
    const auto lines = answerLines(doc, 2);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[9], "第1页第10行：chūn tiān lǐ chūn tiān lǐ yī");
    EXPECT_EQ(lines[10], "第2页第1行：èr sān sì wǔ liù qī bā jiǔ shí");
    EXPECT_EQ(lines[12], "第2页第3行：shí");
    const auto yi = doc.find(0, "一");
    ASSERT_EQ(yi.size(), 1u);
    EXPECT_NEAR(yi[0].cx(), columnCentre(kTemp1, 8), kEps);
    EXPECT_EQ(doc.find(1, "十").size(), 2u);
    EXPECT_NE(doc.pageText(1).find("2 / 2"), std::string::npos);
}

TEST_F(PhoneticSheets, AnswerPagesSetFortyLinesAPageInOneColumn) {
    const PdfPages doc = read(2, repeatWords("春天里", 123));  // 41 rows, 10 a page
    ASSERT_EQ(doc.pages.size(), 7u);
    const auto& first = doc.pages[5];
    std::vector<Word> labels;
    for (const Word& w : first)
        if (w.text.rfind("第", 0) == 0) labels.push_back(w);  // the row label begins the line
    ASSERT_EQ(labels.size(), 40u);
    for (size_t k = 0; k < labels.size(); ++k) {
        EXPECT_NEAR(labels[k].x0, 43, kEps);
        EXPECT_NEAR(labels[k].y1 - labels[0].y1, 18.0 * k, kEps);
    }
    EXPECT_LT(labels[0].y0, 82);
    EXPECT_GT(labels[0].y1, 82);
    const auto last = startingWith(doc, 6, "第5页第1行：");
    ASSERT_EQ(last.size(), 1u) << doc.pageText(6);
    EXPECT_NEAR(last[0].y1, labels[0].y1, kEps);
    // The header is centred on the page.
    double left = 1e9, right = 0;
    for (const Word& w : first) {
        if (w.y1 > 60) continue;
        left = std::min(left, w.x0);
        right = std::max(right, w.x1);
    }
    EXPECT_NEAR((left + right) / 2, 595.28 / 2, 0.01);
}

TEST_F(PhoneticSheets, ALongAnswerLineStaysOnThePage) {
    // Twelve long syllables fill a row of Temp2; at 13 points the line
    // would run past the right edge of the page.
    const PdfPages doc = read(2, "窗装双床壮光广场黄荒皇慌");
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto& answers = doc.pages[1];
    double right = 0;
    for (const Word& w : answers) right = std::max(right, w.x1);
    EXPECT_LE(right, 595.28 - 43 + kEps);
    EXPECT_GT(right, 595.28 - 43 - 1);  // set just small enough
}

TEST_F(PhoneticSheets, LongSyllablesKeepApart) {
    // zhuàng, shuāng, chuáng and guǎng are wider than a Temp2 column at 13 points.
    for (int t : {1, 2}) {
        SCOPED_TRACE(t);
        const Geometry& g = geometry(t);
        const PdfPages doc = read(t, "壮+双+床+广+场+");
        const auto shown = pinyinWords(doc.pages.at(0));
        ASSERT_EQ(shown.size(), 5u) << doc.pageText(0);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].cx(), columnCentre(g, static_cast<int>(i)), kTextEps);
            if (i > 0) {
                EXPECT_GT(shown[i].x0 - shown[i - 1].x1, 0) << shown[i - 1].text << " " << shown[i].text;
            }
        }
    }
}

TEST_F(PhoneticSheets, SubtitleMarkerRightAlignsDropsTheMarkerAndALongSubtitleFits) {
    PdfWriter measure;
    measure.AddUTF8FontFromBytes("kaiti", GetFontBytes("kaiti"));
    measure.SetFont("kaiti", 15);
    const double marker = measure.GetStringWidth(">|");
    ASSERT_GT(marker, 1);
    std::string wide40, wide58;
    for (int i = 0; i < 58; ++i) (i < 40 ? wide40 : wide58) += "评";
    wide58 = wide40 + wide58;
    // left, right: the expected ends of the shown text; -1 not checked, -2 centred.
    struct Case { int t; std::string subtitle, shown; double left, right; };
    const Case cases[] = {
        {1, "评价>|", "评价", -1, kTemp1.x0 + 522 - marker},
        {2, "评价>|", "评价", -1, kTemp2.x0 + 504 - marker},
        {2, "评>|价>|", "评价", -1, kTemp2.x0 + 504 - 2 * marker},
        {1, "评>|价", "评>|价", -2, -2},  // a marker elsewhere is text; centred
        {2, "评价", "评价", -2, -2},
        // Too wide for the width: set smaller, flush right or centred.
        {1, wide40 + ">|", wide40, kTemp1.x0, -1},
        {2, wide58, wide58, kTemp2.x0, kTemp2.x0 + 504},
        {1, wide58 + ">|", wide58, kTemp1.x0, kTemp1.x0 + 522},  // 58 characters: the marker is cut off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtitle);
        const Geometry& g = geometry(c.t);
        const PdfPages doc = read(c.t, "天", false, c.subtitle);
        const auto found = doc.find(0, c.shown);
        ASSERT_EQ(found.size(), 1u) << doc.pageText(0);
        const Word& w = found[0];
        EXPECT_LT(w.y0, 56);
        EXPECT_GT(w.y1, 56);
        if (c.left == -2) {
            EXPECT_NEAR(w.cx(), g.x0 + g.width / 2, kEps);
        }
        if (c.left >= 0) {
            EXPECT_NEAR(w.x0, c.left, kEps);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(w.x1, c.right, kEps);
        }
    }
    // The form's subtitle: no marker on the page.
    const PdfPages doc = read(1, "天", false, "评价: ☆☆☆>|");
    EXPECT_EQ(doc.pageText(0).find(">|"), std::string::npos);
    EXPECT_EQ(doc.find(0, "☆☆☆").size(), 1u);
    // An empty subtitle draws nothing between the title and the grid.
    const PdfPages none = read(2, "天", false, "");
    for (const Word& w : none.pages.at(0)) EXPECT_FALSE(w.y0 > 40 && w.y1 < kY0) << w.text;
}

// A staff over the empty cell after a word reads as a blank to fill: in a
// row with words the staff runs over the words' cells only; rows without
// words keep it whole.
TEST_F(PhoneticSheets, NoStaffOverTheEmptyCellsOfARowWithWords) {
    for (const Geometry* g : {&kTemp1, &kTemp2}) {
        SCOPED_TRACE(g->t);
        const auto segments = testsupport::StrokedSegments(testsupport::PageContent(write(g->t, "银行 快乐"), 0));
        std::map<double, std::vector<std::pair<double, double>>> staff;  // y below the grid top -> spans
        for (const Segment& s : segments)
            if (!s.dash.empty() && s.horizontal() && (s.y1 - kY0) < g->rowPitch &&
                std::fmod(s.y1 - kY0, g->rowPitch) < g->staff)
                staff[s.y1 - kY0].emplace_back(s.x1 - g->x0, s.x2 - g->x0);
        const std::vector<std::pair<double, double>> words{{0, 2 * g->pitch}, {3 * g->pitch, 5 * g->pitch}};
        ASSERT_EQ(staff.size(), 2u);
        EXPECT_EQ(staff[g->staff / 3], words);
        EXPECT_EQ(staff[2 * g->staff / 3], words);
        // The next row has no word: its staff is whole.
        size_t whole = 0;
        for (const Segment& s : segments)
            if (!s.dash.empty() && s.horizontal() && s.y1 == kY0 + g->rowPitch + g->staff / 3 && s.x2 - s.x1 == g->width)
                ++whole;
        EXPECT_EQ(whole, 1u);
    }
}

TEST_F(PhoneticSheets, GridCoversEveryRowOverTheText) {
    for (const Geometry* g : {&kTemp1, &kTemp2}) {
        SCOPED_TRACE(g->t);
        const std::string pdf = write(g->t, "");
        const std::string content = testsupport::PageContent(pdf, 0);
        const auto segments = testsupport::StrokedSegments(content);
        const double height = g->rowPitch * g->rows;
        std::set<double> squareSides, staffLines, guides;
        double left = 1e9, right = 0, top = 1e9, bottom = 0;
        for (const Segment& s : segments) {
            EXPECT_EQ(s.r, gridColorRed.R);
            EXPECT_EQ(s.g, gridColorRed.G);
            EXPECT_EQ(s.b, gridColorRed.B);
            left = std::min({left, s.x1, s.x2});
            right = std::max({right, s.x1, s.x2});
            top = std::min({top, s.y1, s.y2});
            bottom = std::max({bottom, s.y1, s.y2});
            if (s.dash.empty()) {
                EXPECT_EQ(s.width, 1);
                if (s.vertical()) squareSides.insert(s.x1 - g->x0);
            } else {
                EXPECT_EQ(s.width, 0.5);
                EXPECT_EQ(s.dash, (std::vector<double>{2.8, 2.8}));
                if (s.horizontal() && s.x2 - s.x1 == g->width) staffLines.insert(s.y1 - kY0);
                else guides.insert(s.vertical() ? s.x1 - g->x0 : s.y1 - kY0);
            }
        }
        EXPECT_EQ(left, g->x0);
        EXPECT_EQ(right, g->x0 + g->width);
        EXPECT_EQ(top, kY0 - 0.5);
        EXPECT_EQ(bottom, kY0 + height + 0.5);
        // Squares: 42 wide, inset in their columns (Temp1) or touching (Temp2).
        std::set<double> expectSides{0, g->width};  // the grid's edges
        for (int k = 0; k < g->cells; ++k) {
            expectSides.insert(g->pitch * k + g->inset);
            expectSides.insert(g->pitch * k + g->inset + 42);
        }
        EXPECT_EQ(squareSides, expectSides);
        // Two inner staff lines in every row, filled or not.
        EXPECT_EQ(staffLines.size(), 2u * g->rows);
        EXPECT_TRUE(staffLines.count(g->staff / 3));
        EXPECT_TRUE(staffLines.count(g->rowPitch * (g->rows - 1) + 2 * g->staff / 3));
        // Every square's centre lines: its vertical middle, and its horizontal middle in every row.
        for (int k = 0; k < g->cells; ++k) EXPECT_TRUE(guides.count(g->pitch * k + g->inset + 21)) << k;
        EXPECT_TRUE(guides.count(g->rowPitch * (g->rows - 1) + g->staff + 21));

        // Over the text: every line comes after the last text of the page.
        const std::string filled = testsupport::PageContent(write(g->t, "银+行 快乐"), 0);
        const size_t lastText = filled.rfind("ET");
        const size_t firstStroke = filled.find(" S\n") == std::string::npos ? filled.find(" S") : filled.find(" S\n");
        ASSERT_NE(lastText, std::string::npos);
        ASSERT_NE(firstStroke, std::string::npos);
        EXPECT_LT(lastText, firstStroke);
    }
}

TEST_F(PhoneticSheets, BookBindingMovesThePracticePagesOnly) {
    for (const Geometry* g : {&kTemp1, &kTemp2}) {
        SCOPED_TRACE(g->t);
        const std::string text = "银行+ 快乐 扎{za1}辫+{bian4}子";
        testsupport::ExpectBindingMovesThePracticePageOnly(write(g->t, text, false, "评价: ☆☆☆>|"),
                                                           write(g->t, text, true, "评价: ☆☆☆>|"), g->binding, kEps);
    }
}

TEST_F(PhoneticSheets, NothingOverlapsOrLeavesThePage) {
    const std::string text = "春天 花朵+ 扎{za1}辫+{bian4}子 银行+ 快乐 壮+观+ 双+床 一二三四五六七八九十百千万亿 " +
                             repeatWords("小鸟+ 天空", 60);
    for (const Geometry* g : {&kTemp1, &kTemp2}) {
        SCOPED_TRACE(g->t);
        const PdfPages doc = read(g->t, text, false, "评价: ☆☆☆>|");
        ASSERT_GE(doc.pages.size(), 3u);
        // Above the footer, a practice page's words lie inside the grid.
        testsupport::ExpectWordsOnThePageAndApart(doc, kY0 + 740 - 15, kY0 + g->rowPitch * g->rows, kEps);
    }
}

TEST(PhoneticSheetRequests, PinyinFormReachesThePinyinTemplates) {
    for (const char* name : {"RuredGeneratorPhoneticTemp1", "RuredGeneratorPhoneticTemp2"})
        EXPECT_TRUE(TemplateAvailable(name)) << name;
    const std::string dir = testsupport::MakeTempDir();
    for (int index : {0, 1}) {
        SheetRequest req = DefaultSheetRequest(SheetKind::Phonetic);
        req.templateIndex = index;
        req.text = "小鸟+ 天空";
        req.bookBinding = true;
        const std::string path = dir + "/p" + std::to_string(index) + ".pdf";
        GenerateSheet(req, path);
        const PdfPages doc = testsupport::ReadPdfWordsFromFile(path);
        ASSERT_EQ(doc.pages.size(), 2u);
        EXPECT_EQ(doc.find(0, "拼音注音练习").size(), 1u);
        const Geometry& g = geometry(index + 1);
        const auto niao = doc.find(0, "鸟");
        ASSERT_EQ(niao.size(), 1u);
        EXPECT_NEAR(niao[0].cx(), columnCentre(g, 1) + g.binding, kEps);
        EXPECT_EQ(answerLines(doc, 1), std::vector<std::string>{"第1页第1行：xiǎo niǎo tiān kōng"});
        // The size question counts the answer page too.
        EXPECT_EQ(MeasureSheet(req).pages, 2);
        EXPECT_EQ(MeasureSheet(req).characters, 4);
    }
}

}  // namespace
