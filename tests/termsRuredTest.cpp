// SPDX-License-Identifier: GPL-3.0-or-later
// The word sheets, read back from the PDFs they write: page counts with the
// answer pages, the pinyin over every square and the flagged characters in
// theirs, each word's box where the word stands, long words continued,
// the subtitle, book binding and the two answer columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "helper/sheet.h"
#include "helper/sheetPages.h"
#include "helper/termsRured.h"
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
    bool mini;
    double x0, y0, binding;  // origin without book binding, and its shift
    double cell, rowPitch, dash;
    int cells, rows;
    double firstAnswerColumn, subtitleWidth;
};
const Geometry kTemp1{false, 43, 70, 17, 42, 73, 2.8, 12, 10, 43, 504};
const Geometry kMini{true, 42, 60, 18, 10 * 72 / 25.4, 52, 2.71, 17, 14, 36, 510};  // 1 cm squares
constexpr double kEps = 0.01;
constexpr double kTextEps = 0.1;  // text boxes as Poppler measures them

class WordSheets : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();

    // Writes the template and returns the PDF bytes.
    std::string write(const Geometry& g, const std::string& text, bool binding = false,
                      const std::string& subtitle = "评价>|", const std::string& title = "词语默写练习") {
        const std::string path = dir + (g.mini ? "/mini.pdf" : "/temp1.pdf");
        if (g.mini) {
            RuredGeneratorTermsTemp1Mini t;
            t.OutputFileName = path;
            t.SaveAdv(title, subtitle, text, binding, gridColorBlack);
        } else {
            RuredGeneratorTermsTemp1 t;
            t.OutputFileName = path;
            t.SaveAdv(title, subtitle, text, binding, gridColorBlack);
        }
        return testsupport::ReadFile(path);
    }
    PdfPages read(const Geometry& g, const std::string& text, bool binding = false,
                  const std::string& subtitle = "评价>|") {
        PdfPages doc = testsupport::ReadPdfWords(write(g, text, binding, subtitle));
        EXPECT_TRUE(doc.ok);
        return doc;
    }
};

// Centre of cell k of row r's boxes, and the top of its square.
double cellCentre(const Geometry& g, double k) { return g.x0 + g.cell * k + g.cell / 2; }
double squareTop(const Geometry& g, int r) { return g.y0 + g.rowPitch * r + 31; }

std::string repeatWords(const std::string& word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += word + " ";
    return s;
}

// The boxes of a practice page, from their frame lines: each box's left
// side is a frame line with no frame line ending at it from the left.
// Returns (row, x of the left side, squares) in drawing order.
struct Box {
    int row;
    double left;
    int squares;
};
std::vector<Box> boxes(const Geometry& g, const std::string& pdf, size_t page) {
    const auto segments = testsupport::StrokedSegments(testsupport::PageContent(pdf, page));
    std::vector<Box> out;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        // A box starts with its left side, then its top from 0.5 left of it.
        if (!s.vertical() || !s.dash.empty() || i + 1 >= segments.size()) continue;
        const Segment& top = segments[i + 1];
        if (!top.horizontal() || top.x1 != s.x1 - 0.5 || top.y1 != s.y1) continue;
        const double rowTop = s.y1 - 31 - g.y0;
        out.push_back({static_cast<int>(std::lround(rowTop / g.rowPitch)), s.x1,
                       static_cast<int>(std::lround((top.x2 - 0.5 - s.x1) / g.cell))});
    }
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


// The answer lines of an answer page, the first column (from x 43 or 30)
// first, the second from x 298.
std::vector<std::string> answerLines(const PdfPages& doc, size_t page) {
    return testsupport::AnswerLines(doc, page, {0, 290});
}

TEST_F(WordSheets, PageCountsIncludeTheAnswerPages) {
    struct Case { const Geometry* g; std::string text; size_t practice, answers; };
    const Case cases[] = {
        {&kTemp1, "", 1, 1},
        {&kTemp1, repeatWords("春天", 50), 1, 1},    // five a row (2 + 0.5 cells each), ten rows
        {&kTemp1, repeatWords("春天", 51), 2, 1},
        {&kMini, repeatWords("春天", 7 * 14), 1, 1},  // seven a row, fourteen rows
        {&kTemp1, repeatWords("春天里的花", 2 * 81), 9, 2},  // two a row: 81 rows, 80 answer lines a page
        {&kTemp1, repeatWords("春天里的花", 2 * 80), 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.g->mini ? "Mini " : "Temp1 ") + c.text.substr(0, 30) + "...");
        const PdfPages doc = read(*c.g, c.text);
        ASSERT_EQ(doc.pages.size(), c.practice + c.answers);
        const std::string number = std::to_string(c.practice) + " / " + std::to_string(c.practice);
        EXPECT_NE(doc.pageText(c.practice - 1).find(number), std::string::npos) << doc.pageText(c.practice - 1);
        for (size_t p = c.practice; p < doc.pages.size(); ++p)
            EXPECT_EQ(doc.pageText(p).rfind("**** 参考答案（以下内容不用打印）****", 0), 0u) << doc.pageText(p);
    }
}

TEST_F(WordSheets, PinyinAboveEverySquareAndOnlyFlaggedCharactersPrinted) {
    // 银行 at cells 0-1, 快乐+ at 2.5-3.5 (Temp1 and Mini alike).
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        const std::string pdf = write(*g, "银行 快乐+");
        const PdfPages doc = testsupport::ReadPdfWords(pdf);
        ASSERT_EQ(doc.pages.size(), 2u);
        const std::pair<const char*, double> pinyin[] = {{"yín", 0}, {"háng", 1}, {"kuài", 2.5}, {"lè", 3.5}};
        for (const auto& [py, cell] : pinyin) {
            const auto found = doc.find(0, py);
            ASSERT_EQ(found.size(), 1u) << py << ": " << doc.pageText(0);
            EXPECT_NEAR(found[0].cx(), cellCentre(*g, cell), kTextEps) << py;
            EXPECT_LT(found[0].y1, squareTop(*g, 0)) << py;
            EXPECT_GT(found[0].y1, g->y0) << py;
        }
        for (const char* c : {"银", "行", "快"}) EXPECT_TRUE(doc.find(0, c).empty()) << c;
        const auto le = doc.find(0, "乐");
        ASSERT_EQ(le.size(), 1u);
        EXPECT_NEAR(le[0].cx(), cellCentre(*g, 3.5), kEps);
        EXPECT_GT(le[0].y0, squareTop(*g, 0));
        EXPECT_LT(le[0].y1, squareTop(*g, 0) + g->cell);

        const auto b = boxes(*g, pdf, 0);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].left, g->x0);
        EXPECT_EQ(b[0].squares, 2);
        EXPECT_NEAR(b[1].left, g->x0 + 2.5 * g->cell, 0.005);  // x0 + 105 on Temp1
        EXPECT_EQ(b[1].squares, 2);
        EXPECT_EQ(answerLines(doc, 1), std::vector<std::string>{"第1页第1行：银行 快乐"});
    }
}

TEST_F(WordSheets, BoxLinesFrameTheSquaresAndDashTheirCentres) {
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        const auto segments = testsupport::StrokedSegments(testsupport::PageContent(write(*g, "春天里"), 0));
        const double L = g->x0, T = squareTop(*g, 0), C = g->cell;
        std::vector<std::array<double, 4>> frame, guide;
        for (const Segment& s : segments) {
            EXPECT_EQ(s.r + s.g + s.b, 0);  // the grid colour passed in
            if (s.dash.empty()) {
                EXPECT_EQ(s.width, 1);
                frame.push_back({s.x1, s.y1, s.x2, s.y2});
            } else {
                EXPECT_EQ(s.width, 0.5);
                EXPECT_EQ(s.dash, (std::vector<double>{g->dash, g->dash}));
                guide.push_back({s.x1, s.y1, s.x2, s.y2});
            }
        }
        using Line = std::array<double, 4>;
        // The file keeps about three decimals of a point (the 1 cm squares are
        // 28.3465 points).
        auto same = [](const Line& got, const Line& want) {
            for (size_t i = 0; i < 4; ++i)
                if (std::abs(got[i] - want[i]) > 0.005) return false;
            return true;
        };
        const std::vector<Line> frameWanted{{L, T, L, T + C},
                                            {L - 0.5, T, L + 3 * C + 0.5, T},
                                            {L - 0.5, T + C, L + 3 * C + 0.5, T + C},
                                            {L + C, T, L + C, T + C},
                                            {L + 2 * C, T, L + 2 * C, T + C},
                                            {L + 3 * C, T, L + 3 * C, T + C}};
        ASSERT_EQ(frame.size(), frameWanted.size());
        for (size_t i = 0; i < frame.size(); ++i) EXPECT_TRUE(same(frame[i], frameWanted[i])) << i;
        ASSERT_EQ(guide.size(), 6u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(same(guide[2 * k], Line{L + C * k, T + C / 2, L + C * (k + 1), T + C / 2})) << k;
            EXPECT_TRUE(same(guide[2 * k + 1], Line{L + C * k + C / 2, T, L + C * k + C / 2, T + C})) << k;
        }
    }
}

TEST_F(WordSheets, EachBoxIsDrawnRightAfterItsWordsText) {
    // Text, lines, text, lines: the second word's text comes after the
    // first word's box.
    const std::string content = testsupport::PageContent(write(kTemp1, "春天 花朵"), 0);
    const size_t firstStroke = content.find(" S");
    const size_t lastText = content.rfind("BT");
    ASSERT_NE(firstStroke, std::string::npos);
    EXPECT_GT(lastText, firstStroke);
    EXPECT_NE(content.find(" S", lastText), std::string::npos);
}

TEST_F(WordSheets, LongWordsContinueOnTheNextRowAndPage) {
    struct Case {
        const Geometry* g;
        std::string text;
        std::vector<std::pair<int, Box>> pageBoxes;  // (page, box)
        std::vector<std::string> lines;
    };
    const std::string fifteen = "一二三四五六七八九十百千万亿零";
    const Case cases[] = {
        // 2 characters, then 15: 9 squares from cell 2.5 and 6 at the start of the next row.
        {&kTemp1, "春天 " + fifteen + " 花",
         {{0, {0, 43, 2}}, {0, {0, 43 + 105, 9}}, {0, {1, 43, 6}}, {0, {1, 43 + 6.5 * 42, 1}}},
         {"第1页第1行：春天 一二三四五六七八九", "第1页第2行：十百千万亿零 花"}},
        // Thirteen full rows of Mini, then a word of 20 that runs onto page 2.
        {&kMini, repeatWords("一二三四五六七八九十百千万亿零甲乙", 13) + "春天里的花春天里的花春天里的花春天里的花",
         {{0, {13, 42, 17}}, {1, {0, 42, 3}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30) + "...");
        const std::string pdf = write(*c.g, c.text);
        const PdfPages doc = testsupport::ReadPdfWords(pdf);
        std::map<int, std::vector<Box>> found;
        for (size_t p = 0; p + 1 < doc.pages.size(); ++p) found[static_cast<int>(p)] = boxes(*c.g, pdf, p);
        for (const auto& [page, box] : c.pageBoxes) {
            const auto& list = found[page];
            const bool there = std::any_of(list.begin(), list.end(), [&](const Box& b) {
                return b.row == box.row && std::fabs(b.left - box.left) < kEps && b.squares == box.squares;
            });
            EXPECT_TRUE(there) << "page " << page << " row " << box.row << " at " << box.left;
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(answerLines(doc, doc.pages.size() - 1), c.lines);
        }
    }
    // The word over the page break: its answer goes on in the line of page 2.
    const PdfPages doc = read(kMini, cases[1].text);
    ASSERT_EQ(doc.pages.size(), 3u);
    const auto lines = answerLines(doc, 2);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[13], "第1页第14行：春天里的花春天里的花春天里的花春天");
    EXPECT_EQ(lines[14], "第2页第1行：里的花");
}

TEST_F(WordSheets, AnswerPagesSetEightyLinesInTwoColumns) {
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        // One long word a row: 81 rows, so 80 lines on the first answer page.
        std::string text;
        for (int r = 0; r < 81; ++r) {
            std::string word;
            for (int k = 0; k < g->cells; ++k) word += "天";
            text += word + " ";
        }
        const PdfPages doc = read(*g, text);
        const size_t practice = static_cast<size_t>((81 + g->rows - 1) / g->rows);
        ASSERT_EQ(doc.pages.size(), practice + 2);
        std::vector<Word> labels;
        for (const Word& w : doc.pages[practice])
            if (w.text.rfind("第", 0) == 0) labels.push_back(w);  // the row label begins the line
        ASSERT_EQ(labels.size(), 80u);
        std::stable_sort(labels.begin(), labels.end(), [](const Word& a, const Word& b) { return a.x0 < b.x0; });
        for (size_t k = 0; k < 80; ++k) {
            EXPECT_NEAR(labels[k].x0, k < 40 ? g->firstAnswerColumn : 298, kEps) << k;
            // (A line set smaller to fit has a slightly shallower box.)
            EXPECT_NEAR(labels[k].y1 - labels[0].y1, 18.0 * (k % 40), 0.3) << k;
        }
        EXPECT_LT(labels[0].y0, 82);
        EXPECT_GT(labels[0].y1, 82);
        // The first column keeps clear of the second.
        for (const Word& w : doc.pages[practice])
            if (w.y1 > 60 && w.x0 < 290) {
                EXPECT_LT(w.x1, 298) << w.text;
            }
        // Line 81 alone on the second answer page, first column, first line.
        ASSERT_EQ(answerLines(doc, practice + 1).size(), 1u);
        const auto label = startingWith(doc, practice + 1, "第" + std::to_string(81 / g->rows + 1) + "页第" +
                                                              std::to_string(81 % g->rows) + "行：");
        ASSERT_EQ(label.size(), 1u) << doc.pageText(practice + 1);
        EXPECT_NEAR(label[0].x0, g->firstAnswerColumn, kEps);
        EXPECT_NEAR(label[0].y1, labels[0].y1, 0.3);
    }
    // 41 lines fit on one answer page: line 41 heads the second column.
    const PdfPages doc = read(kTemp1, repeatWords("春天里的花", 82));
    ASSERT_EQ(doc.pages.size(), 6u);
    const auto label = startingWith(doc, 5, "第5页第1行：");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_NEAR(label[0].x0, 298, kEps);
    EXPECT_NEAR(label[0].y1, startingWith(doc, 5, "第1页第1行：").at(0).y1, kEps);
}

TEST_F(WordSheets, SubtitleUsesItsOwnWidthWhileTheTitleIsCentredOn510) {
    PdfWriter measure;
    measure.AddUTF8FontFromBytes("kaiti", GetFontBytes("kaiti"));
    measure.SetFont("kaiti", 15);
    const double marker = measure.GetStringWidth(">|");
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        const PdfPages doc = read(*g, "天", false, "评价: ☆☆☆>|");
        const auto stars = doc.find(0, "☆☆☆");
        ASSERT_EQ(stars.size(), 1u) << doc.pageText(0);
        EXPECT_NEAR(stars[0].x1, g->x0 + g->subtitleWidth - marker, kEps);
        EXPECT_EQ(doc.pageText(0).find(">|"), std::string::npos);
        const auto title = doc.find(0, "词语默写练习");
        ASSERT_EQ(title.size(), 1u);
        EXPECT_NEAR(title[0].cx(), g->x0 + 255, kEps);
        const auto centred = read(*g, "天", false, "第一课");
        EXPECT_NEAR(centred.find(0, "第一课").at(0).cx(), g->x0 + g->subtitleWidth / 2, kEps);
    }
}

TEST_F(WordSheets, EmptyPiecesDrawNoBox) {
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        // An empty text: one page with the furniture only, and one answer line.
        const std::string empty = write(*g, "");
        EXPECT_TRUE(testsupport::StrokedSegments(testsupport::PageContent(empty, 0)).empty());
        const PdfPages doc = testsupport::ReadPdfWords(empty);
        ASSERT_EQ(doc.pages.size(), 2u);
        EXPECT_EQ(answerLines(doc, 1), std::vector<std::string>{"第1页第1行："});
        // Blanks, line breaks and punctuation around the words leave the
        // same boxes as the words alone.
        const auto plain = boxes(*g, write(*g, "春天 花朵"), 0);
        const auto padded = boxes(*g, write(*g, "\n 春天 。 花朵\n\n"), 0);
        ASSERT_EQ(plain.size(), 2u);
        ASSERT_EQ(padded.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(padded[i].left, plain[i].left);
    }
}

TEST_F(WordSheets, BookBindingMovesThePracticePagesOnly) {
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        const std::string text = "银行 快乐+ 扎{za1}辫+{bian4}子";
        testsupport::ExpectBindingMovesThePracticePageOnly(write(*g, text, false, "评价: ☆☆☆>|"),
                                                           write(*g, text, true, "评价: ☆☆☆>|"), g->binding, kEps);
    }
}

TEST_F(WordSheets, NothingOverlapsOrLeavesThePage) {
    const std::string text = "春天 花朵+ 扎{za1}辫+{bian4}子 银行 快乐+ 广场 双床 装上 壮观 "
                             "一二三四五六七八九十百千万亿零甲乙丙丁 " +
                             repeatWords("小鸟 天空+", 120);
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SCOPED_TRACE(g->mini ? "Mini" : "Temp1");
        const PdfPages doc = read(*g, text, false, "评价: ☆☆☆>|");
        ASSERT_GE(doc.pages.size(), 3u);
        // Above the footer, a practice page's words lie in its rows.
        // (Temp1's footer stands at y0 + 752, out of the printer's margin.)
        const double footer = g->y0 + (g->mini ? 760 : 752);
        testsupport::ExpectWordsOnThePageAndApart(doc, footer - 15, squareTop(*g, g->rows - 1) + g->cell, kEps);
    }
}

TEST(WordSheetRequests, WordFormReachesTheWordTemplates) {
    for (const char* name : {"RuredGeneratorTermsTemp1", "RuredGeneratorTermsTemp1Mini"})
        EXPECT_TRUE(TemplateAvailable(name)) << name;
    const std::string dir = testsupport::MakeTempDir();
    for (const Geometry* g : {&kTemp1, &kMini}) {
        SheetRequest req = DefaultSheetRequest(SheetKind::Terms);
        req.templateIndex = g->mini ? 1 : 0;
        req.text = "小鸟+ 天空";
        req.bookBinding = true;
        const std::string path = dir + "/w" + std::to_string(req.templateIndex) + ".pdf";
        GenerateSheet(req, path);
        const PdfPages doc = testsupport::ReadPdfWordsFromFile(path);
        ASSERT_EQ(doc.pages.size(), 2u);
        EXPECT_EQ(doc.find(0, "词语默写练习").size(), 1u);
        EXPECT_TRUE(doc.find(0, "小").empty());
        const auto niao = doc.find(0, "鸟");
        ASSERT_EQ(niao.size(), 1u);
        EXPECT_NEAR(niao[0].cx(), cellCentre(*g, 1) + g->binding, kEps);
        EXPECT_EQ(answerLines(doc, 1), std::vector<std::string>{"第1页第1行：小鸟 天空"});
        EXPECT_EQ(MeasureSheet(req).pages, 2);
        EXPECT_EQ(MeasureSheet(req).characters, 4);
    }
}

}  // namespace
