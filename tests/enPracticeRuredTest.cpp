// SPDX-License-Identifier: GPL-3.0-or-later
// The English sheets, read back from the PDFs they write: lines a page and
// the rulings they sit on, alignment marks, wrapping, the staves and ruled
// lines, fonts, title, book binding and the sheet request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "helper/enPracticeRured.h"
#include "helper/sheet.h"
#include "helper/sheetCheck.h"
#include "helper/sheetPages.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::PdfPages;
using testsupport::Stroke;
using testsupport::Word;

namespace {

constexpr double kMm = 72 / 25.4;

// What the tests know of each template (origin without book binding).
struct Geometry {
    double x0, y0;
    const char* font;
    double size;
    const char* prefix;
    int rulings;
    double pitch, textStart, firstBaseline;
    const char* embedded;
};
const Geometry kTemp1{43, 52, "handwriting", 22, "  ", 17, 45.5, 8, 17, "RariroHandwriting"};
const Geometry kTemp2{43, 70, "hengshuiti", 18, "   ", 27, 10 * kMm, 2, 0, "RariroHengshui"};
const Geometry& geometry(int t) { return t == 0 ? kTemp1 : kTemp2; }

std::string lines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "L" + std::to_string(i) + "\n";
    return out;
}

class EnglishSheets : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();

    // Writes template `t` (0 Temp1, 1 Temp2) and returns the PDF bytes.
    std::string write(int t, const std::string& text, int blank = 0, bool binding = false,
                      const std::string& title = "Words", RGB stroke = defaultStrokeColor) {
        const std::string path = dir + "/english" + std::to_string(t) + ".pdf";
        if (t == 0) {
            RuredGeneratorEnPracticeTemp1 g;
            g.OutputFileName = path;
            g.SaveAdv(title, text, binding, stroke, blank);
        } else {
            RuredGeneratorEnPracticeTemp2 g;
            g.OutputFileName = path;
            g.SaveAdv(title, text, binding, stroke, blank);
        }
        return testsupport::ReadFile(path);
    }
    PdfPages read(int t, const std::string& text, int blank = 0) {
        return testsupport::ReadPdfWords(write(t, text, blank));
    }
    // Width of `s` in template t's text font, measured on its own.
    double width(int t, const std::string& s) {
        PdfWriter p;
        p.AddUTF8FontFromBytes(geometry(t).font, GetFontBytes(geometry(t).font));
        p.SetFont(geometry(t).font, geometry(t).size);
        return p.GetStringWidth(s);
    }
    const Word& only(const PdfPages& doc, size_t page, const std::string& text) {
        found = doc.find(page, text);
        EXPECT_EQ(found.size(), 1u) << text;
        if (found.empty()) found.push_back({"", 0, 0, 0, 0});
        return found.front();
    }
    std::vector<Word> found;
};

// Text line k of a page sits on ruling k·(blank + 1); the baseline of the
// first is within the word's box.
TEST_F(EnglishSheets, LinesAPageOnEveryOtherRuling) {
    struct Case { int t; int lines; int blank; std::vector<int> perPage; };
    const Case cases[] = {
        {0, 20, 0, {17, 3}}, {0, 20, 1, {8, 8, 4}}, {0, 20, 2, {5, 5, 5, 5}},
        {1, 30, 0, {27, 3}}, {1, 30, 1, {13, 13, 4}}, {1, 30, 2, {9, 9, 9, 3}},
        {0, 3, 40, {1, 1, 1}},  // more blank rulings than rulings: clamped
        {1, 3, -2, {3}},
        {0, 0, 0, {0}},  // only blank lines: one page of empty staves
    };
    for (const Case& c : cases) {
        const Geometry& g = geometry(c.t);
        SCOPED_TRACE("template " + std::to_string(c.t) + " blank " + std::to_string(c.blank));
        const PdfPages doc = read(c.t, c.lines ? lines(c.lines) : "\n  \n\t", c.blank);
        ASSERT_EQ(doc.pages.size(), c.perPage.size());
        const int step = std::clamp(c.blank, 0, g.rulings - 1) + 1;
        int line = 0;
        for (size_t p = 0; p < c.perPage.size(); ++p) {
            const std::string number = std::to_string(p + 1) + " / " + std::to_string(c.perPage.size());
            EXPECT_NE(doc.pageText(p).find(number), std::string::npos);
            for (int k = 0; k < c.perPage[p]; ++k, ++line) {
                const Word& w = only(doc, p, "L" + std::to_string(line));
                const double baseline = g.y0 + g.firstBaseline + g.pitch * k * step;
                EXPECT_LT(w.y0, baseline) << "line " << line;
                EXPECT_GT(w.y1, baseline) << "line " << line;
                EXPECT_LT(w.y1 - baseline, g.pitch / 2) << "line " << line;
            }
        }
        EXPECT_EQ(line, c.lines);
    }
}

TEST_F(EnglishSheets, AlignmentMarks) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        SCOPED_TRACE("template " + std::to_string(t));
        const double start = g.x0 + g.textStart, prefix = width(t, g.prefix), blank = width(t, " ");
        const PdfPages doc = read(t, "cat\nGood morning!>|\nHello|<\nCentred title|\nagain|< ");
        // Left, after the prefix.
        EXPECT_NEAR(only(doc, 0, "cat").x0, start + prefix, 0.01);
        // Right-aligned with the trailing blank: the text ends a blank short of x0 + 500.
        EXPECT_NEAR(only(doc, 0, "morning!").x1, g.x0 + 500 - blank, 0.01);
        EXPECT_NEAR(only(doc, 0, "Good").x0 - prefix, g.x0 + 500 - width(t, std::string(g.prefix) + "Good morning! "),
                    0.01);
        // Flush left, no prefix.
        EXPECT_NEAR(only(doc, 0, "Hello").x0, start, 0.01);
        // Centred on x0 .. x0 + 500, prefix and trailing blank included.
        const double left = only(doc, 0, "Centred").x0 - prefix - g.x0;
        const double right = g.x0 + 500 - (only(doc, 0, "title").x1 + blank);
        EXPECT_NEAR(left, right, 0.01);
        // A blank after the mark makes it text.
        EXPECT_NEAR(only(doc, 0, "again|<").x0, start + prefix, 0.01);
        EXPECT_EQ(doc.find(0, "|").size() + doc.find(0, ">|").size(), 0u);
    }
}

TEST_F(EnglishSheets, OnlyTheLastLineOfAWrappedParagraphIsCentred) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        SCOPED_TRACE("template " + std::to_string(t));
        std::string words;
        for (int i = 0; i < 40; ++i) words += "w" + std::to_string(i) + " ";
        const PdfPages doc = read(t, words + "end|");
        // Group the words by line (their boxes' bottoms).
        std::map<long, std::vector<Word>> byLine;
        for (const Word& w : doc.pages[0])
            if (w.text[0] == 'w' || w.text == "end") byLine[std::lround(w.y1)].push_back(w);
        ASSERT_GE(byLine.size(), 3u);
        const double start = g.x0 + g.textStart, prefix = width(t, g.prefix), blank = width(t, " ");
        size_t i = 0;
        for (const auto& [y, ws] : byLine) {
            const bool last = ++i == byLine.size();
            if (!last) {
                EXPECT_NEAR(ws.front().x0, start + (i == 1 ? prefix : 0), 0.01) << ws.front().text;
                continue;
            }
            EXPECT_EQ(ws.back().text, "end");
            EXPECT_NEAR(ws.front().x0 - g.x0, g.x0 + 500 - (ws.back().x1 + blank), 0.01);
        }
    }
}

// Curly quotes, dashes and full-width marks are written with the
// handwriting font's ASCII marks; Chinese, which it lacks, in kaiti, and
// measured so (the right-aligned line still ends a blank short of x0 + 500).
TEST_F(EnglishSheets, PunctuationAndChineseNeedNoMissingGlyphs) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        SCOPED_TRACE("template " + std::to_string(t));
        const PdfPages doc = read(t, "I’m “here” — ok…\napple 苹果！>|");
        for (const char* word : {"I'm", "\"here\"", "-", "ok..."}) only(doc, 0, word);
        EXPECT_NEAR(only(doc, 0, "苹果!").x1, g.x0 + 500 - width(t, " "), 0.01);
        EXPECT_NEAR(only(doc, 0, "apple").x1 + width(t, " "), only(doc, 0, "苹果!").x0, 0.01);

        // Without a title, kaiti is in the file only for the Chinese.
        auto usesKaiti = [](const std::string& pdf) {
            bool kaiti = false;
            for (const auto& f : testsupport::Fonts(pdf)) kaiti |= f.baseFont.find("RariroKaiti") != std::string::npos;
            return kaiti;
        };
        EXPECT_TRUE(usesKaiti(write(t, "apple 苹果", 0, false, "")));
        EXPECT_FALSE(usesKaiti(write(t, "apple “pie”", 0, false, "")));
    }
}

// The handwriting face has no é or ï: they are its own e and i with the
// accent drawn over them (no letter from another face, none dropped), the
// page still reads as typed letters, and the check before writing says so.
TEST_F(EnglishSheets, AccentedLettersTheFaceLacksKeepTheFace) {
    const std::string pdf = write(0, "café naïve", 0, false, "");
    const PdfPages doc = testsupport::ReadPdfWords(pdf);
    only(doc, 0, "cafe");
    only(doc, 0, "naive");
    bool kaiti = false;
    for (const auto& f : testsupport::Fonts(pdf)) kaiti |= f.baseFont.find("RariroKaiti") != std::string::npos;
    EXPECT_FALSE(kaiti) << "no letter from the fallback face";
    // The accents: filled shapes in the text's colour above the x-height.
    size_t accents = 0;
    for (const auto& f : testsupport::Fills(testsupport::PageContent(pdf, 0)))
        if (f.r == defaultStrokeColor.R && f.g == defaultStrokeColor.G && f.b == defaultStrokeColor.B) ++accents;
    EXPECT_EQ(accents, 4u);  // é's stroke, ï's stem and two dots

    SheetRequest req = DefaultSheetRequest(SheetKind::English);
    req.text = "café naïve";
    const SheetCheck check = CheckSheet(req);
    EXPECT_EQ(check.drawnAccents, (std::vector<char32_t>{U'é', U'ï'}));
    EXPECT_TRUE(check.unshown.empty());
    EXPECT_NE(DescribeSheetCheck(check).find("é"), std::string::npos);
}

TEST_F(EnglishSheets, EmptyAndBlankLinesTakeNoRuling) {
    const PdfPages doc = read(0, "a\r\n\r\n   \r\n\t\nb");
    EXPECT_NEAR(only(doc, 0, "b").y1 - only(doc, 0, "a").y1, 45.5, 0.01);
}

TEST_F(EnglishSheets, OverLongWordIsHyphenatedAcrossLines) {
    const std::string word(90, 'x');
    const PdfPages doc = read(0, word + " end");
    std::string rebuilt;
    double lastY = 0;
    for (const Word& w : doc.pages[0]) {
        if (w.text[0] != 'x') continue;
        EXPECT_GT(w.y1, lastY) << "one piece a line";
        lastY = w.y1;
        EXPECT_LE(w.x1, 43 + 8 + 480 + width(0, "-") + 0.01);
        rebuilt += w.text;
    }
    EXPECT_NE(rebuilt.find('-'), std::string::npos);
    rebuilt.erase(std::remove(rebuilt.begin(), rebuilt.end(), '-'), rebuilt.end());
    EXPECT_EQ(rebuilt, word);
    EXPECT_NEAR(only(doc, 0, "end").y1, lastY, 0.01);  // after the last piece, on its line
}

// The staves: three thin black lines and the red base line, 17 a page;
// the ruled lines: 27 solid blue with a dashed black guide 3 mm above.
// Always the whole page, and never the settings' grid colour.
TEST_F(EnglishSheets, RulingsFillThePage) {
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        SCOPED_TRACE("template " + std::to_string(t));
        const std::string pdf = write(t, lines(40));
        const size_t pages = testsupport::ReadPdfWords(pdf).pages.size();
        for (size_t p : {size_t{0}, pages - 1}) {
            std::map<std::string, std::vector<Stroke>> byKind;
            for (const Stroke& s : testsupport::Strokes(testsupport::PageContent(pdf, p))) {
                const std::string colour = std::to_string(s.r) + "," + std::to_string(s.g) + "," + std::to_string(s.b);
                byKind[colour + (s.dash.empty() ? "" : " dashed") + " w" + std::to_string(s.width)].push_back(s);
            }
            if (t == 0) {
                ASSERT_EQ(byKind.size(), 2u);
                const auto& thin = byKind["0,0,0 w0.500000"];
                const auto& base = byKind["110,16,16 w1.000000"];  // the dark base line
                ASSERT_EQ(thin.size(), 3u * 17);
                ASSERT_EQ(base.size(), 17u);
                for (int a = 0; a < 17; ++a) {
                    const double D = g.y0 + 45.5 * a;
                    const Stroke& top = thin[3 * static_cast<size_t>(a)];
                    const Stroke& second = thin[3 * static_cast<size_t>(a) + 1];
                    const Stroke& fourth = thin[3 * static_cast<size_t>(a) + 2];
                    const Stroke& red = base[static_cast<size_t>(a)];
                    EXPECT_EQ(std::vector<double>({top.x1, top.y1, top.x2, top.y2}),
                              std::vector<double>({g.x0, D, g.x0 + 504, D}));
                    EXPECT_EQ(std::vector<double>({second.x1, second.y1, second.x2, second.y2}),
                              std::vector<double>({g.x0 + 1, D + 8.5, g.x0 + 503, D + 8.5}));
                    EXPECT_EQ(std::vector<double>({fourth.x1, fourth.y1, fourth.x2, fourth.y2}),
                              std::vector<double>({g.x0, D + 25.5, g.x0 + 504, D + 25.5}));
                    EXPECT_EQ(std::vector<double>({red.x1, red.y1, red.x2, red.y2}),
                              std::vector<double>({g.x0 + 1, D + 17, g.x0 + 503, D + 17}));
                }
            } else {
                ASSERT_EQ(byKind.size(), 2u);
                const auto& solid = byKind["27,95,150 w1.000000"];
                const auto& guide = byKind["0,0,0 dashed w0.500000"];
                ASSERT_EQ(solid.size(), 27u);
                ASSERT_EQ(guide.size(), 27u);
                for (size_t b = 0; b < 27; ++b) {
                    const double y = g.y0 + 10 * kMm * static_cast<double>(b);
                    EXPECT_NEAR(solid[b].y1, y, 0.01);
                    EXPECT_NEAR(solid[b].y2, y, 0.01);
                    EXPECT_NEAR(guide[b].y1, y - 3 * kMm, 0.01);
                    EXPECT_EQ(std::vector<double>({solid[b].x1, solid[b].x2, guide[b].x1, guide[b].x2}),
                              std::vector<double>({g.x0, g.x0 + 504, g.x0, g.x0 + 504}));
                    EXPECT_EQ(guide[b].dash, std::vector<double>({2.71, 2.71}));
                }
            }
        }
    }
}

// Text first, in the stroke colour; the rulings over it.
TEST_F(EnglishSheets, TextInTheStrokeColourUnderTheRulings) {
    const RGB stroke{10, 200, 30};
    for (int t = 0; t < 2; ++t) {
        const std::string content = testsupport::PageContent(write(t, "one\ntwo", 0, false, "Title", stroke), 0);
        size_t traced = 0, last = 0;
        for (const auto& s : testsupport::TextShows(content)) {
            if (RGB{s.r, s.g, s.b} == stroke) {
                ++traced;
                last = s.at;
            }
        }
        EXPECT_EQ(traced, 2u) << "template " << t;
        EXPECT_LT(last, content.find(" S")) << "template " << t;
    }
}

TEST_F(EnglishSheets, FontsTitleAndBookBinding) {
    const std::string longTitle(50, 'T');
    for (int t = 0; t < 2; ++t) {
        const Geometry& g = geometry(t);
        SCOPED_TRACE("template " + std::to_string(t));
        std::map<std::string, bool> embedded;
        const std::string off = write(t, "Hello world|", 0, false, longTitle);
        for (const auto& f : testsupport::Fonts(off)) {
            const size_t plus = f.baseFont.find('+') + 1;
            embedded[f.baseFont.substr(plus, f.baseFont.find('-') - plus)] = f.embedded && f.subset;
        }
        // A Latin title is set in the sans face, so kaiti is not needed.
        EXPECT_EQ(embedded, (std::map<std::string, bool>{{g.embedded, true}, {"RariroSans", true}}));

        // The title: at most 48 characters, and no wider than the 504 it is
        // centred on (cut where the next "T" would pass it), at baseline 34.
        const PdfPages a = testsupport::ReadPdfWords(off);
        const Word* title = nullptr;
        for (const Word& w : a.pages[0])
            if (w.text.find_first_not_of('T') == std::string::npos) title = &w;
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->text.size(), 48u);
        const double tWidth = (title->x1 - title->x0) / static_cast<double>(title->text.size());
        EXPECT_LE(title->x1 - title->x0, 504 + 0.01);
        EXPECT_GT(title->x1 - title->x0 + tWidth, 504);
        EXPECT_NEAR(title->cx(), g.x0 + 252, 0.01);
        EXPECT_LT(title->y0, 34);
        EXPECT_GT(title->y1, 34);

        const PdfPages b = testsupport::ReadPdfWords(write(t, "Hello world|", 0, true, longTitle));
        ASSERT_EQ(a.pages[0].size(), b.pages[0].size());
        for (size_t i = 0; i < a.pages[0].size(); ++i)
            EXPECT_NEAR(b.pages[0][i].x0 - a.pages[0][i].x0, 17, 1e-6) << a.pages[0][i].text;
    }
}

TEST_F(EnglishSheets, SaveHasOneBlankRuling) {
    const std::string path = dir + "/save.pdf";
    RuredGeneratorEnPracticeTemp1 g;
    g.OutputFileName = path;
    g.Save("Words", lines(9));
    const PdfPages doc = testsupport::ReadPdfWordsFromFile(path);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_NEAR(only(doc, 0, "L1").y1 - only(doc, 0, "L0").y1, 91, 0.01);
    EXPECT_NEAR(only(doc, 0, "L0").x0, 43 + 8 + width(0, "  "), 0.01);
}

// The English form: template 0 staves in handwriting, 1 ruled lines in
// hengshuiti, with the stroke colour and blank rulings of the request.
TEST_F(EnglishSheets, SheetRequestRunsBothTemplates) {
    for (int t = 0; t < 2; ++t) {
        SheetRequest req = DefaultSheetRequest(SheetKind::English);
        req.templateIndex = t;
        req.text = lines(3);
        req.blankLines = 2;
        req.strokeColor = RGB{1, 2, 250};
        req.gridColor = RGB{3, 200, 4};
        const std::string path = dir + "/request.pdf";
        GenerateSheet(req, path);
        const std::string pdf = testsupport::ReadFile(path);
        bool font = false;
        for (const auto& f : testsupport::Fonts(pdf)) font |= f.baseFont.find(geometry(t).embedded) != std::string::npos;
        EXPECT_TRUE(font) << "template " << t;
        const PdfPages doc = testsupport::ReadPdfWords(pdf);
        EXPECT_NEAR(only(doc, 0, "L1").y1 - only(doc, 0, "L0").y1, 3 * geometry(t).pitch, 0.01);
        size_t traced = 0;
        for (const auto& s : testsupport::TextShows(testsupport::PageContent(pdf, 0)))
            traced += RGB{s.r, s.g, s.b} == req.strokeColor;
        EXPECT_EQ(traced, 3u);
        for (const Stroke& s : testsupport::Strokes(testsupport::PageContent(pdf, 0)))
            EXPECT_NE((RGB{s.r, s.g, s.b}), req.gridColor);
    }
}

// The window asks before a huge sheet: the estimate counts the pages the
// template writes, and the characters that show.
TEST_F(EnglishSheets, EstimateMatchesTheWrittenSheet) {
    std::string sentences;
    for (int i = 0; i < 50; ++i) sentences += "This is sentence number " + std::to_string(i) + ", written out.\n";
    struct Case { int index; int blank; std::string text; long characters; };
    const Case cases[] = {
        {0, 1, sentences, -1},
        {1, 2, sentences, -1},
        {0, 0, "Good morning!>|\nHello|<\n|\n  \n", 17},
        {1, 0, "😀", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " blank " + std::to_string(c.blank));
        SheetRequest req = DefaultSheetRequest(SheetKind::English);
        req.templateIndex = c.index;
        req.blankLines = c.blank;
        req.text = c.text;
        const SheetSize size = MeasureSheet(req);
        const std::string path = dir + "/estimate.pdf";
        GenerateSheet(req, path);
        EXPECT_EQ(static_cast<size_t>(size.pages), testsupport::ReadPdfWordsFromFile(path).pages.size());
        if (c.characters >= 0) {
            EXPECT_EQ(size.characters, c.characters);
        }
    }
    SheetRequest outside = DefaultSheetRequest(SheetKind::English);
    outside.text = "a";
    outside.templateIndex = 2;
    EXPECT_EQ(MeasureSheet(outside).pages, -1);
}

}  // namespace

namespace {

// The stave of the first text line, read back from the page's strokes: its
// top line, the line under the small letters' space, the red base line and
// the bottom line.
struct Stave { double top, middle, base, bottom; };

Stave firstStave(const std::string& pdf) {
    Stave st{1e9, 1e9, 1e9, 1e9};
    std::vector<double> black;
    for (const Stroke& s : testsupport::Strokes(testsupport::PageContent(pdf, 0))) {
        if (!s.horizontal()) continue;
        if (s.r == 110 && s.g == 16 && s.b == 16) st.base = std::min(st.base, s.y1);  // the dark base line
        else if (s.r == 0 && s.g == 0 && s.b == 0) black.push_back(s.y1);
    }
    std::sort(black.begin(), black.end());
    if (black.size() >= 3) st.top = black[0], st.middle = black[1], st.bottom = black[2];
    return st;
}

// Extent of a glyph of `family` above (top) and below (bottom, negative)
// its base line, in points at `size`.
struct Extent { double top, bottom; };

class GlyphBoxes {
public:
    explicit GlyphBoxes(const std::string& family) : bytes_(GetFontBytes(family)) {
        ok_ = FT_Init_FreeType(&lib_) == 0 &&
              FT_New_Memory_Face(lib_, reinterpret_cast<const FT_Byte*>(bytes_->data()),
                                 static_cast<FT_Long>(bytes_->size()), 0, &face_) == 0;
    }
    ~GlyphBoxes() {
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    bool ok() const { return ok_; }
    Extent at(char32_t c, double size) const {
        const FT_UInt glyph = FT_Get_Char_Index(face_, c);
        if (glyph == 0 || FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return {0, 0};
        FT_BBox box;
        FT_Outline_Get_CBox(&face_->glyph->outline, &box);
        const double scale = size / face_->units_per_EM;
        return {box.yMax * scale, box.yMin * scale};
    }

private:
    std::shared_ptr<const FileBytes> bytes_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

}  // namespace

// Children write on the four-line stave with small letters filling the
// middle space, ascenders and capitals reaching the top line and
// descenders the bottom line. The handwriting face, at the size the sheet
// sets it, does so within a tenth of a space.
TEST_F(EnglishSheets, LettersReachTheirStaveLines) {
    const std::string pdf = write(0, "Hello");
    const Stave st = firstStave(pdf);
    ASSERT_NEAR(st.base - st.top, 17, 0.01);
    const double space = st.middle - st.top;
    ASSERT_NEAR(space, 8.5, 0.01);
    ASSERT_NEAR(st.bottom - st.base, space, 0.01);

    RuredGeneratorEnPracticeTemp1 sheet;
    const double size = sheet.layout().fontSize;
    ASSERT_EQ(sheet.layout().textFont, "handwriting");
    // The text sits on the red line.
    EXPECT_NEAR(sheet.layout().firstBaseline, st.base - st.top, 0.01);
    GlyphBoxes glyphs("handwriting");
    ASSERT_TRUE(glyphs.ok());
    const double slack = space / 10;

    struct Group { const char* name; std::u32string letters; double top, bottom; };
    const Group groups[] = {
        {"small letters", U"acemnorsuvwxz", space, 0},
        {"ascenders", U"bdfhklt", 2 * space, 0},
        {"capitals", U"ABCDEFGHIKLMNOPRSTUVWXYZ", 2 * space, 0},
        {"descenders", U"gpqy", space, -space},
        {"j", U"j", 2 * space, -space},  // its dot is not measured
    };
    for (const Group& g : groups) {
        for (char32_t c : g.letters) {
            const Extent e = glyphs.at(c, size);
            const std::string what = std::string(g.name) + " " + static_cast<char>(c);
            if (c != U'j') {
                EXPECT_NEAR(e.top, g.top, slack) << what;
            }
            if (g.bottom < 0) {
                EXPECT_NEAR(e.bottom, g.bottom, slack) << what;
            } else {
                // Letters sit on the base line (round ones may dip a little).
                EXPECT_NEAR(e.bottom, 0, slack) << what;
            }
        }
    }
}

// Kaiti's Latin letters are monospaced, its "l" like a "1": Latin text in
// a title is set in the sans face, the Chinese around it in kaiti.
TEST_F(EnglishSheets, LatinInTitlesUsesALatinFace) {
    auto families = [](const std::string& pdf) {
        std::set<std::string> out;
        for (const auto& f : testsupport::Fonts(pdf)) {
            const size_t plus = f.baseFont.find('+') + 1;
            out.insert(f.baseFont.substr(plus, f.baseFont.find('-') - plus));
        }
        return out;
    };
    struct Case { const char* title; bool kaiti; };
    for (const Case c : {Case{"School words", false}, Case{"英语 School 1", true}, Case{"默写", true}}) {
        SCOPED_TRACE(c.title);
        const std::string pdf = write(0, "cat", 0, false, c.title);
        EXPECT_EQ(families(pdf).count("RariroKaiti"), c.kaiti ? 1u : 0u);
        // Centred as one line on 504, its pieces side by side.
        const PdfPages doc = testsupport::ReadPdfWords(pdf);
        double left = 1e9, right = 0;
        for (const Word& w : doc.pages.at(0))
            if (w.y1 < 40) left = std::min(left, w.x0), right = std::max(right, w.x1);
        EXPECT_NEAR((left + right) / 2, 43 + 252, 0.05);
    }
}
