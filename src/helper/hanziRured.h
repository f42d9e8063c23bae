// SPDX-License-Identifier: GPL-3.0-or-later
// Character practice sheets: three row templates (one character a row with
// pinyin box, stroke steps, model, traced copies and practice cells) and the
// large-character template (two characters a page, all readings, full
// stroke order).
#pragma once

#include <string>
#include <vector>

#include "helper/terms.h"
#include "helper/utils.h"

namespace rariro {

// What distinguishes the three row templates.
struct HanziRowLayout {
    FrameValues frame;
    std::vector<std::string> fonts;
    int rowsPerPage;
    double rowPitch;          // distance of row origins
    double cellTop;           // T - Y
    int cellsPerRow;
    double rowWidth;          // right end of the horizontal frame lines
    bool infoCell;            // cell 1 holds radical, stroke count, structure
    std::vector<int> traced;  // cells with traced copies
    std::vector<int> innerSquares;
    int stepsPerLine;  // 0 = no wrap
    int maxSteps;
    bool twoColumns;  // rows 9..17 in a second column 268 points right
};

// The characters of `terms` one a row (or slot), `rowsPerPage` a page: what
// the character sheets draw, page by page. Never fails.
std::vector<TermBlock> LayOutCharacters(const std::vector<Term>& terms, int rowsPerPage);
// The pages of LayOutCharacters for terms of these lengths (TermLengths),
// without making the blocks. Never fails.
int CharacterPageCount(const std::vector<size_t>& termLengths, int rowsPerPage);

// The row templates share everything but their layout.
class RuredGeneratorHanziRows : public RuredGenerator {
public:
    explicit RuredGeneratorHanziRows(const HanziRowLayout& layout) : layout_(layout) {}
    // Writes the whole sheet to OutputFileName. Throws SheetError.
    void SaveAdv(const std::string& title, const std::string& text, bool bookBinding, const RGB& grid,
                 const RGB& stroke);
    void drawAPage(const std::vector<TermBlock>& blocks, int pageIndex, int pageCount);
    const HanziRowLayout& layout() const { return layout_; }

private:
    Point rowOrigin(int row) const;
    // How far below the row's top the stroke steps of `c` begin: their
    // lines centred in the strip above the cells.
    double stepsTop(const std::string& c) const;
    void drawRowContent(const TermBlock& block);
    void drawGrid();
    const HanziRowLayout& layout_;
};

// "汉字+笔顺": pinyin, stroke steps, model, three traced copies.
class RuredGeneratorHanziTemp1 : public RuredGeneratorHanziRows {
public:
    RuredGeneratorHanziTemp1();
    void Save(const std::string& title, const std::string& text);
};

// "汉字+笔顺+字型部首": adds the information cell.
class RuredGeneratorHanziTemp2 : public RuredGeneratorHanziRows {
public:
    RuredGeneratorHanziTemp2();
    void Save(const std::string& title, const std::string& text);
};

// "汉字+笔顺+字型部首2": two columns of nine shorter rows.
class RuredGeneratorHanziTemp3 : public RuredGeneratorHanziRows {
public:
    RuredGeneratorHanziTemp3();
    void Save(const std::string& title, const std::string& text);
};

// The readings the name sheet shows for character `i` of a typed name.
// A reading the teacher chose (typed in braces, or given by the word list
// of the current pinyin options) is the only one: a name is read one way.
// Otherwise, for the name's first character, its reading as a surname
// where that is not its usual one (曾 zēng), then every reading of the
// character (SinglePinyin) not shown yet.
std::vector<std::string> NameSheetReadings(const Term& name, size_t i);

// "姓名字帖": two large slots a page.
class RuredGeneratorHanziTemp4 : public RuredGenerator {
public:
    static constexpr int slotsPerPage = 2;
    void SaveAdv(const std::string& title, const std::string& text, bool bookBinding, const RGB& grid,
                 const RGB& stroke);
    void drawAPage(const std::vector<TermBlock>& blocks, int pageIndex, int pageCount);
    void Save(const std::string& title, const std::string& text);

private:
    void drawSlot(const std::vector<std::string>& readings, char32_t c, double A);
    void drawSlotGrid(double A);
    void drawSlotLabels(double A);
    std::vector<std::vector<std::string>> readings_;  // by block, as SaveAdv lays them out
};

}  // namespace rariro
