// A small PDF writer over cairo (PDF surface, FreeType faces from memory),
// finished with qpdf so the document information carries our own Creator
// and Producer. Geometry is in points, origin at the top-left corner of the
// page, y downwards; text is placed by the left end of its baseline.
//
// Error model: the first error of any operation is kept. After it, drawing
// calls do nothing and text widths measure 0; Output*() refuses to write and
// returns the kept error.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct _cairo;
struct _cairo_surface;

namespace rariro {

struct RGB {
    int R = 0, G = 0, B = 0;
    bool operator==(const RGB& o) const { return R == o.R && G == o.G && B == o.B; }
    bool operator!=(const RGB& o) const { return !(*this == o); }
};

class PdfWriter {
public:
    // A4 portrait, unit points: 595.28 x 841.89.
    static constexpr double PageWidth = 595.28;
    static constexpr double PageHeight = 841.89;

    PdfWriter();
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
    void AddUTF8FontFromBytes(const std::string& family, std::shared_ptr<const std::string> bytes);
    bool HasFont(const std::string& family) { return findFont(family) != nullptr; }

    void AddPage();  // A4 portrait
    int PageCount() const { return pages_; }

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
    void applyColor(const RGB& c);
    void flushLines();
    Font* findFont(const std::string& family);
    std::string finish();

    _cairo_surface* surface_ = nullptr;
    _cairo* cr_ = nullptr;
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
