// SPDX-License-Identifier: GPL-3.0-or-later
// What the pinyin and word sheets share: the page flow of the sheet (the
// words of the text laid out over the practice pages, then the answer pages
// that close the sheet, one line per row of the practice pages
// ("第2页第5行：…"), under a header saying that they need not be printed);
// the templates draw only their blocks and grids.
#pragma once

#include <string>
#include <vector>

#include "helper/pdfWriter.h"
#include "helper/terms.h"
#include "helper/utils.h"

namespace rariro {

// The terms laid out over rows of `cellsPerRow` cells, `rowsPerPage` rows
// a page (splitTermsByPage). Pieces of the text without any character (a
// blank or line break at either end, punctuation or Latin letters between
// blanks) take no place; a text without any character keeps its first
// empty term, so that its sheet still has a row and an answer line.
// Never fails.
std::vector<TermBlock> LayOutWords(const std::vector<Term>& terms, int cellsPerRow, int rowsPerPage, double gap);

// What a block contributes to its answer line.
using AnswerText = std::string (*)(const Term&);

// The block's pinyin joined with single blanks (pinyin sheets).
std::string PinyinAnswerText(const Term& t);
// The block's characters as one string (word sheets).
std::string CharactersAnswerText(const Term& t);

// One line per row that holds blocks, in placement order: "第<page>页第<row>行："
// (both from 1) followed by the texts of the row's blocks, a full-width
// space (answerWordBreak) between two of them, so that the words of a
// pinyin key stand apart. A word carried over to the next row continues on
// the next line. No blocks, no lines. Never fails.
inline constexpr const char* rowLabelEnd = "：";
inline constexpr const char* answerWordBreak = "\u3000";
std::vector<std::string> AnswerLines(const std::vector<TermBlock>& blocks, AnswerText text);

// The pinyin of a word over its cells (`pitch` points apart): which
// syllables show, where each is centred (in cells from the word's first
// cell's left side), and the one size all of them take. A word is set
// smaller as a whole when one of its syllables would not keep `gap` (of the
// size) clear of its neighbours; an erhua syllable (huìr) spans its
// character and the 儿 after it, which has none of its own.
struct WordPinyin {
    struct Syllable {
        size_t index;
        double centre;  // in cells
    };
    std::vector<Syllable> syllables;
    double size = 0;
};
WordPinyin PlaceWordPinyin(PdfWriter& pdf, const Term& term, const std::vector<bool>& shown, double pitch,
                           double size, double gap);

inline constexpr int answerLinesPerColumn = 40;

// Where the answer lines go: answerLinesPerColumn lines a column, the
// columns left to right at these x positions (absolute: answer pages ignore
// book binding).
struct AnswerPageLayout {
    std::vector<double> columnX;
    int linesPerPage() const { return answerLinesPerColumn * static_cast<int>(columnX.size()); }
};

// The practice pages and the answer pages of a pinyin or word sheet.
struct PagesWithAnswers {
    int practice = 1;
    int answers = 0;
    int total() const { return practice + answers; }
};

// Answer pages needed for `lines` lines (0 for none).
int AnswerPageCount(size_t lines, const AnswerPageLayout& layout);

// The pages of a sheet whose words LayOutWords places and whose answer
// lines (AnswerLines) go on answer pages of `answers`, for terms of these
// lengths (TermLengths), found without making the blocks. Never fails.
PagesWithAnswers WordSheetPages(const std::vector<size_t>& termLengths, int cellsPerRow, int rowsPerPage,
                                double gap, const AnswerPageLayout& answers);

// What a word or pinyin template tells the shared page flow.
struct WordSheetShape {
    const FrameValues& frame;
    int cellsPerRow;
    int rowsPerPage;
    double gap;                       // cells between neighbouring words
    double subtitleWidth;             // the subtitle is centred on it or ends at it
    const AnswerPageLayout& answers;  // where the answer lines go
    AnswerText answerText;            // what a word contributes to its answer line
};

// The word and pinyin templates: one page flow, the drawing of a page's
// blocks (and grid) left to each.
class RuredGeneratorWordSheet : public RuredGenerator {
public:
    // Writes the practice pages and the answer pages to OutputFileName.
    // Title at most 28, subtitle at most 58 characters. Throws SheetError
    // (a font that cannot be loaded, a failed write).
    void SaveAdv(const std::string& title, const std::string& subtitle, const std::string& text, bool bookBinding,
                 const RGB& grid);
    // One practice page: furniture with the subtitle, then every block of
    // this page (blocks in placement order, as splitTermsByPage gives them),
    // then the page's grid.
    void drawAPage(const std::string& subtitle, const std::vector<TermBlock>& blocks, int pageIndex, int pageCount);
    // Pages the sheet of terms of these lengths (TermLengths) will have.
    // Never fails.
    PagesWithAnswers Pages(const std::vector<size_t>& termLengths) const;

protected:
    explicit RuredGeneratorWordSheet(const WordSheetShape& shape) : shape_(shape) {}
    // Draws one block of the page (the pen is reset after it).
    virtual void drawBlock(const TermBlock& block) = 0;
    // Draws what a practice page has besides its blocks, after them.
    virtual void drawPageGrid() {}

private:
    WordSheetShape shape_;
};

// Adds the answer pages to the document: the header, then the lines in
// "puhuiti" 13, 18 points apart from y = 82. A line too long for its column
// is set smaller so that it keeps clear of the next column and the page
// edge. Failures are kept by the writer.
// The columns move with PageShift on a sheet printed on both sides. The
// pages are numbered on their own ("答案 1 / 2") at the frame's page-number
// height.
void drawAnswerPages(RuredGenerator& g, const std::vector<std::string>& lines, const AnswerPageLayout& layout,
                     const FrameValues& frame);

}  // namespace rariro
