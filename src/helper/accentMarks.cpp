// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/accentMarks.h"

#include <QString>

#include <cmath>

namespace rariro {

namespace {

// Heights in ems above the base line where an accent sits: over the
// x-height (0.42 em in the school faces) or over a capital (0.77 em).
constexpr double kSmallLow = 0.50, kSmallHigh = 0.66;
constexpr double kCapitalLow = 0.82, kCapitalHigh = 0.96;
constexpr double kStroke = 0.07;  // the width of an accent's stroke
constexpr double kDot = 0.05;     // the radius of a diaeresis dot

void polygon(PdfWriter& pdf, const double (*pts)[2], int n) {
    pdf.MoveTo(pts[0][0], pts[0][1]);
    for (int i = 1; i < n; ++i) pdf.LineTo(pts[i][0], pts[i][1]);
    pdf.ClosePath();
    pdf.FillPath();
}

// A stroke of width kStroke from (x1, y1) to (x2, y2), in points.
void bar(PdfWriter& pdf, double x1, double y1, double x2, double y2, double size) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len <= 0) return;
    const double nx = -(y2 - y1) / len * kStroke * size / 2, ny = (x2 - x1) / len * kStroke * size / 2;
    const double pts[4][2] = {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
    polygon(pdf, pts, 4);
}

void dot(PdfWriter& pdf, double cx, double cy, double r) {
    double pts[12][2];
    for (int i = 0; i < 12; ++i) {
        const double a = M_PI * 2 * i / 12;
        pts[i][0] = cx + r * std::cos(a);
        pts[i][1] = cy + r * std::sin(a);
    }
    polygon(pdf, pts, 12);
}

}  // namespace

bool SplitAccentedLetter(char32_t c, AccentedLetter* out) {
    if (c < 0xC0 || c > 0x24F) return false;
    const QString nfd = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    if (nfd.size() != 2) return false;
    const char32_t base = nfd.at(0).unicode(), mark = nfd.at(1).unicode();
    const bool letter = (base >= U'a' && base <= U'z') || (base >= U'A' && base <= U'Z');
    if (!letter || !(mark == 0x300 || mark == 0x301 || mark == 0x302 || mark == 0x308)) return false;
    if (out) *out = {base, mark};
    return true;
}

void DrawAccent(PdfWriter& pdf, char32_t mark, double cx, double baseline, double size, bool capital,
                double slant) {
    const double low = baseline - (capital ? kCapitalLow : kSmallLow) * size;
    const double high = baseline - (capital ? kCapitalHigh : kSmallHigh) * size;
    cx += slant * (baseline - (low + high) / 2);
    const double half = 0.08 * size;
    switch (mark) {
        case 0x301: bar(pdf, cx - half / 2, low, cx + half, high, size); break;  // acute
        case 0x300: bar(pdf, cx + half / 2, low, cx - half, high, size); break;  // grave
        case 0x302:                                                               // circumflex
            bar(pdf, cx - half * 1.3, low, cx, high, size);
            bar(pdf, cx, high, cx + half * 1.3, low, size);
            break;
        case 0x308: {  // diaeresis
            const double y = (low + high) / 2;
            dot(pdf, cx - 0.11 * size, y, kDot * size);
            dot(pdf, cx + 0.11 * size, y, kDot * size);
            break;
        }
        default: break;
    }
}

}  // namespace rariro
