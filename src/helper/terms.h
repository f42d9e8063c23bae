// SPDX-License-Identifier: GPL-3.0-or-later
// Typed words into terms, and terms laid out over the rows and pages of a
// grid of cells. Used by the character, pinyin and word sheets.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace rariro {

// One typed word: its characters (only characters of the built-in table),
// one pinyin text per character (explicit, else dictionary, else empty; a
// single blank shows no pinyin) and one print flag per character ("+").
struct Term {
    std::vector<char32_t> chars;
    std::vector<std::string> pinyins;
    std::vector<bool> printFlag;
    // Whether the character's pinyin was typed in braces (and understood).
    std::vector<bool> typedPinyin;
};

// A term, or a contiguous piece of one, placed at (page, row, column); the
// column counts cells from the row's start and may be fractional (gaps).
struct TermBlock {
    std::array<double, 3> cursor{0, 0, 0};
    Term term;
    int page() const { return static_cast<int>(cursor[0]); }
    int row() const { return static_cast<int>(cursor[1]); }
    double column() const { return cursor[2]; }
};

// Vowel -> its forms for tones 0 (unmarked) to 4.
const std::array<std::string, 5>& toneMarks(const std::string& vowel);

// One term per piece of the text between separators (runs of ASCII white
// space and ASCII or full-width commas), empty pieces included: braces set a
// character's pinyin (a text in braces that is no pinyin, IsTypedPinyin,
// leaves the character its own reading), "+" flags it, characters outside
// the built-in table are dropped. A word whose dictionary pinyin does not give one syllable per
// character keeps only its explicit pinyin and "Err gen pinyin." is written
// to standard error. Never fails.
// `characterList`: the text lists characters to practise (the character
// sheets), so each character gets its full tone (see characterList.h); else
// the words are read as words (眼睛 yǎn jing on a dictation sheet).
std::vector<Term> parserTerms(const std::string& text, bool characterList = false);

// The number of characters of each term parserTerms makes of `text`,
// without making the terms or looking up pinyin: all that a layout depends
// on, at a small part of the cost. Never fails.
std::vector<size_t> TermLengths(const std::string& text);
// The number of characters of each of `terms`.
std::vector<size_t> TermLengths(const std::vector<Term>& terms);

// Typed pinyin ("hang2", "lv4", "hǎo") to pinyin with a tone mark; a single
// blank for an empty text.
std::string parserPinyin(const std::string& typed);

// Places the terms over rows of `cellsPerRow` cells, `rowsPerPage` rows a
// page, `gap` cells between neighbouring terms; long terms continue on the
// following rows and pages. Empty terms take no place (a text of empty
// terms alone gives one empty block at the start). Cells and rows below 1
// are taken as 1, a gap below 0 (or not a number) as 0.
std::vector<TermBlock> splitTermsByPage(const std::vector<Term>& terms, int cellsPerRow, int rowsPerPage,
                                        double gap);

// Pages needed for the blocks: the last block's page + 1, at least 1.
int pageCountOf(const std::vector<TermBlock>& blocks);

// What splitTermsByPage comes to for terms of these lengths (TermLengths),
// found by the same placement without making the blocks: the pages
// (pageCountOf of the blocks) and the rows that hold at least one block.
struct TermsLayoutSize {
    int pages = 1;
    size_t filledRows = 0;
};
TermsLayoutSize measureTermsByPage(const std::vector<size_t>& termLengths, int cellsPerRow, int rowsPerPage,
                                   double gap);

// The blocks placed on `page`: one run, since blocks come in placement
// order (found by binary search, so drawing every page of a long sheet
// stays linear). The iterators point into `blocks`.
std::pair<std::vector<TermBlock>::const_iterator, std::vector<TermBlock>::const_iterator> BlocksOfPage(
    const std::vector<TermBlock>& blocks, int page);

}  // namespace rariro
