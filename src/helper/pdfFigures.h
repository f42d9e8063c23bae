// SPDX-License-Identifier: GPL-3.0-or-later
// Figures in a PDF, each one glyph of a Type 3 font. cairo writes the font
// and shows the glyphs where they are drawn, but its glyph programs are
// stand-ins (a box the size of the figure): the finished document gets
// the programs written here in their place. They hold the outlines in
// whole hundredths of a point, a quadratic piece as the short "v" curve,
// a colour only where it changes, and each placement of a shape as a move
// of the coordinates, so that a shape drawn again repeats the same text and
// compresses to almost nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "helper/pdfWriter.h"

class QPDF;

namespace rariro {

// What cairo is told of a figure's glyph: the box of its ink (points, from
// its origin, y downwards) and its advance, which is the figure's number
// plus one: the Widths cairo writes are how the finishing pass knows which
// figure a glyph stands for.
struct FigureGlyph {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // points
    int advance = 0;
    std::string program;  // compressed (zlib), for /FlateDecode; empty when nothing is drawn
    bool failed = false;  // the compressor failed
};

// The size the figures' glyphs are shown at: one unit of glyph space is
// this many points. cairo clips a glyph to its box rounded out to whole
// units, so a unit this large leaves any figure of a page whole.
inline constexpr double kFigureEm = 1000;

// Makes the glyphs of one document's figures. It keeps its compressor from
// one glyph to the next: setting one up costs more than compressing a
// small figure.
class FigureGlyphMaker {
public:
    FigureGlyphMaker();
    ~FigureGlyphMaker();
    FigureGlyphMaker(const FigureGlyphMaker&) = delete;
    FigureGlyphMaker& operator=(const FigureGlyphMaker&) = delete;
    // The glyph of figure number `id` (from 0).
    FigureGlyph Make(const PdfFigure& figure, int id);

private:
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
};

// Puts the programs of `glyphs` (by figure number) in place of the
// stand-ins in every Type 3 font of `q` that cairo made from the figures'
// font. Returns an empty string, or what was not as expected.
std::string PutFigureGlyphs(QPDF& q, const std::vector<FigureGlyph>& glyphs);

}  // namespace rariro
