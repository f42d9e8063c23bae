// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/enPracticeRured.h"

#include <algorithm>

#include "helper/accentMarks.h"
#include "helper/fontCoverage.h"
#include "helper/textCut.h"

namespace rariro {

namespace {

// ---- constants of the English sheets ----
constexpr double kMm = 72 / 25.4;

// The handwriting face is a school print: x-height 0.416 em, ascenders and
// capitals 0.772 em, descenders 0.356 em. At 22 pt the ascenders and
// capitals reach the top line (17 pt above the base line), and the small
// letters (9.2 pt) and the descenders (7.8 pt) fill the middle and lower
// spaces (8.5 pt each) within a tenth either way, as pupils are taught.
constexpr double kHandwritingSize = 22;

// The name line between the title and the first stave (y0 = 52), or the
// first ruling's dashed guide (y0 - 8.5 = 61.5).
const EnPracticeLayout kTemp1Layout{{{60, 52}, {43, 52}, 48, 504, 504, 770, titleBaseline, 47.5},
                                    {"puhuiti", "kaiti", "handwriting"},
                                    "handwriting", kHandwritingSize, 480, "  ", EnRuling::Staves, 17, 45.5, 8, 17};
const EnPracticeLayout kTemp2Layout{{{60, 70}, {43, 70}, 48, 504, 504, 750, titleBaseline, 50},
                                    {"puhuiti", "kaiti", "hengshuiti"},
                                    "hengshuiti", 18, 488, "   ", EnRuling::Lines, 27, 10 * kMm, 2, 0};

constexpr double kTextOpacity = 0.9;
// The handwriting faces lean right by about a sixth of a letter's height;
// accents drawn over their letters lean with them.
constexpr double kHandSlant = 0.17;
// Characters the handwriting fonts lack (Chinese, say) are written in this
// registered font rather than as missing-glyph boxes.
const std::string kFallbackFont = "kaiti";
// Right-aligned and centred lines are placed on this span from x0.
constexpr double kAlignSpan = 500;

// Four-line staves: lines at 0, 8.5, 17 (the base line) and 25.5 below
// the stave top, the thin ones at opacity 0.8. The base line, which the
// letters sit on, is the darkest and heaviest line of the stave, a deep red
// at full opacity: in a black-and-white print it still stands out by
// contrast (a light red would turn into the palest grey there).
constexpr double kStaveOpacity = 0.8;
constexpr double kStaveLineWidth = 0.5;
constexpr double kBaseLineWidth = 1;
constexpr double kStaveSpace = 8.5;
constexpr RGB kBaseLineColor{110, 16, 16};
constexpr double kStaveLength = 504;
constexpr double kStaveInset = 1;  // inner two lines are a point shorter at each end
constexpr double kStaveEndRoom = 4;  // kept free before the end of a stave or ruling

// Ruled lines: solid blue, with a dashed black guide 3 mm above each.
constexpr RGB kRuleColor{27, 95, 150};
constexpr double kRuleWidth = 1;
constexpr double kGuideWidth = 0.5;
constexpr double kGuideOpacity = 0.6;
constexpr double kGuideDash = 2.71;
constexpr double kGuideAbove = 3 * kMm;

}  // namespace

RuredGeneratorEnPracticeTemp1::RuredGeneratorEnPracticeTemp1() : RuredGeneratorEnPractice(kTemp1Layout) {}
RuredGeneratorEnPracticeTemp2::RuredGeneratorEnPracticeTemp2() : RuredGeneratorEnPractice(kTemp2Layout) {}

void RuredGeneratorEnPracticeTemp1::Save(const std::string& titleText, const std::string& text) {
    SaveAdv(titleText, text, false, defaultStrokeColor, 1);
}

int RuredGeneratorEnPractice::BlankLines(int blankLines) const {
    return std::clamp(blankLines, 0, layout_.rulings - 1);
}

int RuredGeneratorEnPractice::TextLinesPerPage(int blankLines) const {
    return layout_.rulings / (BlankLines(blankLines) + 1);
}

int RuredGeneratorEnPractice::PageCount(size_t lines, int blankLines) const {
    const size_t perPage = static_cast<size_t>(TextLinesPerPage(blankLines));
    return std::max(1, static_cast<int>((lines + perPage - 1) / perPage));
}

std::vector<RuredGeneratorEnPractice::Run> RuredGeneratorEnPractice::runs(const std::string& s) const {
    std::vector<Run> out;
    for (char32_t c : DecodeUtf8Lenient(s)) {
        // An accented letter the face lacks: its own base letter with the
        // accent drawn, rather than a letter of another face.
        AccentedLetter a;
        if (!isUnicodeSpace(c) && !FontCovers(layout_.textFont, c) && SplitAccentedLetter(c, &a) &&
            FontCovers(layout_.textFont, a.base)) {
            out.push_back({EncodeUtf8(a.base), layout_.textFont, a.mark});
            continue;
        }
        std::string face = isUnicodeSpace(c) || FontCovers(layout_.textFont, c) ? layout_.textFont
                                                                                : FaceFor(kFallbackFont, c);
        if (out.empty() || out.back().face != face || out.back().accent != 0) out.push_back({{}, std::move(face)});
        AppendUtf8(out.back().text, c);
    }
    return out;
}

double RuredGeneratorEnPractice::measure(PdfWriter& p, const std::string& s) const {
    double w = 0;
    for (const Run& r : runs(s)) {
        if (r.face.empty()) {
            w += layout_.fontSize * static_cast<double>(DecodeUtf8Lenient(r.text).size());
            continue;
        }
        UseFace(p, r.face, layout_.fontSize);
        w += p.GetStringWidth(r.text);
    }
    return w;
}

std::vector<std::string> RuredGeneratorEnPractice::cut(const std::string& text, PdfWriter& p) const {
    const auto width = [this, &p](const std::string& s) { return measure(p, s); };
    // A wrapped line may pass the wrap width by a "W", but it ends inside
    // its stave, a little short of the stave's end.
    const double limit = kStaveLength - layout_.textStart - kStaveEndRoom;
    return CutEnstrToLines(AsciiPunctuation(filterChars(text, 0)), layout_.prefix, width, layout_.wrapWidth, limit);
}

std::vector<std::string> RuredGeneratorEnPractice::Lines(const std::string& text) const {
    PdfWriter scratch;
    scratch.AddUTF8FontFromBytes(layout_.textFont, GetFontBytes(layout_.textFont));
    scratch.AddUTF8FontFromBytes(kFallbackFont, GetFontBytes(kFallbackFont));
    std::vector<std::string> lines = cut(text, scratch);
    if (!scratch.Ok()) throw SheetError(scratch.Error());
    return lines;
}

void RuredGeneratorEnPractice::SaveAdv(const std::string& titleText, const std::string& text, bool bookBinding,
                                       const RGB& stroke, int blankLines) {
    NewDocument(*this, layout_.fonts);
    SetSheetCorner(*this, layout_.frame, bookBinding);
    title = filterChars(titleText, layout_.frame.titleMax);
    strokeColor = stroke;
    const int blank = BlankLines(blankLines);
    const std::vector<std::string> lines = cut(text, *pdf);
    const int pages = PageCount(lines.size(), blank);
    for (int p = 0; p < pages && pdf->Ok(); ++p) {
        if (pdf->WantsPage(p)) drawAPage(lines, p, pages, blank);
        else pdf->AddPage();
    }
    WriteDocument(*this);
}

void RuredGeneratorEnPractice::drawAPage(const std::vector<std::string>& lines, int pageIndex, int pageCount,
                                         int blankLines) {
    drawPageFurniture(*this, pageIndex, pageCount, layout_.frame);
    drawText(lines, pageIndex, BlankLines(blankLines));
    drawRulings();
    ResetPdfStyles(*pdf);
}

void RuredGeneratorEnPractice::drawText(const std::vector<std::string>& lines, int pageIndex, int blankLines) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    const size_t perPage = static_cast<size_t>(TextLinesPerPage(blankLines));
    const size_t first = static_cast<size_t>(pageIndex) * perPage;
    const size_t last = std::min(lines.size(), first + perPage);
    for (size_t i = first; i < last; ++i) {
        p.SetTextColor(strokeColor);
        p.SetAlpha(kTextOpacity);
        // The measured rest keeps the blank before the mark.
        const AlignedLine line = SplitAlignMark(lines[i]);
        double x = x0 + layout_.textStart;
        if (line.align == LineAlign::Right)
            x = x0 + kAlignSpan - measure(p, line.text);
        else if (line.align == LineAlign::Centre)
            x = x0 + (kAlignSpan - measure(p, line.text)) / 2;
        const double baseline =
            y0 + layout_.firstBaseline + layout_.pitch * static_cast<double>(i - first) * (blankLines + 1);
        for (const Run& r : runs(line.text)) {
            if (r.face.empty()) {  // no face draws it: its place stays blank
                x += layout_.fontSize * static_cast<double>(DecodeUtf8Lenient(r.text).size());
                continue;
            }
            UseFace(p, r.face, layout_.fontSize);
            const double w = p.GetStringWidth(r.text);
            if (r.accent != 0) {
                drawAccented(r, x, baseline, w);
            } else {
                p.Text(x, baseline, r.text);
            }
            x += w;
        }
        ResetPdfStyles(p);
    }
}

// A base letter of the face with its accent drawn over it; an "i" or "j"
// loses its own dot under the accent (its stem drawn instead of the glyph).
void RuredGeneratorEnPractice::drawAccented(const Run& r, double x, double baseline, double width) {
    PdfWriter& p = *pdf;
    const double size = layout_.fontSize, cx = x + width / 2;
    p.SetFillColor(strokeColor);
    if (r.text == "i") {
        // The letter itself in the paper's white, drawn before the rulings
        // and the stem: the page still reads "i" when copied.
        p.SetTextColor(255, 255, 255);
        p.Text(x, baseline, r.text);
        p.SetTextColor(strokeColor);
        // The stem up to the x-height, as wide as an accent's stroke,
        // leaning with the face.
        const double half = 0.035 * size, height = 0.416 * size, top = baseline - height;
        const double lean = kHandSlant * height;
        p.MoveTo(cx - half, baseline);
        p.LineTo(cx + half, baseline);
        p.LineTo(cx + half + lean, top);
        p.LineTo(cx - half + lean, top);
        p.ClosePath();
        p.FillPath();
    } else {
        p.Text(x, baseline, r.text);
    }
    const bool capital = r.text[0] >= 'A' && r.text[0] <= 'Z';
    DrawAccent(p, r.accent, cx, baseline, size, capital, kHandSlant);
}

// The rulings lie over the text, drawn style by style; lines of different
// styles never touch, so the order among them does not show.
void RuredGeneratorEnPractice::drawRulings() {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y, L = kStaveLength;
    if (layout_.ruling == EnRuling::Staves) {
        p.SetAlpha(kStaveOpacity);
        p.SetDashPattern({}, 0);
        p.SetLineWidth(kStaveLineWidth);
        p.SetDrawColor(modelTextColor);
        for (int a = 0; a < layout_.rulings; ++a) {
            const double D = y0 + layout_.pitch * a;
            p.Line(x0, D, x0 + L, D);
            p.Line(x0 + kStaveInset, D + kStaveSpace, x0 + L - kStaveInset, D + kStaveSpace);
            p.Line(x0, D + 3 * kStaveSpace, x0 + L, D + 3 * kStaveSpace);
        }
        // The third line, which the letters sit on.
        p.SetAlpha(1);
        p.SetLineWidth(kBaseLineWidth);
        p.SetDrawColor(kBaseLineColor);
        for (int a = 0; a < layout_.rulings; ++a) {
            const double D = y0 + layout_.pitch * a;
            p.Line(x0 + kStaveInset, D + 2 * kStaveSpace, x0 + L - kStaveInset, D + 2 * kStaveSpace);
        }
        return;
    }
    p.SetAlpha(1);
    p.SetDashPattern({}, 0);
    p.SetLineWidth(kRuleWidth);
    p.SetDrawColor(kRuleColor);
    for (int b = 0; b < layout_.rulings; ++b) p.Line(x0, y0 + layout_.pitch * b, x0 + L, y0 + layout_.pitch * b);
    p.SetLineWidth(kGuideWidth);
    p.SetDrawColor(modelTextColor);
    p.SetAlpha(kGuideOpacity);
    p.SetDashPattern({kGuideDash, kGuideDash}, 0);
    for (int b = 0; b < layout_.rulings; ++b) {
        const double y = y0 + layout_.pitch * b - kGuideAbove;
        p.Line(x0, y, x0 + L, y);
    }
}

}  // namespace rariro
