// SPDX-License-Identifier: GPL-3.0-or-later
// Passage (copying) sheets: a typed passage traced one character a cell in
// a page-filling grid of plain, field (田字格) or rice (米字格) squares, with
// empty rows between the text rows for copying. Temp1 has 42-point cells,
// Temp1Mini 1 cm (30-point) cells.
#pragma once

#include <string>
#include <vector>

#include "helper/utils.h"

namespace rariro {

// Grid types: plain squares, with the dashed cross, with cross and diagonals.
enum ArticleGridType { ArticleGridSquare = 0, ArticleGridField = 1, ArticleGridRice = 2 };

// What distinguishes the two passage templates.
struct ArticleLayout {
    FrameValues frame;
    double cell;          // s
    int columns;          // C, also the characters a row
    int gridRows;         // R
    double gridWidth;     // G: outer right edge at x0 + G
    double fontSize;
    double baseline;      // text baseline below the row top
    double borderBottom;  // y0 + this: the bottom border line
    double crossDash;     // on and off lengths of the cross lines
    double diagonalDash;  // on and off lengths of the diagonals
};

// The passage templates share everything but their layout.
class RuredGeneratorArticle : public RuredGenerator {
public:
    explicit RuredGeneratorArticle(const ArticleLayout& layout) : layout_(layout) {}
    // Writes the passage (gridType 0..2; fontKey a font-table family;
    // blankLines empty rows after each text row, clamped to 0..R-1) to
    // OutputFileName. Throws SheetError (font or write failure).
    void SaveAdv(const std::string& text, int gridType, const std::string& fontKey, bool bookBinding,
                 const RGB& grid, const RGB& stroke, int blankLines);
    // Draws page `pageIndex` of the sheet whose rows are `rows`: furniture,
    // text, grid. Writer errors are kept by the writer for the save.
    void drawAPage(const std::vector<std::string>& rows, int pageIndex, int pageCount, int gridType,
                   const std::string& fontKey, int blankLines);

    const ArticleLayout& layout() const { return layout_; }
    // The rows a passage gives: BMP characters only, cut with the indent.
    std::vector<std::string> Rows(const std::string& text) const;
    // Blank lines as drawn: clamped to 0..R-1, so a page holds a text row.
    int BlankLines(int blankLines) const;
    // Text rows a page: R / (blank lines + 1).
    int TextRowsPerPage(int blankLines) const;
    // Pages for `rows` text rows, at least 1.
    int PageCount(size_t rows, int blankLines) const;

private:
    void drawText(const std::vector<std::string>& rows, int pageIndex, const std::string& fontKey,
                  int blankLines);
    void drawCell(const std::string& cell, double left, double top, const std::string& fontKey);
    void drawGrid(int gridType);
    const ArticleLayout& layout_;
};

// "方格", "田字格", "米字格": 12 columns of 42-point cells, 18 rows.
class RuredGeneratorArticleTemp1 : public RuredGeneratorArticle {
public:
    RuredGeneratorArticleTemp1();
    // SaveAdv with book binding off, the default colours, 2 blank lines.
    // Throws SheetError as SaveAdv does.
    void Save(const std::string& text, int gridType, const std::string& fontKey);
};

// The 1 cm variants: 17 columns of 30-point cells, 25 rows.
class RuredGeneratorArticleTemp1Mini : public RuredGeneratorArticle {
public:
    RuredGeneratorArticleTemp1Mini();
    // SaveAdv with book binding off, the default colours, no blank lines.
    // Throws SheetError as SaveAdv does.
    void Save(const std::string& text, int gridType, const std::string& fontKey);
};

}  // namespace rariro
