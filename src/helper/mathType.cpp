// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/mathType.h"

#include <vector>

#include "helper/utf8.h"

namespace rariro {

namespace {

// A thin space: a sixth of the size.
constexpr double kThinSpace = 1.0 / 6;

// The plus of the "numbers" face (TakaoPGothic), in thousandths of the
// size: advance 555, bar from 38 to 518 across and 335 to 403 above the
// baseline. The minus is drawn as that bar alone.
constexpr double kPlusAdvance = 0.555;
constexpr double kBarLeft = 0.038, kBarRight = 0.518;
constexpr double kBarBottom = 0.335, kBarTop = 0.403;

bool isOperator(char32_t c) { return c == U'+' || c == U'-' || c == U'×' || c == U'÷' || c == U'='; }

// The formula in pieces: runs of digits and brackets, and single operators.
struct Piece {
    std::string text;
    bool op;
    bool first;  // nothing before it
    bool last;   // nothing follows it
};

std::vector<Piece> pieces(const std::string& formula) {
    std::vector<Piece> out;
    for (char32_t c : DecodeUtf8Lenient(formula)) {
        const bool op = isOperator(c);
        if (op || out.empty() || out.back().op) out.push_back({std::string(), op, out.empty(), false});
        AppendUtf8(out.back().text, c);
    }
    if (!out.empty()) out.back().last = true;
    return out;
}

// Width of a piece with its spaces; selects the face at `size`.
double pieceWidth(PdfWriter& pdf, const Piece& p, double size) {
    if (!p.op) return pdf.GetStringWidth(p.text);
    const double thin = kThinSpace * size;
    // The "=" ending a problem is followed by the pupil's answer, not a
    // space; a line of working that begins with "=" starts flush.
    const double before = p.first ? 0 : thin;
    const double after = p.last ? 0 : thin;
    const double glyph = p.text == "-" ? kPlusAdvance * size : pdf.GetStringWidth(p.text);
    return before + glyph + after;
}

}  // namespace

double FormulaWidth(PdfWriter& pdf, const std::string& formula, double size) {
    pdf.SetFont(formulaFont, size);
    double w = 0;
    for (const Piece& p : pieces(formula)) w += pieceWidth(pdf, p, size);
    return w;
}

double DrawFormula(PdfWriter& pdf, double x, double baseline, const std::string& formula, double size,
                   const RGB& colour) {
    pdf.SetFont(formulaFont, size);
    pdf.SetTextColor(colour);
    pdf.SetFillColor(colour);
    const double start = x;
    for (const Piece& p : pieces(formula)) {
        const double w = pieceWidth(pdf, p, size);
        if (!p.op) {
            pdf.Text(x, baseline, p.text);
        } else if (p.text == "-") {
            const double left = x + (p.first ? 0 : kThinSpace * size);
            // The face's hyphen in the paper's white under the bar: a
            // copied or searched page still reads "-". (Cairo leaves out
            // what is drawn fully transparent, so it cannot be unseen.)
            pdf.SetTextColor(255, 255, 255);
            pdf.Text(left + (kBarLeft + kBarRight) / 2 * size - pdf.GetStringWidth("-") / 2, baseline, "-");
            pdf.SetTextColor(colour);
            pdf.MoveTo(left + kBarLeft * size, baseline - kBarTop * size);
            pdf.LineTo(left + kBarRight * size, baseline - kBarTop * size);
            pdf.LineTo(left + kBarRight * size, baseline - kBarBottom * size);
            pdf.LineTo(left + kBarLeft * size, baseline - kBarBottom * size);
            pdf.ClosePath();
            pdf.FillPath();
        } else {
            pdf.Text(x + (p.first ? 0 : kThinSpace * size), baseline, p.text);
        }
        x += w;
    }
    return x - start;
}

double FormulaSizeToFit(PdfWriter& pdf, const std::string& formula, double size, double room) {
    const double w = FormulaWidth(pdf, formula, size);
    if (room <= 0 || w <= room || w <= 0) return size;
    // Widths scale with the size.
    return size * room / w;
}

}  // namespace rariro
