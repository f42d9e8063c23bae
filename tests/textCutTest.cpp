// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting text for the text sheets: passages into grid rows (paragraphs,
// indent, white space, punctuation, row width) and English text into lines
// by measured width (wrap boundary, alignment marks, over-long words).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helper/textCut.h"
#include "helper/utf8.h"
#include "helper/utils.h"

using namespace rariro;

namespace {

using Rows = std::vector<std::string>;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// ---- passages into rows ----

struct RowCase {
    const char* name;
    std::string text;
    int width;
    bool indent;
    Rows rows;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class CutByLinesTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(CutByLinesTest, CutsIntoRows) {
    const RowCase& c = GetParam();
    EXPECT_EQ(CutByLines(c.text, c.width, c.indent), c.rows);
}

const std::string k10 = "一二三四五六七八九十";

INSTANTIATE_TEST_SUITE_P(
    Passages, CutByLinesTest,
    ::testing::Values(
        // 13 characters: the two indent blanks and 10 characters, then 3.
        RowCase{"ThirteenMakeTwoRows", k10 + "甲乙丙", 12, true, {"  " + k10, "甲乙丙"}},
        // 10 characters fill one row of 12 exactly; no empty second row.
        RowCase{"TenFillOneRow", k10, 12, true, {"  " + k10}},
        RowCase{"TwentyTwoFillTwoRows", k10 + k10 + "甲乙", 12, true, {"  " + k10, k10 + "甲乙"}},
        RowCase{"NoIndent", k10 + "甲乙丙", 12, false, {k10 + "甲乙", "丙"}},
        // CR LF line ends and empty lines between paragraphs: three groups,
        // each starting a new row with the indent; typed full-width spaces go.
        RowCase{"ParagraphsWithCrLf", "\u3000\u3000春眠不觉晓\r\n\r\n\u3000\u3000处处闻啼鸟\r\n \r\n夜来风雨声", 12, true,
                {"  春眠不觉晓", "  处处闻啼鸟", "  夜来风雨声"}},
        RowCase{"LoneCarriageReturns", "天\r地\n\n\n人", 12, false, {"天", "地", "人"}},
        // Every Unicode white space trims: tab, no-break, ideographic.
        RowCase{"TrimsUnicodeWhiteSpace", "\t\u00A0\u3000 天地 \u3000\u2003", 12, true, {"  天地"}},
        RowCase{"WhiteSpaceOnlyGivesNothing", " \t\r\n\u3000\n", 12, true, {}},
        RowCase{"EmptyGivesNothing", "", 12, true, {}},
        // Blanks inside a paragraph keep their cells, several in a row too.
        RowCase{"InnerBlanksTakeCells", "天地  人 你", 4, false, {"天地  ", "人 你"}},
        // Grid-paper punctuation (more in GridPaperPunctuation below): a
        // closing mark joins the row before, an opening mark the row after.
        RowCase{"ClosingMarkJoinsTheRowBefore", "天地人你我，他。", 5, false, {"天地人你我，", "他。"}},
        RowCase{"ClosingQuoteJoinsTheRowBefore", "“天地”", 3, false, {"“天地”"}},
        // Grid paper takes two digits or two Latin letters a cell.
        RowCase{"LettersAndDigitsTwoACell", "Hi 2024!", 4, false, {"Hi 2024!"}},
        RowCase{"OddDigitsLeaveOneAlone", "他有100本书", 4, false, {"他有100", "本书"}},
        // Width below 1: no cutting (it would never end otherwise).
        RowCase{"WidthZeroKeepsParagraphs", k10 + "\n甲", 0, true, {"  " + k10, "  甲"}},
        RowCase{"NegativeWidth", "天地", -3, false, {"天地"}},
        // A byte-order mark, zero-width space or stray control character
        // would print a missing-glyph box in a cell of its own.
        RowCase{"InvisibleCharactersDropped", "\uFEFF天\u200B地\x07人\u00AD", 12, true, {"  天地人"}},
        RowCase{"InvisibleOnlyParagraphGivesNothing", "天\n\uFEFF\u200B\n地", 12, false, {"天", "地"}},
        // Code points, not bytes: a row of 3 holds three 3-byte characters.
        RowCase{"CountsCodePoints", "aé天b", 3, false, {"aé天", "b"}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Short passages on narrow rows: where every row ends, and that the cells
// of each row hold what the sheet draws in them.
struct PunctCase {
    const char* name;
    std::string text;
    int width;
    Rows rows;
    std::vector<Rows> cells;  // RowCells of each row
};
void PrintTo(const PunctCase& c, std::ostream* os) { *os << c.name; }

class GridPaperPunctuation : public ::testing::TestWithParam<PunctCase> {};

TEST_P(GridPaperPunctuation, MarksStayWithTheirCharacters) {
    const PunctCase& c = GetParam();
    const Rows rows = CutByLines(c.text, c.width, false);
    ASSERT_EQ(rows, c.rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Rows cells = RowCells(rows[i], c.width);
        EXPECT_EQ(cells, c.cells[i]) << "row " << i;
        EXPECT_LE(cells.size(), static_cast<size_t>(c.width)) << "row " << i;
        if (i > 0) {
            EXPECT_FALSE(isClosingMark(DecodeUtf8(rows[i]).front())) << "row " << i;
        }
        const std::vector<char32_t> cps = DecodeUtf8(rows[i]);
        const bool onlyOpening = std::all_of(cps.begin(), cps.end(), isOpeningMark);
        if (i + 1 < rows.size() && !onlyOpening) {
            EXPECT_FALSE(isOpeningMark(cps.back())) << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passages, GridPaperPunctuation,
    ::testing::Values(
        // 床前明月光， on rows of 5: the comma shares the cell of 光.
        PunctCase{"CommaAfterAFullRow", "床前明月光，疑是地上霜。", 5, {"床前明月光，", "疑是地上霜。"},
                  {{"床", "前", "明", "月", "光，"}, {"疑", "是", "地", "上", "霜。"}}},
        // A mark inside a row keeps a cell of its own.
        PunctCase{"MarkInsideTheRowHasItsCell", "天，地人", 3, {"天，地", "人"}, {{"天", "，", "地"}, {"人"}}},
        // Full stop and closing quote both go into the last cell.
        PunctCase{"TwoClosingMarks", "他说：“好。”走", 5, {"他说：“好。”", "走"},
                  {{"他", "说", "：", "“", "好。”"}, {"走"}}},
        PunctCase{"QuestionAndExclamation", "你去吗？去！", 3, {"你去吗？", "去！"},
                  {{"你", "去", "吗？"}, {"去", "！"}}},
        PunctCase{"ClosingBookTitleMark", "读《春晓》吧", 4, {"读《春晓》", "吧"},
                  {{"读", "《", "春", "晓》"}, {"吧"}}},
        // An opening mark at a row's end moves on; the row ends a cell short.
        PunctCase{"OpeningQuoteMovesOn", "他说“好”", 3, {"他说", "“好”"}, {{"他", "说"}, {"“", "好", "”"}}},
        PunctCase{"OpeningBracketsMoveOn", "看（《书》）", 3, {"看", "（《书》）"},
                  {{"看"}, {"（", "《", "书》）"}}},
        // ASCII punctuation follows the same rule.
        PunctCase{"AsciiMarks", "ab,cd.", 2, {"ab,", "cd."}, {{"ab", ","}, {"cd", "."}}},
        // A row of opening marks alone cannot give them away.
        PunctCase{"OnlyOpeningMarks", "《《《天", 2, {"《《", "《天"}, {{"《", "《"}, {"《", "天"}}},
        // The ellipsis and the dash take two cells and move on whole; two
        // ellipses in a row may part between them, not inside one.
        PunctCase{"EllipsisMovesOnWhole", "天地人你……我", 5, {"天地人你", "……我"},
                  {{"天", "地", "人", "你"}, {"…", "…", "我"}}},
        PunctCase{"DashMovesOnWhole", "天地——人", 3, {"天地", "——人"}, {{"天", "地"}, {"—", "—", "人"}}},
        PunctCase{"DashThatFitsStays", "天——地", 3, {"天——", "地"}, {{"天", "—", "—"}, {"地"}}},
        PunctCase{"TwoEllipsesPartBetween", "天地…………", 4, {"天地……", "……"},
                  {{"天", "地", "…", "…"}, {"…", "…"}}},
        PunctCase{"EllipsisThenFullStopSharesTheCell", "天地……。人", 4, {"天地……。", "人"},
                  {{"天", "地", "…", "…。"}, {"人"}}}),
    [](const ::testing::TestParamInfo<PunctCase>& info) { return std::string(info.param.name); });

TEST(CutByLines, LongParagraphLosesNothing) {
    const std::string text = repeat("天地人你我他", 1000);  // 6,000 characters
    const Rows rows = CutByLines(text, 17, true);
    ASSERT_EQ(rows.size(), 6002u / 17 + 1);
    std::string joined;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Utf8Length(rows[i]), i + 1 < rows.size() ? 17u : 6002u % 17) << "row " << i;
        joined += rows[i];
    }
    EXPECT_EQ(joined, "  " + text);
}

TEST(LineSpliter, OnlyLineFeedAndCarriageReturn) {
    struct Case { char32_t c; bool ends; };
    const Case cases[] = {{U'\n', true}, {U'\r', true}, {U'\t', false}, {U'\v', false}, {U'\f', false},
                          {0x2028, false}, {0x2029, false}, {0x85, false}, {U' ', false}, {U'天', false}};
    for (const Case& c : cases) EXPECT_EQ(lineSpliter(c.c), c.ends) << static_cast<unsigned>(c.c);
}

// ---- alignment marks ----

TEST(SplitAlignMark, ReadsTheMarkAtTheEnd) {
    struct Case { std::string line, text; LineAlign align; };
    const Case cases[] = {
        {"  Good morning! >|", "  Good morning! ", LineAlign::Right},
        {"Hello |<", "Hello ", LineAlign::Left},
        {"  Title |", "  Title ", LineAlign::Centre},
        {"  cat ", "  cat ", LineAlign::Left},
        {"piece-", "piece-", LineAlign::Left},
        {"a |< |", "a |< ", LineAlign::Centre},
        {"|", "", LineAlign::Centre},
    };
    for (const Case& c : cases) {
        const AlignedLine a = SplitAlignMark(c.line);
        EXPECT_EQ(a.text, c.text) << c.line;
        EXPECT_EQ(a.align, c.align) << c.line;
    }
}

TEST(AsciiPunctuation, TypographicAndFullWidthMarksBecomeAscii) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"I’m ‘here’", "I'm 'here'"},
        {"“Hi” „bye‟", "\"Hi\" \"bye\""},
        {"a–b—c−d‐e", "a-b-c-d-e"},
        {"wait…", "wait..."},
        {"Hello，world！（Fine。）、", "Hello,world!(Fine.),"},
        {"Ａｚ０｜", "Az0|"},  // full-width letters, digits and the bar
        {"café 苹果 《》", "café 苹果 《》"},  // kept
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AsciiPunctuation(c.in), c.out) << c.in;
}

// ---- English text into lines ----

class EnglishLines : public ::testing::Test {
protected:
    void SetUp() override {
        pdf.AddUTF8FontFromBytes("handwriting", GetFontBytes("handwriting"));
        pdf.SetFont("handwriting", 24);
        ASSERT_TRUE(pdf.Ok()) << pdf.Error();
        wW = pdf.GetStringWidth("W");
        wS = pdf.GetStringWidth(" ");
    }
    Rows cut(const std::string& text, double X = 480, const std::string& prefix = "  ") {
        return CutEnstrToLines(text, prefix, pdf, X);
    }
    double w(const std::string& s) { return pdf.GetStringWidth(s); }

    PdfWriter pdf;
    double wW = 0, wS = 0;
};

TEST_F(EnglishLines, MarksPrefixAndTrailingBlank) {
    struct Case { const char* name; std::string text; Rows lines; };
    const Case cases[] = {
        {"OneWord", "cat", {"  cat "}},
        {"Right", "Good morning!>|", {"  Good morning! >|"}},
        {"FlushLeftHasNoPrefix", "Hello|<", {"Hello |<"}},
        {"Centred", "Title|", {"  Title |"}},
        // The mark is read before the trim: blanks after it make it text.
        {"BlankAfterMarkIsText", "Hello>| ", {"  Hello>| "}},
        {"MarkAfterBlanks", "Hello   |", {"  Hello |"}},
        {"MarkAlone", "|", {}},
        {"RunsOfWhiteSpace", " one \t two\u00A0 three ", {"  one two three "}},
        // Every paragraph starts again; empty and blank lines give nothing.
        {"Paragraphs", "a\r\n\r\n   \r\nb|<\n\t\nc|", {"  a ", "b |<", "  c |"}},
        {"Empty", "", {}},
        {"InvisibleDropped", "\uFEFFca\u200Bt\x01", {"  cat "}},
    };
    for (const Case& c : cases) EXPECT_EQ(cut(c.text), c.lines) << c.name;
}

// The wrap rule at its boundary: a word joins the line while the line's
// width with it stays within X plus the width of a "W".
TEST_F(EnglishLines, WrapsWhenTheNextWordPassesXPlusW) {
    const double lineWidth = w("  one") + wS + w("two") + wS;
    const double fitsExactly = lineWidth + w("three") - wW;
    EXPECT_EQ(cut("one two three", fitsExactly), Rows({"  one two three "}));
    EXPECT_EQ(cut("one two three", fitsExactly - 0.01), Rows({"  one two ", "three "}));
    // The tolerance is the width of a "W", not nothing.
    EXPECT_EQ(cut("one two three", lineWidth + w("three") - wW / 2), Rows({"  one two three "}));
}

TEST_F(EnglishLines, LongParagraphKeepsEveryWordAndOnlyTheLastLineCarriesTheMark) {
    const std::string words = repeat("practice makes perfect every single day ", 30);
    const Rows lines = cut(words + "|");
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        const AlignedLine a = SplitAlignMark(lines[i]);
        EXPECT_EQ(a.align, last ? LineAlign::Centre : LineAlign::Left) << lines[i];
        ASSERT_FALSE(a.text.empty());
        EXPECT_EQ(a.text.back(), ' ') << lines[i];
        // Within X + wW without the trailing blank.
        EXPECT_LE(w(a.text.substr(0, a.text.size() - 1)), 480 + wW + 1e-9) << lines[i];
        joined += a.text;
    }
    EXPECT_EQ(joined, "  " + words);
    // Each line is full: its successor's first word would not have fitted.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string next = SplitAlignMark(lines[i + 1]).text;
        const std::string firstWord = next.substr(0, next.find(' '));
        EXPECT_GT(w(lines[i]) + w(firstWord), 480 + wW) << lines[i];
    }
}

TEST_F(EnglishLines, OverLongWordIsCutIntoHyphenatedPieces) {
    const std::string longWord = repeat("abcdefghij", 12);  // far wider than 480 points
    ASSERT_GT(w("  " + longWord), 480 + wW);
    const Rows lines = cut("go " + longWord + " now>|");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "  go ");  // the line before is emitted first
    std::string rest;
    size_t used = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].back() != '-') {
            rest += lines[i];
            continue;
        }
        const std::string piece = lines[i].substr(0, lines[i].size() - 1);
        EXPECT_LE(w(piece), 480) << piece;
        // Full: the piece's next character would not have fitted.
        ASSERT_LT(used + piece.size(), longWord.size());
        EXPECT_GT(w(piece) + w(longWord.substr(used + piece.size(), 1)), 480) << piece;
        used += piece.size();
        rest += piece;
    }
    // The word arrives whole and the next word follows it after a blank.
    EXPECT_EQ(rest, longWord + " now >|");
}

TEST_F(EnglishLines, OverLongFirstWordCarriesThePrefix) {
    const std::string longWord = repeat("m", 80);
    const Rows lines = cut(longWord);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 3), "  m");
    std::string joined;
    for (size_t i = 0; i + 1 < lines.size(); ++i) joined += lines[i].substr(0, lines[i].size() - 1);
    joined += lines.back();
    EXPECT_EQ(joined, "  " + longWord + " ");
}

// A width no character fits in: one character a piece, and it ends.
TEST_F(EnglishLines, WidthTooSmallForAnyCharacterStillEnds) {
    EXPECT_EQ(cut("abc mmm", 0, ""), Rows({"a-", "b-", "c ", "m-", "m-", "m "}));
}

}  // namespace

// Two digits or two Latin letters a cell, never a digit with a letter or
// with anything else; the pairs hold across a row's cut.
TEST(GridCells, DigitsAndLettersTwoACell) {
    struct Case {
        std::u32string text;
        std::vector<std::u32string> cells;
    };
    const Case cases[] = {
        {U"100本", {U"10", U"0", U"本"}},
        {U"2024年", {U"20", U"24", U"年"}},
        {U"I love", {U"I", U" ", U"lo", U"ve"}},
        {U"a1b2", {U"a", U"1", U"b", U"2"}},
        {U"3.14", {U"3", U".", U"14"}},
        {U"é天", {U"é", U"天"}},
    };
    for (const Case& c : cases) EXPECT_EQ(GridCells(c.text), c.cells);
    // A row cut at a cell: the next row starts on a pair of its own.
    const Rows rows = CutByLines("天12345", 3, false);
    ASSERT_EQ(rows, (Rows{"天1234", "5"}));
    EXPECT_EQ(RowCells(rows[0], 3), (Rows{"天", "12", "34"}));
}

// A limit keeps every wrapped line within the ruling it is written on, even
// where the "W" rule would let the last word run past.
TEST(CutEnstrToLinesLimit, LinesEndWithinTheLimit) {
    const TextWidth tenEach = [](const std::string& s) { return 10.0 * static_cast<double>(DecodeUtf8Lenient(s).size()); };
    EXPECT_EQ(CutEnstrToLines("aaaa bbbb cccc", "", tenEach, 80), (Rows{"aaaa bbbb ", "cccc "}));
    EXPECT_EQ(CutEnstrToLines("aaaa bbbb cccc", "", tenEach, 80, 85), (Rows{"aaaa ", "bbbb ", "cccc "}));
}
