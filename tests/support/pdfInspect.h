// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back what a sheet wrote: the words on each page with their boxes
// (through Poppler), and the document's structure (through qpdf).
#pragma once

#include <string>
#include <vector>

#include "support/pdfLines.h"

namespace testsupport {

struct Word {
    std::string text;
    double x0, y0, x1, y1;  // points, origin top-left, y downwards
    double cx() const { return (x0 + x1) / 2; }
};

// Whether two words on a page do not overlap, with `eps` points of slack.
// With `sameLineOnly`, words overlap only when their baselines agree within
// a point (lines of text such as answer lists); otherwise boxes count.
bool WordsApart(const Word& a, const Word& b, double eps, bool sameLineOnly = false);

struct PdfPages {
    bool ok = false;
    std::vector<std::vector<Word>> pages;
    // Words on a page whose text equals `t`.
    std::vector<Word> find(size_t page, const std::string& t) const;
    std::string pageText(size_t page) const;
};

PdfPages ReadPdfWords(const std::string& bytes);
PdfPages ReadPdfWordsFromFile(const std::string& path);

// Info dictionary entry as raw bytes (e.g. "/Producer").
std::string InfoEntryRaw(const std::string& pdfBytes, const std::string& key);

struct FontInfo {
    std::string baseFont;
    bool embedded = false;
    bool subset = false;
};
std::vector<FontInfo> Fonts(const std::string& pdfBytes);

// The decoded content stream of a page (all its streams concatenated), with
// the drawings it places from form XObjects inlined where they are placed,
// and after each glyph of a Type 3 font shown alone its program, moved to
// where it is shown (so a figure's fills read as drawn in place).
std::string PageContent(const std::string& pdfBytes, size_t page);

// Filled paths in the content: the fill colour (0-255) and the first point
// of the path in page coordinates (top-left origin, y down), through the
// transforms of placed drawings and glyphs ("cm", saved and restored by q
// and Q) but not the page flip cairo writes first.
struct Fill {
    int r, g, b;
    double x, y;
    // The box of every point of the path, curve control points included
    // (so it holds the path's ink, and may be a little larger).
    double minX, minY, maxX, maxY;
};
std::vector<Fill> Fills(const std::string& content);

// Stroked straight lines in the content (each m..l pair of a stroked path),
// in page coordinates under the same assumption, with the line width, dash
// array and stroke colour (0-255) in effect when the path was stroked.
using Stroke = Segment;
std::vector<Stroke> Strokes(const std::string& content);

// Text in the content: the fill colour (0-255) in effect at each text
// showing operator, in order, and the byte offset of the operator.
struct TextShow {
    int r, g, b;
    size_t at;
};
std::vector<TextShow> TextShows(const std::string& content);

std::string ReadFile(const std::string& path);

// Runs rariro-cli with `args` (shell syntax), returns standard output and
// error together and sets the exit status.
std::string RunCli(const std::string& args, int* status);
// RunCli with the messages locale set (LC_ALL), e.g. "zh_CN.UTF-8" or "C".
std::string RunCliIn(const std::string& locale, const std::string& args, int* status);
std::string MakeTempDir();

}  // namespace testsupport
