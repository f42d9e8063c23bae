// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin sheets: the typed words in field grids with a four-line pinyin
// staff over every square; the pupil writes the pinyin, flagged characters
// ("+") have theirs printed as a model. Answer pages with every word's
// pinyin close the sheet. Two templates: wide-spaced squares (Temp1) and
// touching squares (Temp2).
#pragma once

#include <string>
#include <vector>

#include "helper/wordSheets.h"
#include "helper/terms.h"
#include "helper/utils.h"

namespace rariro {

// What distinguishes the two pinyin templates.
struct PhoneticLayout {
    FrameValues frame;  // W is also the grid width and the subtitle width
    int cellsPerRow;
    int rowsPerPage;
    double columnPitch;     // P: column k is centred at x0 + P·k + P/2
    double squareInset;     // left inset of a square in its column
    double rowPitch;        // R: row t has its top at y0 + R·t
    double staffHeight;     // S: staff from the row top, the square below it
    double pinyinSize;      // "pinyin" font
    double pinyinBaseline;  // below the row top
    double charBaseline;    // "kaiti" 29, below the row top
    bool touchingSquares;   // neighbouring squares share their sides
    bool saveBookBinding;   // what Save uses
};

// The two pinyin templates share everything but their layout. A practice
// page has its blocks, then the grid over them.
class RuredGeneratorPhoneticSheet : public RuredGeneratorWordSheet {
public:
    explicit RuredGeneratorPhoneticSheet(const PhoneticLayout& layout);
    // SaveAdv with this template's book binding and the default grid colour.
    void Save(const std::string& title, const std::string& subtitle, const std::string& text);
    const PhoneticLayout& layout() const { return layout_; }

private:
    void drawBlock(const TermBlock& block) override;
    void drawPageGrid() override;
    const PhoneticLayout& layout_;
    // The columns of each row of the page that hold a character (the rows
    // that hold none stay empty): a staff runs only over a word's cells
    // and over rows left free, so that no empty staff beside a word reads
    // as a blank to fill.
    std::vector<std::vector<bool>> filled_;
};

// "田字格(大间距)": 9 squares a row, 16 points apart, 10 rows a page.
class RuredGeneratorPhoneticTemp1 : public RuredGeneratorPhoneticSheet {
public:
    RuredGeneratorPhoneticTemp1();
};

// "田字格(小间距)": 12 touching squares a row, 10 rows a page, the staff as
// tall as Temp1's.
class RuredGeneratorPhoneticTemp2 : public RuredGeneratorPhoneticSheet {
public:
    RuredGeneratorPhoneticTemp2();
};

}  // namespace rariro
