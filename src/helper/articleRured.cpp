// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/articleRured.h"

#include <algorithm>

#include "helper/fontCoverage.h"
#include "helper/textCut.h"

namespace rariro {

namespace {

// ---- constants of the passage sheets ----
// No title: the name line has the top of the page above the grid to itself.
const ArticleLayout kTemp1Layout{
    {{60, 42}, {43, 42}, 0, 0, 504, 770, 0, 30}, 42, 12, 18, 504, 29, 30, 757, 2.8, 2.82};
// The small cells are the 1 cm the form says (17 columns, 25 rows), the
// text scaled with them.
constexpr double kCentimetre = 10 * 72 / 25.4;
const ArticleLayout kTemp1MiniLayout{
    {{60, 46}, {43, 46}, 0, 0, 504, 763, 0, 32, false, 17 * kCentimetre}, kCentimetre, 17, 25, 17 * kCentimetre, 20,
    21, 25 * kCentimetre, 2.71, 2.49};

constexpr double kTextOpacity = 0.9;
constexpr double kBorderWidth = 2;
constexpr double kCellLineWidth = 1;
constexpr double kGuideWidth = 0.5;
constexpr double kGuideOpacity = 0.5;
const std::string kFooterFont = "puhuiti";
// A cell shared by a character and closing marks: the character's left
// edge this far into the cell (of the cell size), the marks at half the
// text size, flush with the cell's right side, and the character as large
// as the room they leave (never below half size).
constexpr double kSharedCellInset = 0.02;
constexpr double kSharedMarkScale = 0.5;
// Two digits or letters in a cell keep this share of the cell free.
constexpr double kPairRoom = 0.9;
// The dash —— : one stroke over its two cells on their middle line, this
// share of a cell short of their outer sides, this thick (of the text size).
constexpr double kDashInset = 0.12;
constexpr double kDashWeight = 0.06;

// Full-width closing marks draw in one half of their em (。，、 and the
// closing quotes on the left): a run of them in a shared cell advances by
// half an em between marks.
bool halfInkMark(char32_t c) { return c >= 0x2000; }

// Line styles of the grid, all in the grid colour.
enum class LineStyle { Border, Cell, Cross, Diagonal };

void lineStyle(PdfWriter& pdf, LineStyle s, const RGB& grid, const ArticleLayout& l) {
    pdf.SetDrawColor(grid);
    switch (s) {
        case LineStyle::Border:
        case LineStyle::Cell:
            pdf.SetAlpha(1);
            pdf.SetDashPattern({}, 0);
            pdf.SetLineWidth(s == LineStyle::Border ? kBorderWidth : kCellLineWidth);
            break;
        case LineStyle::Cross:
        case LineStyle::Diagonal: {
            const double d = s == LineStyle::Cross ? l.crossDash : l.diagonalDash;
            pdf.SetAlpha(kGuideOpacity);
            pdf.SetLineWidth(kGuideWidth);
            pdf.SetDashPattern({d, d}, 0);
            break;
        }
    }
}

}  // namespace

RuredGeneratorArticleTemp1::RuredGeneratorArticleTemp1() : RuredGeneratorArticle(kTemp1Layout) {}
RuredGeneratorArticleTemp1Mini::RuredGeneratorArticleTemp1Mini() : RuredGeneratorArticle(kTemp1MiniLayout) {}

void RuredGeneratorArticleTemp1::Save(const std::string& text, int gridType, const std::string& fontKey) {
    SaveAdv(text, gridType, fontKey, false, gridColorBlue, defaultStrokeColor, 2);
}

void RuredGeneratorArticleTemp1Mini::Save(const std::string& text, int gridType, const std::string& fontKey) {
    SaveAdv(text, gridType, fontKey, false, gridColorBlue, defaultStrokeColor, 0);
}

std::vector<std::string> RuredGeneratorArticle::Rows(const std::string& text) const {
    return CutByLines(filterChars(text, 0), layout_.columns, true);
}

int RuredGeneratorArticle::BlankLines(int blankLines) const {
    return std::clamp(blankLines, 0, layout_.gridRows - 1);
}

int RuredGeneratorArticle::TextRowsPerPage(int blankLines) const {
    return layout_.gridRows / (BlankLines(blankLines) + 1);
}

int RuredGeneratorArticle::PageCount(size_t rows, int blankLines) const {
    const size_t perPage = static_cast<size_t>(TextRowsPerPage(blankLines));
    return std::max(1, static_cast<int>((rows + perPage - 1) / perPage));
}

void RuredGeneratorArticle::SaveAdv(const std::string& text, int gridType, const std::string& fontKey,
                                    bool bookBinding, const RGB& grid, const RGB& stroke, int blankLines) {
    std::vector<std::string> fonts{kFooterFont};
    if (fontKey != kFooterFont) fonts.push_back(fontKey);
    NewDocument(*this, fonts);
    SetSheetCorner(*this, layout_.frame, bookBinding);
    title.clear();
    gridColor = grid;
    strokeColor = stroke;
    const int blank = BlankLines(blankLines);
    const std::vector<std::string> rows = Rows(text);
    const int pages = PageCount(rows.size(), blank);
    for (int p = 0; p < pages && pdf->Ok(); ++p) {
        if (pdf->WantsPage(p)) drawAPage(rows, p, pages, gridType, fontKey, blank);
        else pdf->AddPage();
    }
    WriteDocument(*this);
}

void RuredGeneratorArticle::drawAPage(const std::vector<std::string>& rows, int pageIndex, int pageCount,
                                      int gridType, const std::string& fontKey, int blankLines) {
    drawPageFurniture(*this, pageIndex, pageCount, layout_.frame);
    drawText(rows, pageIndex, fontKey, BlankLines(blankLines));
    drawGrid(gridType);
    ResetPdfStyles(*pdf);
}

void RuredGeneratorArticle::drawText(const std::vector<std::string>& rows, int pageIndex,
                                     const std::string& fontKey, int blankLines) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y, s = layout_.cell;
    const size_t perPage = static_cast<size_t>(TextRowsPerPage(blankLines));
    const size_t first = static_cast<size_t>(pageIndex) * perPage;
    const size_t last = std::min(rows.size(), first + perPage);
    for (size_t i = first; i < last; ++i) {
        const double top = y0 + s * static_cast<double>(i - first) * (blankLines + 1);
        p.SetTextColor(strokeColor);
        p.SetAlpha(kTextOpacity);
        p.SetFont(fontKey, layout_.fontSize);
        const std::vector<std::string> cells = RowCells(rows[i], layout_.columns);
        for (size_t c = 0; c < cells.size(); ++c) {
            const double left = x0 + s * static_cast<double>(c);
            if (cells[c] == "—" && c + 1 < cells.size() && cells[c + 1] == "—") {
                // The dash is one line through two cells, not two short
                // dashes that read as 一 一.
                p.SetDrawColor(strokeColor);
                p.SetLineWidth(layout_.fontSize * kDashWeight);
                p.Line(left + s * kDashInset, top + s / 2, left + 2 * s - s * kDashInset, top + s / 2);
                ++c;
                continue;
            }
            drawCell(cells[c], left, top, fontKey);
        }
        ResetPdfStyles(p);
    }
}

void RuredGeneratorArticle::drawCell(const std::string& cell, double left, double top, const std::string& fontKey) {
    PdfWriter& p = *pdf;
    const double s = layout_.cell, size = layout_.fontSize, baseline = top + layout_.baseline;
    const std::vector<char32_t> cps = DecodeUtf8Lenient(cell);
    if (cps.empty()) return;
    // The cell's own character (or pair of digits or letters), then the
    // closing marks squeezed in after it at a row's end.
    const std::vector<std::u32string> units = GridCells(std::u32string(cps.begin(), cps.end()));
    std::string head;
    for (char32_t c : units.front()) AppendUtf8(head, c);
    // A blank (the indent, or one typed inside the paragraph) keeps its
    // cell empty: a font may have no glyph for a tab. A character the
    // chosen face lacks comes from the fallback face; one no face draws
    // keeps its cell empty.
    const std::string face = isUnicodeSpace(cps[0]) ? std::string() : FaceFor(fontKey, cps[0]);
    // The last column of the small grid is a point narrower than the others.
    const double right = std::min(left + s, leftUpCorner.X + layout_.gridWidth);
    if (units.size() == 1) {
        if (face.empty()) return;
        // Two digits or letters are set smaller when they would fill the cell.
        double w = TextWidthWithFallback(p, fontKey, size, head);
        const double headSize = units.front().size() > 1 && w > (right - left) * kPairRoom
                                    ? size * (right - left) * kPairRoom / w
                                    : size;
        w = TextWidthWithFallback(p, fontKey, headSize, head);
        TextWithFallback(p, fontKey, headSize, left + s / 2 - w / 2, baseline, head);
        return;
    }
    // A character with the closing marks that follow it at a row's end:
    // the marks go at half size into the cell's right side, the character
    // to its left, as pupils squeeze them onto grid paper.
    const double markSize = size * kSharedMarkScale;
    double x = right;
    std::vector<std::pair<std::string, double>> marks;  // mark, left end
    for (size_t u = units.size(); u-- > 1;) {
        std::string mark;
        for (char32_t c : units[u]) AppendUtf8(mark, c);
        const double w = TextWidthWithFallback(p, fontKey, markSize, mark);
        // Before a later mark only the inked half of a full-width mark's em
        // counts; no mark reaches past the cell's side.
        const bool overlap = u + 1 < units.size() && halfInkMark(units[u][0]);
        x = std::min(overlap ? x + w / 2 - w : x - w, right - w);
        marks.emplace_back(mark, x);
    }
    for (const auto& [mark, at] : marks) TextWithFallback(p, fontKey, markSize, at, baseline, mark);
    if (face.empty()) return;
    const double start = left + s * kSharedCellInset;
    const double fullWidth = TextWidthWithFallback(p, fontKey, size, head);
    const double headSize = std::max(size * kSharedMarkScale, fullWidth > 0 && x - start < fullWidth
                                                                   ? size * (x - start) / fullWidth
                                                                   : size);
    TextWithFallback(p, fontKey, headSize, start, baseline, head);
}

// The grid lies over the text, drawn style by style: every line has the
// grid colour, so the order among lines of one style does not show, and
// one path a style keeps a page's drawing operations few. Each line is its
// own subpath, so every dash pattern starts afresh at its line's start.
void RuredGeneratorArticle::drawGrid(int gridType) {
    PdfWriter& p = *pdf;
    const ArticleLayout& l = layout_;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y, s = l.cell, G = l.gridWidth;

    lineStyle(p, LineStyle::Border, gridColor, l);
    p.Line(x0, y0, x0 + G, y0);
    p.Line(x0, y0 + l.borderBottom, x0 + G, y0 + l.borderBottom);
    // The sides reach a point past the top and bottom so the thick corners close.
    p.Line(x0, y0 - 1, x0, y0 + l.borderBottom + 1);
    p.Line(x0 + G, y0 - 1, x0 + G, y0 + l.borderBottom + 1);

    lineStyle(p, LineStyle::Cell, gridColor, l);
    for (int r = 0; r < l.gridRows; ++r) {
        const double top = y0 + s * r;
        p.Line(x0, top + s, x0 + G, top + s);
        for (int c = 1; c < l.columns; ++c) p.Line(x0 + s * c, top, x0 + s * c, top + s);
    }

    if (gridType != ArticleGridField && gridType != ArticleGridRice) return;
    lineStyle(p, LineStyle::Cross, gridColor, l);
    for (int r = 0; r < l.gridRows; ++r) {
        const double t = y0 + s * r;
        for (int k = 1; k <= l.columns; ++k) {
            p.Line(x0 + s * (k - 1), t + s / 2, x0 + s * k, t + s / 2);
            p.Line(x0 + s * k - s / 2, t, x0 + s * k - s / 2, t + s);
        }
    }

    if (gridType != ArticleGridRice) return;
    lineStyle(p, LineStyle::Diagonal, gridColor, l);
    for (int r = 0; r < l.gridRows; ++r) {
        const double t = y0 + s * r;
        for (int k = 1; k <= l.columns; ++k) {
            p.Line(x0 + s * (k - 1), t, x0 + s * k, t + s);
            p.Line(x0 + s * (k - 1), t + s, x0 + s * k, t);
        }
    }
}

}  // namespace rariro
