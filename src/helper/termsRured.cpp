// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/termsRured.h"

#include <algorithm>

namespace rariro {

namespace {

// ---- constants of the word sheets ----
// The name line goes beside the subtitle; when the subtitle leaves no room,
// here, above the first row's pinyin.
constexpr double kNameBaseline = 71;
// The small squares are the 1 cm the form says.
constexpr double kCentimetre = 10 * 72 / 25.4;
// Temp1's page number (y0 + 752) stays out of the printer's margin; the
// answer columns of the small squares begin 36 points in, so that a
// mirrored back page (18 points to the left) keeps them out of it.
const TermsLayout kTemp1Layout{
    {{60, 70}, {43, 70}, 28, 510, 504, 752, titleBaseline, kNameBaseline}, 12, 10, 42, 73, 13, 25, 29, 62, 2.8, 504, {{43, 298}}};
const TermsLayout kTemp1MiniLayout{
    {{60, 60}, {42, 60}, 28, 510, 510, 760, titleBaseline, kNameBaseline}, 17, 14, kCentimetre, 52, 10, 26, 20, 53, 2.71, 510, {{36, 298}}};

constexpr double kGap = 0.5;
constexpr double kSquareTop = 31;  // below the row top
// Neighbouring syllables stay clearly apart: at least a third of the font
// size between them.
constexpr double kPinyinSpace = 0.35;

void frameStyle(PdfWriter& pdf, const RGB& grid) {
    pdf.SetDrawColor(grid);
    pdf.SetLineWidth(1);
    pdf.SetAlpha(1);
    pdf.SetDashPattern({}, 0);
}

void guideStyle(PdfWriter& pdf, const RGB& grid, double dash) {
    pdf.SetDrawColor(grid);
    pdf.SetLineWidth(0.5);
    pdf.SetAlpha(0.5);
    pdf.SetDashPattern({dash, dash}, 0);
}


}  // namespace

RuredGeneratorTermsSheet::RuredGeneratorTermsSheet(const TermsLayout& layout)
    : RuredGeneratorWordSheet({layout.frame, layout.cellsPerRow, layout.rowsPerPage, kGap, layout.subtitleWidth,
                               layout.answers, CharactersAnswerText}),
      layout_(layout) {}

RuredGeneratorTermsTemp1::RuredGeneratorTermsTemp1() : RuredGeneratorTermsSheet(kTemp1Layout) {}
RuredGeneratorTermsTemp1Mini::RuredGeneratorTermsTemp1Mini() : RuredGeneratorTermsSheet(kTemp1MiniLayout) {}

void RuredGeneratorTermsSheet::Save(const std::string& titleText, const std::string& subtitle,
                                    const std::string& text) {
    SaveAdv(titleText, subtitle, text, false, gridColorBlue);
}

void RuredGeneratorTermsSheet::drawBlock(const TermBlock& block) {
    drawBlockText(block);
    // The box goes over its own word's text.
    drawBox(block);
}

// Every character's pinyin above its square; flagged characters printed in
// their squares, the others left for the pupil.
void RuredGeneratorTermsSheet::drawBlockText(const TermBlock& block) {
    PdfWriter& p = *pdf;
    const double C = layout_.cell;
    const double top = leftUpCorner.Y + layout_.rowPitch * block.row();
    auto centre = [&](size_t i) { return leftUpCorner.X + C * (block.column() + static_cast<double>(i)) + C / 2; };
    const Term& t = block.term;

    p.SetTextColor(modelTextColor);
    p.SetAlpha(1);
    // A long syllable sets its whole word smaller rather than run into its
    // neighbour's.
    const WordPinyin py = PlaceWordPinyin(p, t, std::vector<bool>(t.chars.size(), true), C, layout_.pinyinSize,
                                          kPinyinSpace);
    p.SetFont("pinyin", py.size);
    const double left = leftUpCorner.X + C * block.column();
    for (const WordPinyin::Syllable& s : py.syllables) {
        const double w = p.GetStringWidth(t.pinyins[s.index]);
        p.Text(left + C * s.centre - w / 2, top + layout_.pinyinBaseline, t.pinyins[s.index]);
    }
    p.SetFont("kaiti", layout_.charSize);
    for (size_t i = 0; i < t.chars.size(); ++i) {
        if (!t.printFlag[i]) continue;
        const std::string c = EncodeUtf8(t.chars[i]);
        p.Text(centre(i) - p.GetStringWidth(c) / 2, top + layout_.charBaseline, c);
    }
}

// One square per character: the outline in frame lines, the dashed centre
// lines as guide lines, cell by cell from the left.
void RuredGeneratorTermsSheet::drawBox(const TermBlock& block) {
    const size_t n = block.term.chars.size();
    // A word without characters (an empty piece of the text) has no box.
    if (n == 0) return;
    PdfWriter& p = *pdf;
    const double C = layout_.cell;
    const double left = leftUpCorner.X + C * block.column();
    const double right = left + C * static_cast<double>(n);
    const double top = leftUpCorner.Y + layout_.rowPitch * block.row() + kSquareTop;
    const double bottom = top + C;

    frameStyle(p, gridColor);
    p.Line(left, top, left, bottom);
    p.Line(left - 0.5, top, right + 0.5, top);
    p.Line(left - 0.5, bottom, right + 0.5, bottom);
    for (size_t I = 1; I <= n; ++I) {
        const double x = left + C * static_cast<double>(I);
        frameStyle(p, gridColor);
        p.Line(x, top, x, bottom);
        guideStyle(p, gridColor, layout_.guideDash);
        p.Line(x - C, top + C / 2, x, top + C / 2);
        p.Line(x - C / 2, top, x - C / 2, bottom);
    }
}

}  // namespace rariro
