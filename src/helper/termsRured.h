// SPDX-License-Identifier: GPL-3.0-or-later
// Word dictation sheets: every typed word gets a box of field-grid squares
// with each character's pinyin above its square; the pupil writes the
// characters, flagged characters ("+") are printed as a model. Answer pages
// with the words themselves, in two columns, close the sheet. Two
// templates: 42-point squares (Temp1) and 30-point squares (Temp1Mini).
#pragma once

#include <string>
#include <vector>

#include "helper/wordSheets.h"
#include "helper/terms.h"
#include "helper/utils.h"

namespace rariro {

// What distinguishes the two word templates.
struct TermsLayout {
    FrameValues frame;  // W centres the title; Wf is the footer's right edge
    int cellsPerRow;
    int rowsPerPage;
    double cell;            // C: square side and column pitch
    double rowPitch;        // R: row t has its top at y0 + R·t
    double pinyinSize;      // "pinyin" font
    double pinyinBaseline;  // below the row top
    double charSize;        // "kaiti" font
    double charBaseline;    // below the row top
    double guideDash;       // dash and space of the squares' centre lines
    double subtitleWidth;   // the subtitle is centred on it or ends at it
    AnswerPageLayout answers;
};

// The two word templates share everything but their layout. A practice
// page's blocks each get their box right after their text.
class RuredGeneratorTermsSheet : public RuredGeneratorWordSheet {
public:
    explicit RuredGeneratorTermsSheet(const TermsLayout& layout);
    // SaveAdv without book binding and with the default grid colour.
    void Save(const std::string& title, const std::string& subtitle, const std::string& text);
    const TermsLayout& layout() const { return layout_; }

private:
    void drawBlock(const TermBlock& block) override;
    void drawBlockText(const TermBlock& block);
    void drawBox(const TermBlock& block);
    const TermsLayout& layout_;
};

// "田字格": 42-point squares, 12 a row, 10 rows a page.
class RuredGeneratorTermsTemp1 : public RuredGeneratorTermsSheet {
public:
    RuredGeneratorTermsTemp1();
};

// "田字格(1CM小格)": 1 cm squares, 17 a row, 14 rows a page.
class RuredGeneratorTermsTemp1Mini : public RuredGeneratorTermsSheet {
public:
    RuredGeneratorTermsTemp1Mini();
};

}  // namespace rariro
