// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/phoneticRured.h"

#include <algorithm>

namespace rariro {

namespace {

// ---- constants of the pinyin sheets ----
// The name line goes beside the subtitle; when the subtitle leaves no room,
// here, above the grid (y0 = 82).
constexpr double kNameBaseline = 71;
// Both staves are 27 points tall (3.2 mm a space, which a pupil of seven
// writes in); the touching squares thus take ten rows a page, not eleven.
const PhoneticLayout kTemp1Layout{
    {{50, 82}, {37, 82}, 28, 522, 522, 740, titleBaseline, kNameBaseline}, 9, 10, 58, 8, 69, 27, 18, 17.5, 58, false, false};
const PhoneticLayout kTemp2Layout{
    {{60, 82}, {43, 82}, 28, 504, 504, 740, titleBaseline, kNameBaseline}, 12, 10, 42, 0, 69, 27, 16, 17.5, 58, true, true};

constexpr double kGap = 1;
constexpr double kSquare = 42;
constexpr double kCharSize = 29;
// Neighbouring syllables stay clearly apart: at least a third of the font
// size between them.
constexpr double kPinyinSpace = 0.35;
const AnswerPageLayout kAnswerLayout{{43}};

enum class LineStyle { Frame, Guide };

void lineStyle(PdfWriter& pdf, LineStyle s, const RGB& grid) {
    pdf.SetDrawColor(grid);
    if (s == LineStyle::Frame) {
        pdf.SetLineWidth(1);
        pdf.SetAlpha(1);
        pdf.SetDashPattern({}, 0);
    } else {
        pdf.SetLineWidth(0.5);
        pdf.SetAlpha(0.5);
        pdf.SetDashPattern({2.8, 2.8}, 0);
    }
}


}  // namespace

RuredGeneratorPhoneticSheet::RuredGeneratorPhoneticSheet(const PhoneticLayout& layout)
    : RuredGeneratorWordSheet({layout.frame, layout.cellsPerRow, layout.rowsPerPage, kGap, layout.frame.W,
                               kAnswerLayout, PinyinAnswerText}),
      layout_(layout) {}

RuredGeneratorPhoneticTemp1::RuredGeneratorPhoneticTemp1() : RuredGeneratorPhoneticSheet(kTemp1Layout) {}
RuredGeneratorPhoneticTemp2::RuredGeneratorPhoneticTemp2() : RuredGeneratorPhoneticSheet(kTemp2Layout) {}

void RuredGeneratorPhoneticSheet::Save(const std::string& titleText, const std::string& subtitle,
                                       const std::string& text) {
    SaveAdv(titleText, subtitle, text, layout_.saveBookBinding, gridColorBlue);
}

// Flagged characters get their pinyin on the staff; every character is
// printed in its square.
void RuredGeneratorPhoneticSheet::drawBlock(const TermBlock& block) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X;
    const double top = leftUpCorner.Y + layout_.rowPitch * block.row();
    const double P = layout_.columnPitch;
    auto centre = [&](size_t i) { return x0 + P * (block.column() + static_cast<double>(i)) + P / 2; };
    const Term& t = block.term;
    const size_t row = static_cast<size_t>(std::max(0, block.row()));
    if (filled_.size() <= row) filled_.resize(row + 1);
    for (size_t i = 0; i < t.chars.size(); ++i) {
        const size_t column = static_cast<size_t>(std::max(0.0, block.column())) + i;
        if (filled_[row].size() <= column) filled_[row].resize(column + 1, false);
        filled_[row][column] = true;
    }

    p.SetTextColor(modelTextColor);
    p.SetAlpha(1);
    // The model syllables of flagged characters, each set smaller when it
    // would run into its neighbour's; an erhua syllable spans its 儿.
    const WordPinyin py = PlaceWordPinyin(p, t, t.printFlag, P, layout_.pinyinSize, kPinyinSpace);
    const double left = x0 + P * block.column();
    for (const WordPinyin::Syllable& s : py.syllables) {
        const double cells = 2 * (s.centre - static_cast<double>(s.index));
        const double room = P * cells - kPinyinSpace * layout_.pinyinSize;
        const double w = SetFontToFit(p, "pinyin", layout_.pinyinSize, t.pinyins[s.index], room);
        p.Text(left + P * s.centre - w / 2, top + layout_.pinyinBaseline, t.pinyins[s.index]);
    }
    p.SetFont("kaiti", kCharSize);
    for (size_t i = 0; i < t.chars.size(); ++i) {
        const std::string c = EncodeUtf8(t.chars[i]);
        p.Text(centre(i) - p.GetStringWidth(c) / 2, top + layout_.charBaseline, c);
    }
}

// The whole grid, every row, filled or not: all frame lines, then all
// guide lines (every line has the grid colour, so only the styles' order
// shows).
void RuredGeneratorPhoneticSheet::drawPageGrid() {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    const double W = layout_.frame.W, P = layout_.columnPitch, R = layout_.rowPitch, S = layout_.staffHeight;
    const int rows = layout_.rowsPerPage, cols = layout_.cellsPerRow;
    const double height = R * rows;
    auto rowTop = [&](int t) { return y0 + R * t; };
    auto squareLeft = [&](int k) { return x0 + P * k + layout_.squareInset; };

    lineStyle(p, LineStyle::Frame, gridColor);
    p.Line(x0, y0, x0 + W, y0);
    p.Line(x0, y0 - 0.5, x0, y0 + height + 0.5);
    p.Line(x0 + W, y0 - 0.5, x0 + W, y0 + height + 0.5);
    for (int t = 0; t < rows; ++t) p.Line(x0, rowTop(t) + S, x0 + W, rowTop(t) + S);
    for (int t = 0; t < rows; ++t) p.Line(x0, rowTop(t) + R, x0 + W, rowTop(t) + R);
    if (layout_.touchingSquares) {
        // The outer sides are the grid's edges; only the separators remain.
        for (int t = 0; t < rows; ++t)
            for (int k = 1; k < cols; ++k) p.Line(x0 + P * k, rowTop(t) + S, x0 + P * k, rowTop(t) + R);
    } else {
        for (int t = 0; t < rows; ++t)
            for (int k = 0; k < cols; ++k) p.Line(squareLeft(k), rowTop(t) + S, squareLeft(k), rowTop(t) + R);
        for (int t = 0; t < rows; ++t)
            for (int k = 0; k < cols; ++k)
                p.Line(squareLeft(k) + kSquare, rowTop(t) + S, squareLeft(k) + kSquare, rowTop(t) + R);
    }

    lineStyle(p, LineStyle::Guide, gridColor);
    // A row's staff over the runs of its columns that hold characters; a
    // row without any keeps it whole.
    auto staffRuns = [&](int t) {
        std::vector<std::pair<double, double>> runs;
        const std::vector<bool> none;
        const std::vector<bool>& f = static_cast<size_t>(t) < filled_.size() ? filled_[static_cast<size_t>(t)] : none;
        if (std::find(f.begin(), f.end(), true) == f.end()) return std::vector<std::pair<double, double>>{{x0, x0 + W}};
        for (int k = 0; k < cols; ++k) {
            if (static_cast<size_t>(k) >= f.size() || !f[static_cast<size_t>(k)]) continue;
            const double from = x0 + P * k, to = x0 + P * (k + 1);
            if (!runs.empty() && runs.back().second == from) runs.back().second = to;
            else runs.emplace_back(from, to);
        }
        return runs;
    };
    for (int t = 0; t < rows; ++t)
        for (const auto& [from, to] : staffRuns(t)) p.Line(from, rowTop(t) + S / 3, to, rowTop(t) + S / 3);
    for (int t = 0; t < rows; ++t)
        for (const auto& [from, to] : staffRuns(t)) p.Line(from, rowTop(t) + 2 * S / 3, to, rowTop(t) + 2 * S / 3);
    filled_.clear();
    for (int t = 0; t < rows; ++t) {
        const double middle = rowTop(t) + S + kSquare / 2;
        for (int k = 0; k < cols; ++k) p.Line(squareLeft(k), middle, squareLeft(k) + kSquare, middle);
    }
    for (int t = 0; t < rows; ++t) {
        for (int k = 0; k < cols; ++k) {
            const double x = squareLeft(k) + kSquare / 2;
            p.Line(x, rowTop(t) + S, x, rowTop(t) + R);
        }
    }
    ResetPdfStyles(p);
}

}  // namespace rariro
