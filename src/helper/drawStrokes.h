// SPDX-License-Identifier: GPL-3.0-or-later
// Stroke-order drawing: the outlines of a character's strokes, decoded from
// their JSON text and drawn step by step (step i shows strokes 1..i, the
// earlier ones light grey and the newest dark) into a row of 17-point boxes.
#pragma once

#include <string>
#include <vector>

#include "helper/db.h"
#include "helper/pdfWriter.h"

namespace rariro {

// One segment of a stroke outline: JSON {"c": code, "a": [numbers]}.
struct SVGBasicSegmentType {
    unsigned char Cmd = 0;  // 'M' 'L' 'Q' 'C' 'Z' (or lower case); others fail when drawn
    std::vector<double> Arg;
};
using StrokeOutline = std::vector<SVGBasicSegmentType>;

// Layout of the steps, in points.
inline constexpr double kStrokeStepWidth = 17;   // next step to the right
inline constexpr double kStrokeLineHeight = 19;  // next line of steps below
// Colours of each step: the newest stroke dark (a deep crimson, so that a
// colour print still shows it red) over the earlier strokes in a light
// grey. The cue is the contrast, which a black-and-white print keeps; a
// hue alone would turn into two close greys there.
inline constexpr int kCurrentStrokeRGB[3] = {140, 0, 30};
inline constexpr int kEarlierStrokeRGB[3] = {185, 185, 185};

// Decodes stroke outline text: an array of strokes, each an array of
// segments. Returns false (and clears `out`) for anything else: empty or
// malformed JSON (NaN and infinities included), a code outside 0..255, or a
// segment of a known command with fewer numbers than the command needs.
bool DecodeStrokes(const std::string& json, std::vector<StrokeOutline>& out);

// The outlines of a character's record: false when it has none. A record
// that holds outlines which cannot be read is a damaged database, whether or
// not the file carries a checksum: it throws SheetError naming the file
// instead of passing for a character without stroke order.
bool RecordStrokes(const THanzi& h, std::vector<StrokeOutline>& out);

// What DrawStrokes needs from a page. PdfWriter is adapted to it; tests use
// a recording stand-in.
class StrokeCanvas {
public:
    virtual ~StrokeCanvas() = default;
    virtual void SetAlpha(double alpha) = 0;
    virtual void SetFillColor(int r, int g, int b) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void FillPath() = 0;  // non-zero rule, no outline
    virtual void SetError(const std::string& message) = 0;
};

// The canvas of a PDF page.
class PdfStrokeCanvas : public StrokeCanvas {
public:
    explicit PdfStrokeCanvas(PdfWriter& pdf) : pdf_(pdf) {}
    void SetAlpha(double alpha) override { pdf_.SetAlpha(alpha); }
    void SetFillColor(int r, int g, int b) override { pdf_.SetFillColor(r, g, b); }
    void MoveTo(double x, double y) override { pdf_.MoveTo(x, y); }
    void LineTo(double x, double y) override { pdf_.LineTo(x, y); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        pdf_.CurveTo(x1, y1, x2, y2, x3, y3);
    }
    void FillPath() override { pdf_.FillPath(); }
    void SetError(const std::string& message) override { pdf_.SetError(message); }

private:
    PdfWriter& pdf_;
};

// Draws the stroke-order steps of `strokes` with the first box at (x, y):
// perLine steps per line (<= 0: one line), at most maxSteps steps (<= 0: all).
// With a right edge (> 0), a line of steps that would pass it moves its
// steps closer together, so that its last box ends at the edge.
// A segment with an unsupported command (H, V, ...) records "Not supported
// yet." on the canvas and stops drawing. Leaves the fill colour kCurrentStrokeRGB.
void DrawStrokeSteps(StrokeCanvas& canvas, const std::vector<StrokeOutline>& strokes, double x, double y,
                     int perLine, int maxSteps, double rightEdge = 0);

// The distance of one step's box from the next on a line of `steps` steps
// starting at x: kStrokeStepWidth, or less where the line would pass
// `rightEdge` (> 0).
double StrokeStepPitch(size_t steps, double x, double rightEdge);

// Loads the character (LoadHanzi), draws its steps as above and returns the
// record. Without an outline (no row, undecodable text) nothing is drawn.
// An unsupported command makes the document keep "Not supported yet." as
// its error, so the save fails.
THanzi DrawStrokes(PdfWriter& pdf, double x, double y, const std::string& hanzi, int perLine, int maxSteps,
                   double rightEdge = 0);
THanzi DrawStrokes(StrokeCanvas& canvas, double x, double y, const std::string& hanzi, int perLine,
                   int maxSteps, double rightEdge = 0);

}  // namespace rariro
