// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic quiz sheets: numbered exercise blocks of formulas in six columns
// (Temp1 to Temp3, differing in blocks a page and formulas a block), and 24
// formulas a page with circled numbers and room for written working (Temp4).
// The problems of a page do not repeat where the level knows enough of
// them. On request the sheet ends with answer pages laid out like the
// problem pages, the answers in red after each problem, and a seed makes
// the problems repeatable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helper/utils.h"
#include "helper/utilsMath.h"

namespace rariro {

// What the four templates share beyond the frame: whether answer pages
// follow, and the seed (0: a random sheet).
struct MathQuizOptions {
    bool answers = false;
    uint64_t seed = 0;  // the problems depend on nothing else; 0: RandomQuizSeed
};

// A seed for a sheet that asked for none (never 0).
uint64_t RandomQuizSeed();

// The title of the answer pages.
std::string MathAnswerTitle(const std::string& title);

// What distinguishes the three block templates.
struct MathQuizBlockLayout {
    int blocksPerPage;
    double blockPitch;    // distance of block tops
    int formulasPerBlock;  // six a row; levels with long answers take fewer a row (same rows)
};

// Page count of a quiz sheet: 1 to 10 as asked, anything else 1.
int MathQuizPageCount(int pages);

// The block templates share everything but their layout.
class RuredGeneratorMathQuizBlocks : public RuredGenerator {
public:
    explicit RuredGeneratorMathQuizBlocks(const MathQuizBlockLayout& layout) : layout_(layout) {}
    // Writes `pages` pages (1..10, else 1) of exercise blocks of the level to
    // OutputFileName. Throws SheetError (font or write failure).
    void SaveAdv(const std::string& title, const std::string& levelKey, int pages, bool bookBinding,
                 const MathQuizOptions& options = {});
    // Draws a page of new problems and keeps them for the answer pages.
    void drawAPage(const std::string& levelKey, int pageIndex, int pageCount);
    // The answers to the problems of page `pageIndex` of `pageCount` problem
    // pages, laid out like it; its page number goes on after the problems.
    void drawAnswerPage(int pageIndex, int pageCount);
    const MathQuizBlockLayout& layout() const { return layout_; }

private:
    const MathQuizBlockLayout& layout_;
    QuizRandom rng_{RandomQuizSeed()};  // this sheet's draws, seeded by SaveAdv
    std::string problemTitle_;
    std::vector<std::vector<std::vector<MathFormula>>> drawn_;  // page, block, problems
    int columns_ = 6;  // of this sheet's blocks (fewer for long answers)
};

// Five blocks of 18 formulas a page ("lv1", "lv2").
class RuredGeneratorMathQuizTemp1 : public RuredGeneratorMathQuizBlocks {
public:
    RuredGeneratorMathQuizTemp1();
};

// Three blocks of six rows a page ("lv3", "lv4": five a row, for two-digit answers).
class RuredGeneratorMathQuizTemp2 : public RuredGeneratorMathQuizBlocks {
public:
    RuredGeneratorMathQuizTemp2();
};

// Two blocks of ten rows a page ("lv8", "lv9": six a row; "lv6": four, for three-digit answers).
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
                 bool bookBinding, const MathQuizOptions& options = {});
    // Draws a page of new problems and keeps them for the answer pages.
    void drawAPage(const std::string& levelKey, const std::string& subtitle, int pageIndex, int pageCount);
    // The answers to the problems of page `pageIndex` of `pageCount` problem
    // pages, laid out like it; its page number goes on after the problems.
    void drawAnswerPage(const std::string& subtitle, int pageIndex, int pageCount);

private:
    QuizRandom rng_{RandomQuizSeed()};  // this sheet's draws, seeded by SaveAdv
    std::string problemTitle_;
    std::vector<std::vector<MathFormula>> drawn_;  // page, problems
};

}  // namespace rariro
