// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pdfFigures.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace rariro {

namespace {

long hundredths(double v) { return std::lround(v * 100); }

void putInt(std::string& out, long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A colour as cairo writes the page's own (six significant digits), so
// that a figure's crimson is the crimson of the text beside it.
std::string colourOperator(const RGB& c) {
    std::string out;
    for (int v : {c.R, c.G, c.B}) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::clamp(v, 0, 255) / 255.0,
                                     std::chars_format::general, 6);
        out.append(buf, r.ptr);
        out += ' ';
    }
    return out + "rg\n";
}

// A shape's path in hundredths of a point, and the box of its points.
struct ShapeText {
    std::string path;
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
};

ShapeText shapeText(const PdfShape& s) {
    ShapeText t;
    auto point = [&t](long x, long y) {
        putInt(t.path, x), t.path += ' ', putInt(t.path, y), t.path += ' ';
        if (t.empty) t.x0 = t.x1 = x, t.y0 = t.y1 = y, t.empty = false;
        t.x0 = std::min(t.x0, x), t.x1 = std::max(t.x1, x), t.y0 = std::min(t.y0, y), t.y1 = std::max(t.y1, y);
    };
    long cx = 0, cy = 0;  // current point
    bool haveCurrent = false;
    size_t a = 0;
    for (PdfShape::Op op : s.ops) {
        const double* v = s.args.data() + a;
        switch (op) {
            case PdfShape::Move:
            case PdfShape::Line:
                cx = hundredths(v[0]), cy = hundredths(v[1]);
                point(cx, cy);
                t.path += op == PdfShape::Move ? "m\n" : "l\n";
                haveCurrent = true;
                a += 2;
                break;
            case PdfShape::Curve: {
                const long p[6] = {hundredths(v[0]), hundredths(v[1]), hundredths(v[2]),
                                   hundredths(v[3]), hundredths(v[4]), hundredths(v[5])};
                // A first control point on the current point (how a
                // quadratic piece comes) is what "v" leaves out.
                const bool fromCurrent = haveCurrent && p[0] == cx && p[1] == cy;
                for (int k = fromCurrent ? 2 : 0; k < 6; k += 2) point(p[k], p[k + 1]);
                t.path += fromCurrent ? "v\n" : "c\n";
                cx = p[4], cy = p[5];
                a += 6;
                break;
            }
        }
    }
    t.path += "f\n";
    return t;
}

std::string bytesOf(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> b(stream.getStreamData(qpdf_dl_generalized));
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

bool isNumber(const std::string& s) {
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Whether `program` is a stand-in cairo wrote for a figure: a box filled
// in a stencil glyph ("w 0 llx lly urx ury d1 q x y w h re f Q"), whose
// advance is `advance`.
bool isStandIn(const std::string& program, double advance) {
    std::istringstream in(program);
    std::vector<std::string> t;
    for (std::string tok; in >> tok;) t.push_back(tok);
    static const std::vector<std::string> shape{"#", "0", "#", "#", "#", "#", "d1", "q",
                                                "#", "#", "#", "#", "re", "f", "Q"};
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (shape[i] == "#" ? !isNumber(t[i]) : t[i] != shape[i]) return false;
    }
    double first = 0;
    std::from_chars(t[0].data(), t[0].data() + t[0].size(), first);
    return first == advance;
}

}  // namespace

struct FigureGlyphMaker::Deflater {
    z_stream z{};
    bool ok = false;
    // Level 4, the first to look for a longer match before taking one:
    // a figure's repeats are long, so it packs them within 1% of the
    // default level 6, in two thirds of the time.
    Deflater() { ok = deflateInit(&z, 4) == Z_OK; }
    ~Deflater() {
        if (ok) deflateEnd(&z);
    }
    std::string scratch;  // room for the largest output so far
    // `text` compressed whole, or empty when the compressor failed. The
    // result is a copy of just its bytes: the figures of a document are
    // kept until it is finished, at a tenth of their text's size.
    std::string operator()(const std::string& text) {
        if (!ok || deflateReset(&z) != Z_OK) return {};
        scratch.resize(std::max<size_t>(scratch.size(), deflateBound(&z, static_cast<uLong>(text.size()))));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(scratch.data());
        z.avail_out = static_cast<uInt>(scratch.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) return {};
        return scratch.substr(0, z.total_out);
    }
};

FigureGlyphMaker::FigureGlyphMaker() : deflater_(std::make_unique<Deflater>()) {}
FigureGlyphMaker::~FigureGlyphMaker() = default;

FigureGlyph FigureGlyphMaker::Make(const PdfFigure& figure, int id) {
    FigureGlyph g;
    g.advance = id + 1;
    std::vector<ShapeText> shapes;
    shapes.reserve(figure.shapes.size());
    for (const PdfShape& s : figure.shapes) shapes.push_back(shapeText(s));

    // A coloured glyph (d0): its fills keep their own colours.
    std::string text;
    putInt(text, g.advance);
    text += " 0 d0\n0.00001 0 0 0.00001 0 0 cm\n";  // hundredths of a point
    long ox = 0, oy = 0;  // where the coordinates are moved to now
    const RGB* colour = nullptr;
    std::map<std::tuple<int, int, int>, std::string> colours;
    bool inked = false;
    long bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    for (const PdfFigure::Fill& f : figure.fills) {
        if (f.shape >= shapes.size()) continue;
        const ShapeText& s = shapes[f.shape];
        if (s.empty) continue;
        const long dx = hundredths(f.dx), dy = hundredths(f.dy);
        if (dx != ox || dy != oy) {
            text += "1 0 0 1 ";
            putInt(text, dx - ox), text += ' ', putInt(text, dy - oy);
            text += " cm\n";
            ox = dx, oy = dy;
        }
        if (!colour || *colour != f.colour) {
            std::string& op = colours[{f.colour.R, f.colour.G, f.colour.B}];
            if (op.empty()) op = colourOperator(f.colour);
            text += op;
            colour = &f.colour;
        }
        text += s.path;
        if (!inked) bx0 = s.x0 + dx, by0 = s.y0 + dy, bx1 = s.x1 + dx, by1 = s.y1 + dy, inked = true;
        bx0 = std::min(bx0, s.x0 + dx), by0 = std::min(by0, s.y0 + dy);
        bx1 = std::max(bx1, s.x1 + dx), by1 = std::max(by1, s.y1 + dy);
    }
    if (inked) {
        g.x0 = bx0 / 100.0, g.y0 = by0 / 100.0, g.x1 = bx1 / 100.0, g.y1 = by1 / 100.0;
        g.program = (*deflater_)(text);
        g.failed = g.program.empty();
    }
    return g;
}

std::string PutFigureGlyphs(QPDF& q, const std::vector<FigureGlyph>& glyphs) {
    size_t replaced = 0;
    for (QPDFObjectHandle& font : q.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type3")) continue;
        QPDFObjectHandle procs = font.getKey("/CharProcs");
        QPDFObjectHandle widths = font.getKey("/Widths");
        QPDFObjectHandle first = font.getKey("/FirstChar");
        QPDFObjectHandle differences = font.getKey("/Encoding").getKey("/Differences");
        QPDFObjectHandle matrix = font.getKey("/FontMatrix");
        if (!procs.isDictionary() || !widths.isArray() || !first.isInteger() || !differences.isArray() ||
            !matrix.isArray() || matrix.getArrayNItems() != 6)
            continue;
        std::vector<double> m;
        for (int i = 0; i < 6; ++i) m.push_back(matrix.getArrayItem(i).getNumericValue());
        if (m != std::vector<double>{1, 0, 0, -1, 0, 0}) continue;
        // The font's glyphs: name, stand-in program and figure number.
        struct Glyph {
            QPDFObjectHandle proc;
            const FigureGlyph* figure;
        };
        std::vector<Glyph> found;
        bool ours = true;
        long long code = 0;
        for (QPDFObjectHandle item : differences.getArrayAsVector()) {
            if (item.isInteger()) {
                code = item.getIntValue();
                continue;
            }
            if (!item.isName()) continue;
            const long long at = code++ - first.getIntValue();
            QPDFObjectHandle proc = procs.getKey(item.getName());
            if (!proc.isStream() || at < 0 || at >= widths.getArrayNItems()) continue;
            const double advance = widths.getArrayItem(static_cast<int>(at)).getNumericValue();
            if (advance == 0) continue;  // the font's .notdef: nothing of ours
            if (!isStandIn(bytesOf(proc), advance)) {
                ours = false;
                break;
            }
            const double id = advance - 1;
            if (id != std::floor(id) || id < 0 || id >= static_cast<double>(glyphs.size()))
                return "a figure's glyph has no figure";
            found.push_back({proc, &glyphs[static_cast<size_t>(id)]});
        }
        if (!ours || found.empty()) continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        replaced += found.size();
        for (Glyph& g : found) {
            g.proc.replaceStreamData(g.figure->program, QPDFObjectHandle::newName("/FlateDecode"),
                                     QPDFObjectHandle::newNull());
            if (!any) x0 = g.figure->x0, y0 = g.figure->y0, x1 = g.figure->x1, y1 = g.figure->y1, any = true;
            x0 = std::min(x0, g.figure->x0), y0 = std::min(y0, g.figure->y0);
            x1 = std::max(x1, g.figure->x1), y1 = std::max(y1, g.figure->y1);
        }
        font.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                         QPDFObjectHandle::newReal(x0 / kFigureEm, 5),
                                         QPDFObjectHandle::newReal(y0 / kFigureEm, 5),
                                         QPDFObjectHandle::newReal(x1 / kFigureEm, 5),
                                         QPDFObjectHandle::newReal(y1 / kFigureEm, 5)}));
    }
    // Figures were drawn but no font of cairo's looked as expected (another
    // cairo may write them differently): the stand-in boxes would print in
    // place of the strokes, so the document fails instead.
    const bool inked = std::any_of(glyphs.begin(), glyphs.end(), [](const FigureGlyph& g) { return !g.program.empty(); });
    if (inked && replaced == 0) return "the figures' font was not found in the document";
    return {};
}

}  // namespace rariro
