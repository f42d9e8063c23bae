// SPDX-License-Identifier: GPL-3.0-or-later
// English practice sheets: typed words and sentences wrapped by measured
// width and traced on handwriting rulings, with empty rulings between the
// text lines for copying. Temp1 writes in "handwriting" on four-line staves
// (手写体, 4线3格); Temp2 in "hengshuiti" on single lines 1 cm apart with a
// dashed guide 3 mm above each (衡水体, 一线格).
#pragma once

#include <string>
#include <vector>

#include "helper/utils.h"

namespace rariro {

enum class EnRuling { Staves, Lines };

// What distinguishes the two English templates.
struct EnPracticeLayout {
    FrameValues frame;
    std::vector<std::string> fonts;
    std::string textFont;
    double fontSize;
    double wrapWidth;    // X
    std::string prefix;  // indent of a paragraph's first line
    EnRuling ruling;
    int rulings;          // staves or lines a page
    double pitch;         // distance of rulings
    double textStart;     // x0 + this
    double firstBaseline; // y0 + this: baseline of the first text line
};

// The English templates share everything but their layout.
class RuredGeneratorEnPractice : public RuredGenerator {
public:
    explicit RuredGeneratorEnPractice(const EnPracticeLayout& layout) : layout_(layout) {}
    // Writes the sheet (title up to 48 characters; blankLines empty rulings
    // after each text line, clamped to 0..rulings-1) to OutputFileName.
    // Throws SheetError (font or write failure).
    void SaveAdv(const std::string& title, const std::string& text, bool bookBinding, const RGB& stroke,
                 int blankLines);
    // Draws page `pageIndex` of the sheet whose lines are `lines`: furniture,
    // text, rulings. Writer errors are kept by the writer for the save.
    void drawAPage(const std::vector<std::string>& lines, int pageIndex, int pageCount, int blankLines);

    const EnPracticeLayout& layout() const { return layout_; }
    // The lines a text gives in this template's font, measured in a scratch
    // document. Typographic and full-width punctuation become ASCII marks;
    // characters the font lacks are measured (and drawn) in "kaiti".
    // Throws SheetError when a font cannot be loaded.
    std::vector<std::string> Lines(const std::string& text) const;
    // Blank rulings as drawn: clamped to 0..rulings-1, so a page holds a line.
    int BlankLines(int blankLines) const;
    // Text lines a page: rulings / (blank rulings + 1).
    int TextLinesPerPage(int blankLines) const;
    // Pages for `lines` text lines, at least 1.
    int PageCount(size_t lines, int blankLines) const;

private:
    // A stretch of a line in one font: the text font, or for characters it
    // lacks kaiti or the fallback face; an empty face marks characters no
    // face draws (they keep a blank of one em).
    struct Run {
        std::string text;
        std::string face;
        char32_t accent = 0;  // drawn over `text`, a single base letter the face lacks the accent of
    };
    std::vector<Run> runs(const std::string& s) const;
    void drawAccented(const Run& r, double x, double baseline, double width);
    double measure(PdfWriter& pdf, const std::string& s) const;
    std::vector<std::string> cut(const std::string& text, PdfWriter& pdf) const;
    void drawText(const std::vector<std::string>& lines, int pageIndex, int blankLines);
    void drawRulings();
    const EnPracticeLayout& layout_;
};

// "手写体(4线3格)": 17 staves a page.
class RuredGeneratorEnPracticeTemp1 : public RuredGeneratorEnPractice {
public:
    RuredGeneratorEnPracticeTemp1();
    // SaveAdv with book binding off, the default stroke colour, 1 blank
    // ruling. Throws SheetError as SaveAdv does.
    void Save(const std::string& title, const std::string& text);
};

// "衡水体(一线格)": 27 lines a page.
class RuredGeneratorEnPracticeTemp2 : public RuredGeneratorEnPractice {
public:
    RuredGeneratorEnPracticeTemp2();
};

}  // namespace rariro
