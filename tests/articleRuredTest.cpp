// SPDX-License-Identifier: GPL-3.0-or-later
// The passage sheets, read back from the PDFs they write: page counts and
// the rows on each page, characters centred in their cells, the grid of
// each type over the text, fonts, book binding and the sheet request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "helper/articleRured.h"
#include "helper/sheet.h"
#include "helper/sheetPages.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::PdfPages;
using testsupport::Stroke;
using testsupport::Word;

namespace {

// What the tests know of each template (origin without book binding).
struct Geometry {
    double x0, y0, s;
    int columns, rows;
    double gridWidth, borderBottom, crossDash, diagonalDash, footerH;
};
const Geometry kTemp1{43, 42, 42, 12, 18, 504, 757, 2.8, 2.82, 770};
// The small cells are 1 cm, as the form says.
constexpr double kCm = 10 * 72 / 25.4;
const Geometry kMini{43, 46, kCm, 17, 25, 17 * kCm, 25 * kCm, 2.71, 2.49, 763};
const Geometry& geometry(int t) { return t == 0 ? kTemp1 : kMini; }

// Distinct characters, so that each can be found on the page.
const std::u32string kDistinct =
    U"天地人你我他一二三四五上下口耳目手足站坐日月水火山石田土木禾竹米车马牛羊鸟鱼虫云雨风花草树叶";

std::string distinct(size_t from, size_t n) { return EncodeUtf8(std::vector<char32_t>(
    kDistinct.begin() + static_cast<long>(from), kDistinct.begin() + static_cast<long>(from + n))); }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Words inside the grid area: the passage, not the footer.
std::vector<Word> gridWords(const PdfPages& doc, size_t page, const Geometry& g, double dx = 0) {
    std::vector<Word> out;
    if (page >= doc.pages.size()) return out;
    for (const Word& w : doc.pages[page])
        if (w.y1 < g.y0 + g.borderBottom && w.x0 >= g.x0 + dx - 1) out.push_back(w);
    return out;
}

class ArticleSheets : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();

    // Writes template `t` (0 Temp1, 1 Temp1Mini) and returns the PDF bytes.
    std::string write(int t, const std::string& text, int blank, int gridType = 1,
                      const std::string& font = "kaiti", bool binding = false, RGB grid = gridColorBlue,
                      RGB stroke = defaultStrokeColor) {
        const std::string path = dir + "/passage" + std::to_string(t) + ".pdf";
        if (t == 0) {
            RuredGeneratorArticleTemp1 g;
            g.OutputFileName = path;
            g.SaveAdv(text, gridType, font, binding, grid, stroke, blank);
        } else {
            RuredGeneratorArticleTemp1Mini g;
            g.OutputFileName = path;
            g.SaveAdv(text, gridType, font, binding, grid, stroke, blank);
        }
        return testsupport::ReadFile(path);
    }
};

// A closing mark that would start a row shares the last cell of the row
// before: read back, the character and its mark stay inside that cell, in
// every font, and the next row starts with the next character.
TEST_F(ArticleSheets, ClosingMarkSharesTheLastCell) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        for (const char* font : {"kaiti", "songti", "puhuiti", "shoushuti"}) {
            SCOPED_TRACE(std::string(t == 0 ? "Temp1 " : "Mini ") + font);
            // The indent and columns - 2 characters fill the first row.
            const std::string text = distinct(0, static_cast<size_t>(g.columns - 2)) + "。”" + distinct(20, 3);
            const PdfPages doc = testsupport::ReadPdfWords(write(t, text, 0, 1, font));
            const double right = g.x0 + g.s * g.columns;
            const double lastCell = right - g.s;
            double firstRowEnd = 0;
            for (const Word& w : gridWords(doc, 0, g)) {
                EXPECT_GE(w.x0, g.x0 - 0.01) << w.text;
                EXPECT_LE(w.x1, std::min(right, g.x0 + g.gridWidth) + 0.01) << w.text;
                if (w.y1 < g.y0 + g.s) firstRowEnd = std::max(firstRowEnd, w.x1);
            }
            EXPECT_GT(firstRowEnd, lastCell + g.s / 2) << "the marks sit in the last cell";
            // Row 2 starts with the character after the marks, in cell 0.
            const auto next = doc.find(0, distinct(20, 1));
            ASSERT_EQ(next.size(), 1u) << doc.pageText(0);
            EXPECT_NEAR(next[0].cx(), g.x0 + g.s / 2, g.s / 4);
            EXPECT_GT(next[0].y1, g.y0 + g.s * 1.5);  // on the second row
        }
    }
}

TEST_F(ArticleSheets, PagesAndTextRowsAPage) {
    struct Case { int t; int rows; int blank; std::vector<size_t> perPage; };
    const Case cases[] = {
        {0, 40, 0, {18, 18, 4}},
        {0, 40, 1, {9, 9, 9, 9, 4}},
        {0, 40, 2, {6, 6, 6, 6, 6, 6, 4}},
        {1, 40, 0, {25, 15}},
        {1, 40, 1, {12, 12, 12, 4}},
        {1, 40, 2, {8, 8, 8, 8, 8}},
        {0, 0, 0, {0}},    // no rows: one page with an empty grid
        {0, 3, 99, {1, 1, 1}},  // more blank lines than rows: clamped to R - 1
        {1, 30, -1, {25, 5}},   // negative: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("template " + std::to_string(c.t) + " blank " + std::to_string(c.blank));
        // One row a paragraph: two indent blanks and 天.
        const PdfPages doc = testsupport::ReadPdfWords(write(c.t, c.rows ? repeat("天\n", c.rows) : " \n ", c.blank));
        ASSERT_EQ(doc.pages.size(), c.perPage.size());
        for (size_t p = 0; p < c.perPage.size(); ++p) {
            EXPECT_EQ(doc.find(p, "天").size(), c.perPage[p]) << "page " << p;
            const std::string number = std::to_string(p + 1) + " / " + std::to_string(c.perPage.size());
            EXPECT_NE(doc.pageText(p).find(number), std::string::npos) << doc.pageText(p);
        }
    }
}

// Paragraph character i sits in cell i + 2 (after the indent) of its
// paragraph's rows; text row g of a page lies on grid row g·(blank + 1),
// each character centred in its cell and inside it.
TEST_F(ArticleSheets, CharactersCentredInTheirCellsWithBlankRowsBetween) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        for (int blank = 0; blank <= 2; ++blank) {
            SCOPED_TRACE("template " + std::to_string(t) + " blank " + std::to_string(blank));
            // Two paragraphs: 30 characters, then 15.
            const size_t first = 30, second = 15;
            const PdfPages doc = testsupport::ReadPdfWords(
                write(t, distinct(0, first) + "\r\n\r\n" + distinct(first, second), blank));
            ASSERT_EQ(doc.pages.size(), 1u);
            auto expectCell = [&](size_t k, int row, int column) {
                const auto found = doc.find(0, EncodeUtf8(kDistinct[k]));
                ASSERT_EQ(found.size(), 1u) << "character " << k;
                const Word& w = found[0];
                const double top = g.y0 + g.s * row * (blank + 1);
                EXPECT_NEAR(w.cx(), g.x0 + g.s * column + g.s / 2, 0.01) << "character " << k;
                EXPECT_GT(w.y0, top) << "character " << k;
                EXPECT_LT(w.y1, top + g.s) << "character " << k;
            };
            const int C = g.columns;
            for (size_t i = 0; i < first; ++i)
                expectCell(i, static_cast<int>(i + 2) / C, static_cast<int>(i + 2) % C);
            const int secondRow = static_cast<int>(first + 2 + C - 1) / C;
            for (size_t i = 0; i < second; ++i)
                expectCell(first + i, secondRow + static_cast<int>(i + 2) / C, static_cast<int>(i + 2) % C);
        }
    }
}

TEST_F(ArticleSheets, BlanksKeepTheirCellsAndDrawNothing) {
    // A tab, a blank and a full-width space inside the paragraph; an emoji
    // is dropped before cutting and takes no cell.
    // In "puhuiti", whose missing-glyph box is visible.
    const std::string pdf = write(0, "天\t地 人\u3000你😀我", 0, 1, "puhuiti");
    const PdfPages doc = testsupport::ReadPdfWords(pdf);
    const std::vector<Word> words = gridWords(doc, 0, kTemp1);
    std::vector<std::pair<std::string, int>> cells;
    for (const Word& w : words) cells.emplace_back(w.text, static_cast<int>(std::floor((w.cx() - 43) / 42)));
    const std::vector<std::pair<std::string, int>> expected = {
        {"天", 2}, {"地", 4}, {"人", 6}, {"你", 8}, {"我", 9}};
    EXPECT_EQ(cells, expected);
    // Nothing is shown for the blanks (a tab would print a missing-glyph box).
    size_t traced = 0;
    for (const auto& t : testsupport::TextShows(testsupport::PageContent(pdf, 0)))
        traced += RGB{t.r, t.g, t.b} == defaultStrokeColor;
    EXPECT_EQ(traced, expected.size());
}

TEST_F(ArticleSheets, LongPassageArrivesWholeAndInOrder) {
    std::string text;
    for (int i = 0; i < 120; ++i) text += distinct(static_cast<size_t>(i % 7), 40);  // 4,800 characters
    const PdfPages doc = testsupport::ReadPdfWords(write(1, text, 2));
    // 4,802 cells of 17 a row: 283 rows; 8 text rows a page.
    ASSERT_EQ(doc.pages.size(), 36u);
    std::string read;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const Word& w : gridWords(doc, p, kMini)) read += w.text;
    EXPECT_EQ(read, text);
}

// The grid fills the page whatever the text: type 0 plain squares, type 1
// adds two dashed lines a cell, type 2 four; all in the grid colour.
TEST_F(ArticleSheets, GridOfEachType) {
    const RGB grid = gridColorRed;
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        for (int type = 0; type <= 2; ++type) {
            SCOPED_TRACE("template " + std::to_string(t) + " grid type " + std::to_string(type));
            const std::string pdf = write(t, repeat("天", 100), 1, type, "kaiti", false, grid);
            const size_t pages = testsupport::ReadPdfWords(pdf).pages.size();
            ASSERT_GE(pages, 1u);
            for (size_t p : {size_t{0}, pages - 1}) {
                std::map<std::string, int> count;
                for (const Stroke& s : testsupport::Strokes(testsupport::PageContent(pdf, p))) {
                    EXPECT_EQ((RGB{s.r, s.g, s.b}), grid);
                    if (s.dash.empty()) {
                        count[s.width == 2 ? "border" : "cell"]++;
                        continue;
                    }
                    ASSERT_EQ(s.dash.size(), 2u);
                    EXPECT_EQ(s.dash[0], s.dash[1]);
                    EXPECT_EQ(s.width, 0.5);
                    count[std::abs(s.dash[0] - g.crossDash) < 1e-6 ? "cross" : "diagonal"]++;
                }
                const int cells = g.rows * g.columns;
                EXPECT_EQ(count["border"], 4);
                EXPECT_EQ(count["cell"], g.rows * g.columns);  // R horizontals + R·(C − 1) verticals
                EXPECT_EQ(count["cross"], type >= 1 ? 2 * cells : 0);
                EXPECT_EQ(count["diagonal"], type == 2 ? 2 * cells : 0);
            }
        }
    }
}

TEST_F(ArticleSheets, OuterBorderAndCellLines) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        SCOPED_TRACE("template " + std::to_string(t));
        const auto strokes = testsupport::Strokes(testsupport::PageContent(write(t, "天", 0, 2), 0));
        std::vector<std::array<double, 4>> border;
        double right = 0, bottom = 0;
        for (const Stroke& s : strokes) {
            if (s.width == 2) border.push_back({s.x1, s.y1, s.x2, s.y2});
            right = std::max({right, s.dash.empty() ? s.x1 : 0, s.dash.empty() ? s.x2 : 0});
            if (s.dash.empty() && s.width == 1) bottom = std::max(bottom, std::max(s.y1, s.y2));
        }
        const double x0 = g.x0, y0 = g.y0, G = g.gridWidth, B = g.borderBottom;
        const std::vector<std::array<double, 4>> expected = {
            {x0, y0, x0 + G, y0}, {x0, y0 + B, x0 + G, y0 + B},
            {x0, y0 - 1, x0, y0 + B + 1}, {x0 + G, y0 - 1, x0 + G, y0 + B + 1}};
        // The file keeps about three decimals of a point (1 cm is 28.3465).
        ASSERT_EQ(border.size(), expected.size());
        for (size_t i = 0; i < border.size(); ++i)
            for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(border[i][k], expected[i][k], 0.005) << i << " " << k;
        EXPECT_NEAR(right, x0 + G, 0.005);
        EXPECT_NEAR(bottom, y0 + g.s * g.rows, 0.005);  // the last cell line, within the bottom border
    }
}

// The text comes first and the grid over it; the passage is in the
// stroke colour, after the footer and page number.
TEST_F(ArticleSheets, TextInTheStrokeColourUnderTheGrid) {
    const RGB stroke{10, 200, 30};
    const std::string content =
        testsupport::PageContent(write(0, "天地人", 0, 2, "kaiti", false, gridColorBlue, stroke), 0);
    const auto shows = testsupport::TextShows(content);
    size_t passage = 0;
    for (const auto& t : shows) {
        const RGB c{t.r, t.g, t.b};
        if (c == stroke) {
            ++passage;
            continue;
        }
        EXPECT_EQ(passage, 0u) << "furniture after the passage";
        EXPECT_TRUE(c == footerTextColor || c == pageNumberColor);
    }
    EXPECT_EQ(passage, 3u);
    const size_t firstStroke = content.find(" S");
    ASSERT_NE(firstStroke, std::string::npos);
    EXPECT_LT(shows.back().at, firstStroke);
}

TEST_F(ArticleSheets, FontOfTheFormAndNoTitleFont) {
    struct Case { const char* key; const char* font; };
    const Case cases[] = {{"kaiti", "RariroKaiti"}, {"songti", "RariroSongti"}, {"puhuiti", "RariroSans"},
                          {"shoushuti", "RariroShoushu"}};
    for (const Case& c : cases) {
        std::map<std::string, bool> embedded;
        for (const auto& f : testsupport::Fonts(write(1, "天地", 0, 0, c.key))) {
            ASSERT_TRUE(f.embedded && f.subset) << f.baseFont;
            const size_t plus = f.baseFont.find('+') + 1;
            embedded[f.baseFont.substr(plus, f.baseFont.find('-') - plus)] = true;
        }
        EXPECT_TRUE(embedded[c.font]) << c.key;
        EXPECT_TRUE(embedded["RariroSans"]) << c.key;  // the footer
        EXPECT_EQ(embedded.size(), std::string(c.key) == "puhuiti" ? 1u : 2u) << c.key;
    }
}

TEST_F(ArticleSheets, UnknownFontFailsWithTheFrameMessage) {
    try {
        write(0, "天", 0, 0, "Kaiti");
        FAIL() << "no error";
    } catch (const SheetError& e) {
        EXPECT_STREQ(e.what(), "Font [Kaiti] not supported.");
    }
}

TEST_F(ArticleSheets, BookBindingMovesEverything) {
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE("template " + std::to_string(t));
        const std::string off = write(t, "天地人", 0, 2, "kaiti", false);
        const std::string on = write(t, "天地人", 0, 2, "kaiti", true);
        const PdfPages a = testsupport::ReadPdfWords(off), b = testsupport::ReadPdfWords(on);
        ASSERT_EQ(a.pages[0].size(), b.pages[0].size());
        for (size_t i = 0; i < a.pages[0].size(); ++i) {
            EXPECT_NEAR(b.pages[0][i].x0 - a.pages[0][i].x0, 17, 1e-6) << a.pages[0][i].text;
            EXPECT_NEAR(b.pages[0][i].y0, a.pages[0][i].y0, 1e-6) << a.pages[0][i].text;
        }
        const auto sa = testsupport::Strokes(testsupport::PageContent(off, 0));
        const auto sb = testsupport::Strokes(testsupport::PageContent(on, 0));
        ASSERT_EQ(sa.size(), sb.size());
        for (size_t i = 0; i < sa.size(); ++i) {
            EXPECT_NEAR(sb[i].x1 - sa[i].x1, 17, 1e-6);
            EXPECT_NEAR(sb[i].y1, sa[i].y1, 1e-6);
        }
    }
}

TEST_F(ArticleSheets, FooterAndPageNumber) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        const PdfPages doc = testsupport::ReadPdfWords(write(t, "天", 0));
        const auto domain = doc.find(0, MakerDomain());
        ASSERT_EQ(domain.size(), 1u);
        // Right-aligned to x0 + 504: on Temp1Mini 5 points inside the grid's edge.
        EXPECT_NEAR(domain[0].x1, g.x0 + 504, 0.01);
        const auto number = doc.find(0, "1");
        ASSERT_FALSE(number.empty());
        EXPECT_NEAR(number[0].x0, g.x0, 0.01);
        EXPECT_GT(number[0].y0, g.y0 + g.borderBottom + 1);  // below the grid
        EXPECT_LT(number[0].y1, g.y0 + g.footerH + 5);
    }
}

TEST_F(ArticleSheets, SaveDefaults) {
    struct Case { int t; size_t perPage; };
    for (const Case c : {Case{0, 6}, Case{1, 25}}) {
        const std::string path = dir + "/save.pdf";
        const std::string text = repeat("天\n", 30);
        if (c.t == 0) {
            RuredGeneratorArticleTemp1 g;
            g.OutputFileName = path;
            g.Save(text, 1, "kaiti");
        } else {
            RuredGeneratorArticleTemp1Mini g;
            g.OutputFileName = path;
            g.Save(text, 1, "kaiti");
        }
        const PdfPages doc = testsupport::ReadPdfWordsFromFile(path);
        EXPECT_EQ(doc.find(0, "天").size(), c.perPage) << "template " << c.t;
        EXPECT_EQ(doc.pages.size(), (30 + c.perPage - 1) / c.perPage) << "template " << c.t;
    }
}

// The copying form's six templates: large cells for 0-2, 1 cm cells for
// 3-5, grid type = index mod 3.
TEST_F(ArticleSheets, SheetRequestPicksTemplateAndGridType) {
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE("index " + std::to_string(index));
        SheetRequest req = DefaultSheetRequest(SheetKind::Article);
        req.templateIndex = index;
        req.text = "天地";
        req.fontIndex = 1;
        const std::string path = dir + "/request.pdf";
        GenerateSheet(req, path);
        const std::string pdf = testsupport::ReadFile(path);
        const Geometry& g = geometry(index < 3 ? 0 : 1);
        int cross = 0, diagonal = 0;
        double right = 0;
        for (const Stroke& s : testsupport::Strokes(testsupport::PageContent(pdf, 0))) {
            if (!s.dash.empty()) (std::abs(s.dash[0] - g.crossDash) < 1e-6 ? cross : diagonal)++;
            if (s.width == 2) right = std::max(right, s.x1);
        }
        EXPECT_NEAR(right, g.x0 + g.gridWidth, 0.005);
        EXPECT_EQ(cross > 0, index % 3 >= 1);
        EXPECT_EQ(diagonal > 0, index % 3 == 2);
        bool songti = false;
        for (const auto& f : testsupport::Fonts(pdf)) songti |= f.baseFont.find("RariroSongti") != std::string::npos;
        EXPECT_TRUE(songti);
    }
}

// The window asks before a huge sheet: the estimate counts the pages the
// template writes, and the characters that show.
TEST_F(ArticleSheets, EstimateMatchesTheWrittenSheet) {
    struct Case { int index; int blank; std::string text; long characters; };
    const Case cases[] = {
        {0, 0, repeat("天地人\n", 40), 120},
        {1, 2, repeat("春眠不觉晓，处处闻啼鸟。", 30), 360},
        {4, 1, "Hello, world!  天\t地", 14},
        {5, 0, "😀\n \u3000", 0},
        {3, 9, repeat("一", 100), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " blank " + std::to_string(c.blank));
        SheetRequest req = DefaultSheetRequest(SheetKind::Article);
        req.templateIndex = c.index;
        req.blankLines = c.blank;
        req.text = c.text;
        const SheetSize size = MeasureSheet(req);
        const std::string path = dir + "/estimate.pdf";
        GenerateSheet(req, path);
        EXPECT_EQ(static_cast<size_t>(size.pages), testsupport::ReadPdfWordsFromFile(path).pages.size());
        EXPECT_EQ(size.characters, c.characters);
    }
    SheetRequest huge = DefaultSheetRequest(SheetKind::Article);
    huge.text = repeat("天", 100000);
    huge.blankLines = 2;
    // 100,002 cells of 12 a row: 8,334 rows, 6 text rows a page.
    EXPECT_EQ(MeasureSheet(huge).pages, 1389);
    EXPECT_EQ(MeasureSheet(huge).characters, 100000);
    huge.templateIndex = 6;
    EXPECT_EQ(MeasureSheet(huge).pages, -1);
}

}  // namespace
