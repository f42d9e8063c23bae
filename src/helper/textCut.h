// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting typed text into what the text sheets draw: a passage into rows of
// grid cells, and English text into lines wrapped by measured width, with
// the alignment marks a typed line may end with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "helper/pdfWriter.h"

namespace rariro {

// Whether the character ends a line: line feed and carriage return only.
bool lineSpliter(char32_t c);

// Unicode White_Space (tabs, blanks, no-break and ideographic spaces...).
bool isUnicodeSpace(char32_t c);

// Characters that neither show nor take room: control characters other
// than white space, zero-width and bidirectional marks, the byte-order mark
// and the soft hyphen. The cutters drop them, so they never cost a cell or
// print as a missing-glyph box.
bool isInvisibleChar(char32_t c);

// Punctuation that closes (，。、；：？！ and closing quotes and brackets,
// full-width and ASCII) and that opens (opening quotes and brackets).
bool isClosingMark(char32_t c);
bool isOpeningMark(char32_t c);

// The cells a text fills on grid paper: one character a cell, except that
// two digits, or two Latin letters, share a cell ("2024" takes two cells,
// "100" two: 10 and 0), as pupils write them.
std::vector<std::u32string> GridCells(const std::u32string& text);

// Cuts a passage into rows of `width` cells, as pupils fill grid paper.
// Every paragraph (the pieces between line breaks; empty ones and ones of
// white space alone give nothing) is trimmed of white space at both ends,
// gets two ASCII blanks in front when `indent` is set, and is cut into rows
// of `width` cells (GridCells) with a shorter last row, except that
//  - a closing mark never starts a row: closing marks that would start the
//    next row stay at the end of this one, sharing its last cell with the
//    character they follow (the row then holds more than `width`
//    cells; everything from the row's `width`-th cell on is its last
//    cell, see RowCells);
//  - an opening mark never ends a row that goes on: it moves to the next
//    row, and this row ends a cell short.
// Blanks inside a paragraph take a cell like any character. A width below 1
// leaves every paragraph in one row. Never fails.
std::vector<std::string> CutByLines(const std::string& text, int width, bool indent);

// The cells of a row that CutByLines made for `width` cells (GridCells),
// except that the last cell of an over-full row holds a character and the
// closing marks after it.
std::vector<std::string> RowCells(const std::string& row, int width);

// The alignment marks a typed line may end with; the last line of its
// paragraph carries it on.
inline constexpr const char* kMarkFlushLeft = "|<";  // no indent prefix, left
inline constexpr const char* kMarkRight = ">|";      // right-aligned
inline constexpr const char* kMarkCentre = "|";      // centred

enum class LineAlign { Left, Right, Centre };

// A cut line taken apart for drawing: the text without its mark and how to
// place it ("|<" lines place like unmarked ones).
struct AlignedLine {
    std::string text;
    LineAlign align = LineAlign::Left;
};
AlignedLine SplitAlignMark(const std::string& line);

// Wraps English text into lines no wider than `width` points (plus at most
// the width of a "W"), measured in the document's current font, which the
// caller selects first. Paragraphs are split at line breaks; a paragraph's
// first word gets `prefix` in front unless the paragraph ends with "|<";
// every word is followed by a blank; a word too long for any line is cut
// into pieces ending with "-". The last line of a paragraph ends with the
// paragraph's mark. Never fails (after a writer error all widths are 0).
std::vector<std::string> CutEnstrToLines(const std::string& text, const std::string& prefix, PdfWriter& pdf,
                                         double width);

// The same with the widths from `measure` (the advance width of a string
// in points), for text drawn in more than one font. A `limit` above 0 is
// the most a line may reach, its last word included, whatever the "W" rule
// allows (the end of the ruling it is written on).
using TextWidth = std::function<double(const std::string&)>;
std::vector<std::string> CutEnstrToLines(const std::string& text, const std::string& prefix, const TextWidth& measure,
                                         double width, double limit = 0);

// Typographic and full-width punctuation as the ASCII marks that the
// handwriting fonts have: curly quotes and primes as ' and ", dashes and
// the minus sign as -, the ellipsis as ..., the ideographic full stop and
// comma as . and ,, and the full-width forms U+FF01..U+FF5E (what a Chinese
// input method types) as their ASCII letters, digits and marks. Everything
// else is kept.
std::string AsciiPunctuation(const std::string& text);

}  // namespace rariro
