// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/drawStrokes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "helper/pdfWriter.h"
#include "helper/utils.h"

namespace rariro {

namespace {

// Numbers a command needs; -1 for commands we do not draw (they fail when
// drawn, not when decoded, so a stroke that is never reached does no harm).
int argsNeeded(unsigned char cmd) {
    switch (std::toupper(cmd)) {
    case 'M': case 'L': return 2;
    case 'Q': return 4;
    case 'C': return 6;
    case 'Z': return 0;
    default: return -1;
    }
}

// A reader for exactly the outline shape: [[{"c":N,"a":[x,...]},...],...].
// Numbers are read with from_chars, so the user's locale cannot change them.
class OutlineReader {
public:
    explicit OutlineReader(const std::string& s) : p_(s.data()), end_(s.data() + s.size()) {}

    bool read(std::vector<StrokeOutline>& out) {
        if (!array([&] {
                out.emplace_back();
                return array([&] {
                    out.back().emplace_back();
                    return segment(out.back().back());
                });
            }))
            return false;
        ws();
        return p_ == end_;
    }

private:
    void ws() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool eat(char c) {
        ws();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // '[' item (',' item)* ']' or '[' ']'.
    template <typename F>
    bool array(F item) {
        if (!eat('[')) return false;
        if (eat(']')) return true;
        do {
            if (!item()) return false;
        } while (eat(','));
        return eat(']');
    }
    bool number(double& v) {
        ws();
        if (p_ >= end_ || !(*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))) return false;
        auto r = std::from_chars(p_, end_, v);
        // from_chars also reads "-nan" and "-inf", which JSON does not have.
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        p_ = r.ptr;
        return true;
    }
    bool key(const char*& name) {
        if (!eat('"')) return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"') ++p_;
        if (p_ >= end_) return false;
        size_t n = static_cast<size_t>(p_ - start);
        ++p_;
        if (n == 1 && (*start == 'c' || *start == 'a')) {
            name = start;
            return eat(':');
        }
        return false;  // no other member belongs to a segment
    }
    bool segment(SVGBasicSegmentType& seg) {
        if (!eat('{')) return false;
        bool haveCmd = false;
        do {
            const char* name = nullptr;
            if (!key(name)) return false;
            if (*name == 'c') {
                double v = 0;
                if (!number(v) || !(v >= 0 && v <= 255) || v != static_cast<int>(v)) return false;
                seg.Cmd = static_cast<unsigned char>(v);
                haveCmd = true;
            } else {
                seg.Arg.clear();
                if (!array([&] {
                        double v = 0;
                        if (!number(v)) return false;
                        seg.Arg.push_back(v);
                        return true;
                    }))
                    return false;
            }
        } while (eat(','));
        if (!eat('}') || !haveCmd) return false;
        // A segment short of numbers makes the whole outline unusable: we
        // never read past the numbers that are there.
        int need = argsNeeded(seg.Cmd);
        return need < 0 || static_cast<int>(seg.Arg.size()) >= need;
    }

    const char* p_;
    const char* end_;
};

// Builds one stroke's path shifted by (bx, by). False on an unsupported command.
bool strokePath(StrokeCanvas& c, const StrokeOutline& stroke, double bx, double by) {
    double cx = 0, cy = 0;  // current point, for Q drawn as a cubic
    bool haveCurrent = false;
    for (const SVGBasicSegmentType& seg : stroke) {
        const std::vector<double>& a = seg.Arg;
        switch (std::toupper(seg.Cmd)) {
        case 'M':
            cx = a[0] + bx, cy = a[1] + by;
            c.MoveTo(cx, cy);
            haveCurrent = true;
            break;
        case 'L':
            cx = a[0] + bx, cy = a[1] + by;
            haveCurrent ? c.LineTo(cx, cy) : c.MoveTo(cx, cy);
            haveCurrent = true;
            break;
        case 'Q': {
            // The quadratic's control point becomes the cubic's second one;
            // the first is the current point (PDF's "v" operator).
            double qx = a[0] + bx, qy = a[1] + by;
            if (!haveCurrent) cx = qx, cy = qy, c.MoveTo(cx, cy), haveCurrent = true;
            c.CurveTo(cx, cy, qx, qy, a[2] + bx, a[3] + by);
            cx = a[2] + bx, cy = a[3] + by;
            break;
        }
        case 'C':
            if (!haveCurrent) c.MoveTo(a[0] + bx, a[1] + by), haveCurrent = true;
            c.CurveTo(a[0] + bx, a[1] + by, a[2] + bx, a[3] + by, a[4] + bx, a[5] + by);
            cx = a[4] + bx, cy = a[5] + by;
            break;
        case 'Z':
            break;  // filling closes the outline
        default:
            return false;
        }
    }
    return true;
}


}  // namespace

bool DecodeStrokes(const std::string& json, std::vector<StrokeOutline>& out) {
    out.clear();
    if (OutlineReader(json).read(out)) return true;
    out.clear();
    return false;
}

bool RecordStrokes(const THanzi& h, std::vector<StrokeOutline>& out) {
    if (DecodeStrokes(h.Bishun, out)) return true;
    if (h.Bishun.empty()) return false;
    throw SheetError("The character database [" + StrokeDatabasePath() + "] is damaged: the stroke record of " +
                     h.Hanzi + " cannot be read (reinstall the program).");
}

double StrokeStepPitch(size_t steps, double x, double rightEdge) {
    if (rightEdge <= 0 || steps < 2) return kStrokeStepWidth;
    const double fit = (rightEdge - x - kStrokeStepWidth) / static_cast<double>(steps - 1);
    return fit < kStrokeStepWidth ? std::max(fit, 0.0) : kStrokeStepWidth;
}

void DrawStrokeSteps(StrokeCanvas& canvas, const std::vector<StrokeOutline>& strokes, double x, double y,
                     int perLine, int maxSteps, double rightEdge) {
    size_t n = strokes.size();
    if (maxSteps > 0 && static_cast<size_t>(maxSteps) < n) n = static_cast<size_t>(maxSteps);
    // Every line has the pitch of the longest one.
    const size_t longest = perLine > 0 ? std::min(n, static_cast<size_t>(perLine)) : n;
    const double pitch = StrokeStepPitch(longest, x, rightEdge);
    canvas.SetAlpha(1);
    double bx = x, by = y;
    for (size_t i = 1; i <= n; ++i) {
        canvas.SetFillColor(kEarlierStrokeRGB[0], kEarlierStrokeRGB[1], kEarlierStrokeRGB[2]);
        for (size_t j = 1; j <= i; ++j) {
            if (j == i) canvas.SetFillColor(kCurrentStrokeRGB[0], kCurrentStrokeRGB[1], kCurrentStrokeRGB[2]);
            if (!strokePath(canvas, strokes[j - 1], bx, by)) {
                canvas.SetError("Not supported yet.");
                return;
            }
            canvas.FillPath();
        }
        bx += pitch;
        if (perLine > 0 && i % static_cast<size_t>(perLine) == 0) {
            by += kStrokeLineHeight;
            bx = x;
        }
    }
}

THanzi DrawStrokes(StrokeCanvas& canvas, double x, double y, const std::string& hanzi, int perLine,
                   int maxSteps, double rightEdge) {
    THanzi h = LoadHanzi(hanzi);
    std::vector<StrokeOutline> strokes;
    if (RecordStrokes(h, strokes)) DrawStrokeSteps(canvas, strokes, x, y, perLine, maxSteps, rightEdge);
    return h;
}

namespace {

// Records an outline into a shape; nothing is drawn.
class ShapeCanvas : public StrokeCanvas {
public:
    explicit ShapeCanvas(PdfShape& shape) : shape_(shape) {}
    void SetAlpha(double) override {}
    void SetFillColor(int, int, int) override {}
    void MoveTo(double x, double y) override { shape_.MoveTo(x, y); }
    void LineTo(double x, double y) override { shape_.LineTo(x, y); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        shape_.CurveTo(x1, y1, x2, y2, x3, y3);
    }
    void FillPath() override {}
    void SetError(const std::string&) override {}

private:
    PdfShape& shape_;
};

}  // namespace

// On a PDF page a character's steps are one figure, written once per
// document for each way they are laid out and placed again by reference:
// step i fills strokes 1..i-1 in light grey and stroke i dark, as
// DrawStrokeSteps draws them. Each outline is a shape of the figure, in
// the coordinates of its box, so that the figure repeats it word for word
// on every step (which compresses to next to nothing).
THanzi DrawStrokes(PdfWriter& pdf, double x, double y, const std::string& hanzi, int perLine, int maxSteps,
                   double rightEdge) {
    THanzi h = LoadHanzi(hanzi);
    std::vector<StrokeOutline> strokes;
    if (!RecordStrokes(h, strokes)) return h;
    size_t n = strokes.size();
    if (maxSteps > 0 && static_cast<size_t>(maxSteps) < n) n = static_cast<size_t>(maxSteps);
    // Every line has the pitch of the longest one.
    const size_t longest = perLine > 0 ? std::min(n, static_cast<size_t>(perLine)) : n;
    const double pitch = StrokeStepPitch(longest, x, rightEdge);
    char pitchText[32];
    std::snprintf(pitchText, sizeof pitchText, "%a", pitch);  // exact, whatever the locale
    const std::string key = "steps " + hanzi + " " + std::to_string(n) + " " + std::to_string(perLine) + " " + pitchText;
    int id = pdf.FigureId(key);
    if (id < 0) {
        PdfFigure figure;
        for (size_t i = 0; i < n; ++i) {
            figure.shapes.emplace_back();
            ShapeCanvas canvas(figure.shapes.back());
            if (!strokePath(canvas, strokes[i], 0, 0)) {
                pdf.SetError("Not supported yet.");
                return h;
            }
        }
        const RGB earlier{kEarlierStrokeRGB[0], kEarlierStrokeRGB[1], kEarlierStrokeRGB[2]};
        const RGB current{kCurrentStrokeRGB[0], kCurrentStrokeRGB[1], kCurrentStrokeRGB[2]};
        double bx = 0, by = 0;
        for (size_t i = 1; i <= n; ++i) {
            for (size_t j = 1; j <= i; ++j) figure.fills.push_back({j - 1, j == i ? current : earlier, bx, by});
            bx += pitch;
            if (perLine > 0 && i % static_cast<size_t>(perLine) == 0) {
                by += kStrokeLineHeight;
                bx = 0;
            }
        }
        id = pdf.AddFigure(key, std::move(figure));
    }
    pdf.SetAlpha(1);
    pdf.DrawFigure(id, x, y);
    pdf.SetFillColor(kCurrentStrokeRGB[0], kCurrentStrokeRGB[1], kCurrentStrokeRGB[2]);
    return h;
}

}  // namespace rariro
