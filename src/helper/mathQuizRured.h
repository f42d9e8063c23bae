// Arithmetic quiz sheets: numbered exercise blocks of formulas in six columns
// (Temp1 to Temp3, differing in blocks a page and formulas a block), and 24
// formulas a page with circled numbers and room for written working (Temp4).
// The formulas come from GenMathQuiz; no template prints the answers.
#pragma once

#include <string>

#include "helper/utils.h"

namespace rariro {

// What distinguishes the three block templates.
struct MathQuizBlockLayout {
    int blocksPerPage;
    double blockPitch;    // distance of block tops
    int formulasPerBlock;  // six a row
};

// Page count of a quiz sheet: 1 to 10 as asked, anything else 1.
int MathQuizPageCount(int pages);

// The block templates share everything but their layout.
class RuredGeneratorMathQuizBlocks : public RuredGenerator {
public:
    explicit RuredGeneratorMathQuizBlocks(const MathQuizBlockLayout& layout) : layout_(layout) {}
    // Writes `pages` pages (1..10, else 1) of exercise blocks of the level to
    // OutputFileName. Throws SheetError (font or write failure).
    void SaveAdv(const std::string& title, const std::string& levelKey, int pages, bool bookBinding);
    void drawAPage(const std::string& levelKey, int pageIndex, int pageCount);
    const MathQuizBlockLayout& layout() const { return layout_; }

private:
    const MathQuizBlockLayout& layout_;
};

// Five blocks of 18 formulas a page ("lv1", "lv2").
class RuredGeneratorMathQuizTemp1 : public RuredGeneratorMathQuizBlocks {
public:
    RuredGeneratorMathQuizTemp1();
};

// Three blocks of 36 formulas a page ("lv3", "lv4").
class RuredGeneratorMathQuizTemp2 : public RuredGeneratorMathQuizBlocks {
public:
    RuredGeneratorMathQuizTemp2();
};

// Two blocks of 60 formulas a page ("lv6", "lv8", "lv9").
class RuredGeneratorMathQuizTemp3 : public RuredGeneratorMathQuizBlocks {
public:
    RuredGeneratorMathQuizTemp3();
};

// 24 formulas a page, each after its circled number, rows 124 points apart
// ("lv17", "lv18"). A subtitle ending in ">|" is right-aligned without the
// marker; any other subtitle is centred.
class RuredGeneratorMathQuizTemp4 : public RuredGenerator {
public:
    // Writes `pages` pages (1..10, else 1) to OutputFileName. Throws SheetError.
    void SaveAdv(const std::string& title, const std::string& subtitle, const std::string& levelKey, int pages,
                 bool bookBinding);
    void drawAPage(const std::string& levelKey, const std::string& subtitle, int pageIndex, int pageCount);
};

}  // namespace rariro
