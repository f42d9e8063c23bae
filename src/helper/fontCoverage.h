// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters the program can draw, and in which face: the one answer
// every sheet, the title and the pre-write check use. A face's coverage is
// read from the font's own character map.
#pragma once

#include <string>
#include <vector>

namespace rariro {

class PdfWriter;

// The face that draws characters a text face lacks (traditional forms in
// passages, English texts and titles).
extern const char* const kFallbackFace;

// Whether `family` (a font-table family) has a glyph for `c`. The font's
// bytes come from GetFontBytes; its character map is read once per family
// and kept for the process. Throws SheetError when the font cannot be
// loaded; a font FreeType cannot read covers nothing.
bool FontCovers(const std::string& family, char32_t c);

// The face that draws `c` in text set in `family`: `family` when it has the
// glyph, else the fallback face when that has it, else "" (no face can draw
// it; the caller keeps its place empty). A blank is always `family`'s.
std::string FaceFor(const std::string& family, char32_t c);

// Whether some face draws `c` in text set in `family`.
inline bool CanDraw(const std::string& family, char32_t c) { return !FaceFor(family, c).empty(); }

// The characters of `text` that no face can draw in `family`, each once, in
// order of first appearance (for the warning before a sheet is written).
std::u32string Undrawable(const std::string& family, const std::string& text);

// A stretch of text that one face draws; an empty face marks characters no
// face can draw.
struct FaceRun {
    std::string face;
    std::string text;
};
std::vector<FaceRun> FaceRuns(const std::string& family, const std::string& text);

// Selects `face` at `size`, registering it with the document first when the
// document does not have it yet (the fallback face is registered on need).
void UseFace(PdfWriter& pdf, const std::string& face, double size);

// Width and drawing of one line of text in `family` at `size` points, each
// character in its face (FaceFor). A character no face draws keeps a blank
// of one em. The fallback face is registered with the document on first
// need. The current font afterwards is unspecified.
double TextWidthWithFallback(PdfWriter& pdf, const std::string& family, double size, const std::string& text);
void TextWithFallback(PdfWriter& pdf, const std::string& family, double size, double x, double y,
                      const std::string& text);

}  // namespace rariro
