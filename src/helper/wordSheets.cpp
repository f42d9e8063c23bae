// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/wordSheets.h"

#include <algorithm>

#include "helper/utf8.h"
#include "helper/utils.h"

namespace rariro {

namespace {

const std::string kHeader = "**** 参考答案（以下内容不用打印）****";
constexpr double kHeaderSize = 18;
constexpr double kHeaderBaseline = 52;
constexpr double kLineSize = 13;
constexpr double kFirstBaseline = 82;
constexpr double kLinePitch = 18;
// Clear space kept between a line and the next column.
constexpr double kColumnGutter = 8;

const std::vector<std::string> kFonts{"puhuiti", "kaiti", "pinyin"};

// "第2页第5行：" — where the row stands, as the teacher reads it.
std::string rowLabel(int page, int row) {
    return "第" + std::to_string(page + 1) + "页第" + std::to_string(row + 1) + "行" + rowLabelEnd;
}


// Room for a line of column `c`: up to the next column, or for the last
// column up to a right margin as wide as the first column's left margin.
double columnRoom(const AnswerPageLayout& layout, size_t c) {
    const double right = c + 1 < layout.columnX.size() ? layout.columnX[c + 1] - kColumnGutter
                                                       : PdfWriter::PageWidth - layout.columnX.front();
    return right - layout.columnX[c];
}

}  // namespace

std::vector<TermBlock> LayOutWords(const std::vector<Term>& terms, int cellsPerRow, int rowsPerPage, double gap) {
    // The placement itself leaves out the empty pieces.
    return splitTermsByPage(terms, cellsPerRow, rowsPerPage, gap);
}

PagesWithAnswers WordSheetPages(const std::vector<size_t>& termLengths, int cellsPerRow, int rowsPerPage,
                                double gap, const AnswerPageLayout& answers) {
    // One answer line for each row that holds a word (AnswerLines).
    const TermsLayoutSize size = measureTermsByPage(termLengths, cellsPerRow, rowsPerPage, gap);
    return {size.pages, AnswerPageCount(size.filledRows, answers)};
}

WordPinyin PlaceWordPinyin(PdfWriter& pdf, const Term& t, const std::vector<bool>& shown, double pitch,
                           double size, double gap) {
    WordPinyin out;
    out.size = size;
    const size_t n = std::min(t.chars.size(), t.pinyins.size());
    pdf.SetFont("pinyin", size);
    for (size_t i = 0; i < n; ++i) {
        const std::string& py = t.pinyins[i];
        if (i >= shown.size() || !shown[i] || py.empty() || py == " ") continue;
        const bool erhua = py.back() == 'r' && i + 1 < n && t.chars[i + 1] == U'儿' &&
                           (t.pinyins[i + 1].empty() || t.pinyins[i + 1] == " ");
        const double cells = erhua ? 2 : 1;
        out.syllables.push_back({i, static_cast<double>(i) + cells / 2});
        const double w = pdf.GetStringWidth(py);
        const double room = pitch * cells - gap * size;
        if (w > 0 && w > room) out.size = std::min(out.size, size * room / w);
    }
    return out;
}

std::string PinyinAnswerText(const Term& t) {
    // A character without a syllable of its own (the 儿 of 一会儿 yí huìr)
    // adds no blank.
    std::string s;
    for (const std::string& p : t.pinyins) {
        if (p.empty()) continue;
        if (!s.empty()) s += ' ';
        s += p;
    }
    return s;
}

std::string CharactersAnswerText(const Term& t) { return EncodeUtf8(t.chars); }

std::vector<std::string> AnswerLines(const std::vector<TermBlock>& blocks, AnswerText text) {
    std::vector<std::string> lines;
    if (blocks.empty()) return lines;
    std::string current = rowLabel(0, 0);
    bool filled = false;  // the current line has a block (an empty one too)
    int page = 0, row = 0;
    for (const TermBlock& b : blocks) {
        // The page is compared too: with one row a page the row alone would
        // never change.
        if (b.page() != page || b.row() != row) {
            lines.push_back(std::move(current));
            page = b.page();
            row = b.row();
            current = rowLabel(page, row);
            filled = false;
        }
        // Words stand apart by a full-width space, wider than the blank
        // between the syllables of one word.
        if (filled) current += answerWordBreak;
        current += text(b.term);
        filled = true;
    }
    if (filled) lines.push_back(std::move(current));
    return lines;
}

void RuredGeneratorWordSheet::SaveAdv(const std::string& titleText, const std::string& subtitle,
                                      const std::string& text, bool bookBinding, const RGB& grid) {
    NewDocument(*this, kFonts);
    SetSheetCorner(*this, shape_.frame, bookBinding);
    title = filterChars(titleText, shape_.frame.titleMax);
    const std::string sub = filterChars(subtitle, subtitleMaxChars);
    gridColor = grid;

    const std::vector<TermBlock> blocks =
        LayOutWords(parserTerms(text), shape_.cellsPerRow, shape_.rowsPerPage, shape_.gap);
    const int pages = pageCountOf(blocks);
    for (int p = 0; p < pages && pdf->Ok(); ++p) {
        if (pdf->WantsPage(p)) drawAPage(sub, blocks, p, pages);
        else pdf->AddPage();
    }
    drawAnswerPages(*this, AnswerLines(blocks, shape_.answerText), shape_.answers, shape_.frame);
    WriteDocument(*this);
}

void RuredGeneratorWordSheet::drawAPage(const std::string& subtitle, const std::vector<TermBlock>& blocks,
                                        int pageIndex, int pageCount) {
    drawPageFurniture(*this, pageIndex, pageCount, shape_.frame, subtitle, shape_.subtitleWidth);
    const auto [first, last] = BlocksOfPage(blocks, pageIndex);
    for (auto b = first; b != last; ++b) {
        drawBlock(*b);
        ResetPdfStyles(*pdf);
    }
    drawPageGrid();
}

PagesWithAnswers RuredGeneratorWordSheet::Pages(const std::vector<size_t>& termLengths) const {
    return WordSheetPages(termLengths, shape_.cellsPerRow, shape_.rowsPerPage, shape_.gap, shape_.answers);
}

int AnswerPageCount(size_t lines, const AnswerPageLayout& layout) {
    const size_t perPage = static_cast<size_t>(layout.linesPerPage());
    if (perPage == 0) return 0;
    return static_cast<int>((lines + perPage - 1) / perPage);
}

void drawAnswerPages(RuredGenerator& g, const std::vector<std::string>& lines, const AnswerPageLayout& layout,
                     const FrameValues& frame) {
    PdfWriter& pdf = *g.pdf;
    const int pages = AnswerPageCount(lines.size(), layout);
    const size_t perPage = static_cast<size_t>(layout.linesPerPage());
    for (int p = 0; p < pages && pdf.Ok(); ++p) {
        BeginSheetPage(g);
        const double dx = PageShift(g);
        ResetPdfStyles(pdf);
        pdf.SetTextColor(0, 0, 0);
        pdf.SetFont("kaiti", kHeaderSize);
        pdf.Text((PdfWriter::PageWidth - pdf.GetStringWidth(kHeader)) / 2 + dx, kHeaderBaseline, kHeader);

        const size_t perColumn = static_cast<size_t>(answerLinesPerColumn);
        for (size_t k = 0; k < perPage; ++k) {
            const size_t i = static_cast<size_t>(p) * perPage + k;
            if (i >= lines.size()) break;
            const size_t column = k / perColumn;
            SetFontToFit(pdf, "puhuiti", kLineSize, lines[i], columnRoom(layout, column));
            pdf.Text(layout.columnX[column] + dx, kFirstBaseline + kLinePitch * static_cast<double>(k % perColumn), lines[i]);
        }
        // Numbered on their own, where the practice pages have theirs.
        pdf.SetTextColor(pageNumberColor);
        pdf.SetFont("puhuiti", 10);
        pdf.Text(layout.columnX.front() + dx, g.sheetCorner.Y + frame.H,
                 answerPageLabel + std::to_string(p + 1) + " / " + std::to_string(pages));
    }
}

}  // namespace rariro
