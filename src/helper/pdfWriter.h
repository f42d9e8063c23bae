// SPDX-License-Identifier: GPL-3.0-or-later
// A small PDF writer over cairo (PDF surface, FreeType faces from memory),
// finished with qpdf so the document information carries our own Creator
// and Producer. Geometry is in points, origin at the top-left corner of the
// page, y downwards; text is placed by the left end of its baseline.
//
// Error model: the first error of any operation is kept. After it, drawing
// calls do nothing and text widths measure 0; Output*() refuses to write and
// returns the kept error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "helper/fileUtils.h"

struct _cairo;
struct _cairo_surface;

namespace rariro {

struct RGB {
    int R = 0, G = 0, B = 0;
    bool operator==(const RGB& o) const { return R == o.R && G == o.G && B == o.B; }
    bool operator!=(const RGB& o) const { return !(*this == o); }
};

// Where the drawing of a document goes, and who hears of its pages.
//  - File: the PDF (the default).
//  - Image: only page `imagePage` (from 0) is drawn, onto an image
//    `imageWidthPx` wide; nothing is written. Every other page costs only
//    its drawing calls turning into nothing (and WantsPage lets a template
//    skip them altogether).
struct PdfTarget {
    enum class Mode { File, Image };
    Mode mode = Mode::File;
    int imagePage = 0;
    int imageWidthPx = 1200;
    // Called as each page begins (with the number of pages before it) and
    // once more when the document is finished (with all of them). Returning
    // false stops the document: later drawing does nothing and the output
    // fails with the error "cancelled" (`cancelled` is set).
    std::function<bool(int pagesDone)> onPage;

    // Filled in by the writer when the document is finished.
    int pages = 0;
    bool cancelled = false;
    // Image mode: the page (cairo ARGB32, premultiplied, transparent where
    // nothing was drawn; null when the document has no such page) and
    // whether anything on it was drawn with an opacity below 1.
    std::shared_ptr<_cairo_surface> image;
    bool imageUsesAlpha = false;
};

// While one of these is alive, the documents that NewDocument makes on this
// thread follow `target` (templates make their own writers, so this is how
// a caller reaches them). Scopes nest; the innermost one counts.
class ScopedPdfTarget {
public:
    explicit ScopedPdfTarget(PdfTarget& target);
    ~ScopedPdfTarget();
    ScopedPdfTarget(const ScopedPdfTarget&) = delete;
    ScopedPdfTarget& operator=(const ScopedPdfTarget&) = delete;
    // The innermost target of this thread, or null.
    static PdfTarget* Current();

private:
    PdfTarget* previous_;
};

// A filled outline (non-zero rule), in its own coordinates (points).
struct PdfShape {
    enum Op : unsigned char { Move, Line, Curve };
    std::vector<Op> ops;
    std::vector<double> args;  // 2 numbers a Move or Line, 6 a Curve
    void MoveTo(double x, double y) { ops.push_back(Move), args.insert(args.end(), {x, y}); }
    void LineTo(double x, double y) { ops.push_back(Line), args.insert(args.end(), {x, y}); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
        ops.push_back(Curve), args.insert(args.end(), {x1, y1, x2, y2, x3, y3});
    }
};

// A drawing of filled shapes, each fill in a colour of its own (opaque,
// non-zero rule, no outline), in its own coordinates (points, y downwards).
struct PdfFigure {
    std::vector<PdfShape> shapes;
    struct Fill {
        size_t shape;    // index into shapes
        RGB colour;
        double dx, dy;   // where the shape's origin goes
    };
    std::vector<Fill> fills;  // in drawing order
};

class PdfWriter {
public:
    // A4 portrait, unit points: 595.28 x 841.89.
    static constexpr double PageWidth = 595.28;
    static constexpr double PageHeight = 841.89;

    PdfWriter();
    // A writer for `target` (kept by reference until the document is
    // finished; null means File).
    explicit PdfWriter(PdfTarget* target);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Document information, stored as UTF-16BE text strings with a byte-order mark.
    void SetCreator(const std::string& utf8);
    void SetProducer(const std::string& utf8);

    // Registers a TrueType font from its bytes under a family name (matched
    // without regard to case by SetFont). The bytes must stay alive and
    // unchanged for the life of the process (they back a FreeType face that
    // is cached process-wide). Embedded as a subset of the glyphs used.
    // `source` names the file the bytes came from in error messages. Every
    // glyph is loaded once before it is first drawn: one the font cannot
    // load fails the document, naming the family and the file, instead of
    // coming out blank.
    void AddUTF8FontFromBytes(const std::string& family, std::shared_ptr<const FileBytes> bytes,
                              const std::string& source = {});
    bool HasFont(const std::string& family) { return findFont(family) != nullptr; }

    void AddPage();  // A4 portrait
    int PageCount() const { return pages_; }
    // Whether page `pageIndex` (from 0) will be drawn at all. A template may
    // call AddPage() alone for a page it is not wanted for, instead of
    // drawing it. Always true when writing a PDF.
    bool WantsPage(int pageIndex) const;

    // Draws what `draw` draws, moved by (dx, dy). In a PDF the drawing is
    // written once per document under `key`, as a form XObject, and every
    // later call with the same key only places it again (`draw` is not
    // called): what `draw` draws must depend on nothing but the key. It must
    // stay inside the box (x, y, width, height) of its own coordinates, and
    // it leaves the current styles as if it had been drawn directly.
    void Reuse(const std::string& key, double dx, double dy, const std::function<void()>& draw, double x,
               double y, double width, double height);

    // Figures written once per document and drawn by reference: in a PDF
    // each is one glyph of a Type 3 font of the document's own, so that
    // drawing one again costs a few bytes. Its coordinates are written in
    // whole hundredths of a point (the image mode draws them exactly).
    // The figure's number for `key`, or -1 when there is none yet.
    int FigureId(const std::string& key) const;
    int AddFigure(const std::string& key, PdfFigure figure);
    // Draws figure `id` with its origin at (x, y), at the current opacity.
    void DrawFigure(int id, double x, double y);

    // Fails with "Undefined font: <family>" when the family was not registered.
    void SetFont(const std::string& family, double sizePt);
    double GetStringWidth(const std::string& utf8);  // advance width in points; 0 after an error
    // Characters the current font has no glyph for are left out (their
    // advance kept), so the page never shows a stand-in box and the text
    // extracted from the PDF never names a wrong character.
    void Text(double x, double y, const std::string& utf8);

    void SetTextColor(int r, int g, int b);
    void SetFillColor(int r, int g, int b);
    void SetDrawColor(int r, int g, int b);  // stroke colour
    void SetTextColor(const RGB& c) { SetTextColor(c.R, c.G, c.B); }
    void SetFillColor(const RGB& c) { SetFillColor(c.R, c.G, c.B); }
    void SetDrawColor(const RGB& c) { SetDrawColor(c.R, c.G, c.B); }
    void SetLineWidth(double w);
    // Dash pattern (lengths in points, empty = solid) starting at `phase`.
    void SetDashPattern(const std::vector<double>& dashes, double phase);
    // Opacity for strokes and fills (and text), blend mode Normal.
    void SetAlpha(double alpha);

    void Line(double x1, double y1, double x2, double y2);

    // Filled paths: MoveTo/LineTo/CurveTo build the current path, FillPath
    // fills it with the non-zero rule in the fill colour and clears it.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();
    void FillPath();

    // Records an error from outside (e.g. an unsupported stroke command) so
    // that the save fails with it. Only the first error is kept.
    void SetError(const std::string& message);
    bool Ok() const { return err_.empty(); }
    const std::string& Error() const { return err_; }

    // Finishes the document and returns its bytes; empty + Error() on failure.
    std::string OutputBytes();
    // Writes the finished document to `path` whole: a temporary file in the
    // same directory, renamed over the target only when everything was
    // written. Returns an empty string on success, else the error message.
    std::string OutputFileAndClose(const std::string& path);

private:
    struct Font;
    bool ready();
    void applyState();
    void startImagePage();
    void endImagePage();
    void applyColor(const RGB& c);
    void flushLines();
    Font* findFont(const std::string& family);
    bool glyphsLoad(const std::string& utf8);
    std::string finish();

    PdfTarget::Mode mode_ = PdfTarget::Mode::File;
    PdfTarget* target_ = nullptr;
    _cairo_surface* surface_ = nullptr;  // the PDF, or a 1x1 image that measures text
    _cairo* cr_ = nullptr;               // where drawing goes now
    _cairo* baseCr_ = nullptr;           // on surface_
    _cairo_surface* image_ = nullptr;    // image mode: the page being drawn
    _cairo* imageCr_ = nullptr;
    bool active_ = false;  // drawing reaches the output on this page
    bool usedAlpha_ = false;
    // Recorded drawings by key (PDF only), and the writers' drawing
    // contexts saved while one is being recorded.
    std::unordered_map<std::string, _cairo_surface*> reused_;
    struct Figures;
    std::unique_ptr<Figures> figures_;
    std::vector<_cairo*> recording_;
    std::string buffer_;
    std::string creator_, producer_;
    std::vector<std::unique_ptr<Font>> fonts_;
    Font* font_ = nullptr;
    double fontSize_ = 0;
    RGB text_, fill_, draw_;
    double alpha_ = 1.0;
    double lineWidth_ = 0.567;
    std::vector<double> dash_;
    double dashPhase_ = 0;
    // Consecutive lines of one style are stroked as one path: far fewer
    // drawing operations for a page of grid lines, the same picture.
    bool linesPending_ = false;
    int pages_ = 0;
    bool finished_ = false;
    std::string err_;
};

}  // namespace rariro
