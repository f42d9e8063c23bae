// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/mathQuizRured.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "helper/mathType.h"
#include "helper/utilsMath.h"

namespace rariro {

namespace {

// ---- constants of the quiz sheets ----
// The name line (with 得分) between the title and the first block's label;
// on the numbered sheets beside the stars, else above the first row.
const FrameValues kBlockFrame{{60, 70}, {43, 70}, 28, 504, 504, 750, 38, 51, true};
const FrameValues kNumberedFrame{{60, 88}, {43, 88}, 28, 504, 504, 730, titleBaseline, 71, true};
const std::vector<std::string> kFonts{"puhuiti", "kaiti", "numbers"};
constexpr int kMaxPages = 10;

const MathQuizBlockLayout kTemp1Layout{5, 150, 18};
const MathQuizBlockLayout kTemp2Layout{3, 250, 36};
const MathQuizBlockLayout kTemp3Layout{2, 375, 60};

// Exercise blocks: label and time field in kaiti, formulas in six columns,
// each right-aligned so that the pupil writes the answer after the "=".
const std::string kTimeField = "用时：______________";
constexpr double kLabelSize = 16;
constexpr double kTimeFieldRight = 494;
constexpr double kFormulaSize = 16;
constexpr int kColumns = 6;
constexpr double kFirstColumnRight = 65;
constexpr double kColumnPitch = 85;
constexpr double kRowPitch = 34;
// A child of grades 1-2 writes digits about 8 mm tall and 5 mm wide, so an
// answer of n digits needs about 5n mm after its "=". Measured on written
// sheets, six columns leave at least 14.6 mm (lv1, one digit), 11.5 mm
// (lv2, "10"), 12.1 mm (lv8, two digits) and 9.0 mm (lv9, one digit), but
// only 8.4 mm for the two-digit sums within 20 (lv3, lv4) and 7 mm for the
// three-digit ones within 100 (lv6). Those levels get fewer columns, the
// blocks keeping their rows: five (14 mm) and four (20 mm).
int columnsFor(const std::string& levelKey) {
    if (levelKey == "lv3" || levelKey == "lv4") return 5;
    if (levelKey == "lv6") return 4;
    return kColumns;
}

// Numbered formulas: 24 a page in four left-aligned columns, rows far apart
// for the written working.
constexpr int kNumberedCount = 24;
constexpr int kNumberedColumns = 4;
constexpr double kNumberedColumnPitch = 130;
constexpr double kNumberedRowPitch = 124;
constexpr double kSubtitleWidth = 504;

// The circled numbers 1 to 50; formula i of a numbered page carries entry i.
const std::vector<std::string>& circledNumbers() {
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t;
        for (char32_t c = 0x2460; c <= 0x2473; ++c) t.push_back(EncodeUtf8(c));  // 1-20
        for (char32_t c = 0x3251; c <= 0x325F; ++c) t.push_back(EncodeUtf8(c));  // 21-35
        for (char32_t c = 0x32B1; c <= 0x32BF; ++c) t.push_back(EncodeUtf8(c));  // 36-50
        return t;
    }();
    return table;
}

// Answers: red, after the "=" of their problem, smaller than the problems
// so that they fit before the next column. Remainders are written with
// "……", which only "kaiti" has.
const RGB kAnswerColor{200, 30, 30};
constexpr double kAnswerSize = 13;
constexpr double kAnswerGap = 2;       // from the problem's "=" to its answer
constexpr double kAnswerClearance = 4;  // kept free before the next column
// The last column's answers may reach this far right of x0 (the page has
// no grid there; the footer ends at 504), and never into the printer's
// margin at the page's edge.
constexpr double kAnswerRightLimit = 524;
double answerRightLimit(double x0) { return std::min(x0 + kAnswerRightLimit, PdfWriter::PageWidth - printerMargin); }
const std::string kRemainderMark = "……";
// Numbered problems without "=" (worked out below them) get "=answer" one
// line down.
constexpr double kAnswerLineDrop = 22;

// Document set-up shared by all four templates; seeds the sheet's draws.
int startDocument(RuredGenerator& g, QuizRandom& rng, const FrameValues& frame, const std::string& title,
                  int pages, bool bookBinding, const MathQuizOptions& options) {
    NewDocument(g, kFonts);
    SetSheetCorner(g, frame, bookBinding);
    g.title = filterChars(title, frame.titleMax);
    rng = QuizRandom(options.seed != 0 ? options.seed : RandomQuizSeed());
    return MathQuizPageCount(pages);
}

// Width of an answer at `size`, "……" measured in "kaiti".
double answerWidth(PdfWriter& p, const std::string& prefix, const MathFormula& f, double size) {
    double w = FormulaWidth(p, prefix + std::to_string(f.Answ), size);
    if (f.Remainder != 0) {
        w += p.GetStringWidth(std::to_string(f.Remainder));
        p.SetFont("kaiti", size);
        w += p.GetStringWidth(kRemainderMark);
    }
    return w;
}

// Draws `prefix` and the answer of `f` from x, in red, as large as
// kAnswerSize allows within `room` points.
void drawAnswer(PdfWriter& p, double x, double y, const std::string& prefix, const MathFormula& f, double room) {
    double size = kAnswerSize;
    const double w = answerWidth(p, prefix, f, size);
    if (room > 0 && w > room) size *= room / w;
    const std::string quotient = prefix + std::to_string(f.Answ);
    x += DrawFormula(p, x, y, quotient, size, kAnswerColor);
    if (f.Remainder == 0) return;
    p.SetFont("kaiti", size);
    p.Text(x, y, kRemainderMark);
    x += p.GetStringWidth(kRemainderMark);
    p.SetFont("numbers", size);
    p.Text(x, y, std::to_string(f.Remainder));
}

}  // namespace

uint64_t RandomQuizSeed() {
    // The device's entropy where there is some, mixed with the clock so that
    // two sheets differ even where the device is a fixed sequence.
    std::random_device device;
    const uint64_t entropy = (static_cast<uint64_t>(device()) << 32) ^ device();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const uint64_t seed = entropy ^ (static_cast<uint64_t>(now) * 0x9E3779B97F4A7C15ull);
    return seed != 0 ? seed : 1;
}

int MathQuizPageCount(int pages) { return pages < 1 || pages > kMaxPages ? 1 : pages; }

std::string MathAnswerTitle(const std::string& title) { return title + "（答案）"; }

// ---- block templates ----

RuredGeneratorMathQuizTemp1::RuredGeneratorMathQuizTemp1() : RuredGeneratorMathQuizBlocks(kTemp1Layout) {}
RuredGeneratorMathQuizTemp2::RuredGeneratorMathQuizTemp2() : RuredGeneratorMathQuizBlocks(kTemp2Layout) {}
RuredGeneratorMathQuizTemp3::RuredGeneratorMathQuizTemp3() : RuredGeneratorMathQuizBlocks(kTemp3Layout) {}

void RuredGeneratorMathQuizBlocks::SaveAdv(const std::string& titleText, const std::string& levelKey, int pages,
                                           bool bookBinding, const MathQuizOptions& options) {
    const int pageCount = startDocument(*this, rng_, kBlockFrame, titleText, pages, bookBinding, options);
    drawn_.clear();
    columns_ = columnsFor(levelKey);
    problemTitle_ = title;
    // Every page is drawn, wanted or not: the exercises are drawn at random
    // page by page, and a page shown alone must be the page the file has.
    // The answer pages are numbered on their own ("答案 1 / 3"), as on
    // every sheet with answers.
    for (int p = 0; p < pageCount && pdf->Ok(); ++p) drawAPage(levelKey, p, pageCount);
    if (options.answers) {
        // A key for the teacher: no name to write on it.
        const bool names = nameLine;
        nameLine = false;
        title = filterChars(MathAnswerTitle(problemTitle_), 0);
        pageNumberLabel = answerPageLabel;
        for (int p = 0; p < pageCount && pdf->Ok(); ++p) drawAnswerPage(p, pageCount);
        pageNumberLabel.clear();
        title = problemTitle_;
        nameLine = names;
    }
    WriteDocument(*this);
}

void RuredGeneratorMathQuizBlocks::drawAPage(const std::string& levelKey, int pageIndex, int pageCount) {
    PdfWriter& p = *pdf;
    // The page places the origin (the back of a leaf printed on both sides
    // mirrors it), so it is read after the page begins.
    drawPageFurniture(*this, pageIndex, pageCount, kBlockFrame);
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    p.SetTextColor(0, 0, 0);
    p.SetFont("kaiti", kLabelSize);
    const double timeWidth = p.GetStringWidth(kTimeField);
    MathQuizPool pool;  // no problem twice on a page, where the level allows
    std::vector<std::vector<MathFormula>> page;

    for (int o = 0; o < layout_.blocksPerPage; ++o) {
        const double y = y0 + layout_.blockPitch * o;
        const int exercise = pageIndex * layout_.blocksPerPage + o + 1;
        p.SetTextColor(0, 0, 0);
        p.SetFont("kaiti", kLabelSize);
        p.Text(x0, y, "练习" + std::to_string(exercise) + ":");
        p.Text(x0 + kTimeFieldRight - timeWidth, y, kTimeField);

        // The block keeps its rows; fewer columns give fewer problems.
        const int count = layout_.formulasPerBlock / kColumns * columns_;
        const double pitch = kColumnPitch * kColumns / columns_;
        std::vector<MathFormula> formulas = GenDistinctMathQuiz(rng_, levelKey, count, pool);
        for (size_t i = 0; i < formulas.size(); ++i) {
            const int column = static_cast<int>(i) % columns_;
            const int row = static_cast<int>(i) / columns_;
            const std::string& text = formulas[i].Formula;
            const double right = x0 + kFirstColumnRight + pitch * column;
            DrawFormula(p, right - FormulaWidth(p, text, kFormulaSize), y + kRowPitch * (row + 1), text, kFormulaSize,
                        modelTextColor);
        }
        ResetPdfStyles(p);
        page.push_back(std::move(formulas));
    }
    if (drawn_.size() <= static_cast<size_t>(pageIndex)) drawn_.resize(static_cast<size_t>(pageIndex) + 1);
    drawn_[static_cast<size_t>(pageIndex)] = std::move(page);
}

void RuredGeneratorMathQuizBlocks::drawAnswerPage(int pageIndex, int pageCount) {
    PdfWriter& p = *pdf;
    drawPageFurniture(*this, pageIndex, pageCount, kBlockFrame);
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    if (static_cast<size_t>(pageIndex) >= drawn_.size()) return;
    const auto& blocks = drawn_[static_cast<size_t>(pageIndex)];
    for (size_t o = 0; o < blocks.size(); ++o) {
        const double y = y0 + layout_.blockPitch * static_cast<double>(o);
        const int exercise = pageIndex * layout_.blocksPerPage + static_cast<int>(o) + 1;
        p.SetTextColor(0, 0, 0);
        p.SetFont("kaiti", kLabelSize);
        p.Text(x0, y, "练习" + std::to_string(exercise) + ":");
        const std::vector<MathFormula>& formulas = blocks[o];
        for (size_t i = 0; i < formulas.size(); ++i) {
            const int column = static_cast<int>(i) % columns_;
            const int row = static_cast<int>(i) / columns_;
            const double pitch = kColumnPitch * kColumns / columns_;
            const double right = x0 + kFirstColumnRight + pitch * column;
            const double baseline = y + kRowPitch * (row + 1);
            const std::string& text = formulas[i].Formula;
            DrawFormula(p, right - FormulaWidth(p, text, kFormulaSize), baseline, text, kFormulaSize, modelTextColor);
            // Room up to where the next column's problem begins.
            double limit = answerRightLimit(x0);
            if (column + 1 < columns_ && i + 1 < formulas.size())
                limit = right + pitch - FormulaWidth(p, formulas[i + 1].Formula, kFormulaSize) - kAnswerClearance;
            drawAnswer(p, right + kAnswerGap, baseline, "", formulas[i], limit - right - kAnswerGap);
        }
        ResetPdfStyles(p);
    }
}

// ---- numbered template ----

void RuredGeneratorMathQuizTemp4::SaveAdv(const std::string& titleText, const std::string& subtitle,
                                          const std::string& levelKey, int pages, bool bookBinding,
                                          const MathQuizOptions& options) {
    const int pageCount = startDocument(*this, rng_, kNumberedFrame, titleText, pages, bookBinding, options);
    const std::string sub = filterChars(subtitle, subtitleMaxChars);
    drawn_.clear();
    problemTitle_ = title;
    for (int p = 0; p < pageCount && pdf->Ok(); ++p) drawAPage(levelKey, sub, p, pageCount);
    if (options.answers) {
        // A key for the teacher: no name to write on it.
        const bool names = nameLine;
        nameLine = false;
        title = filterChars(MathAnswerTitle(problemTitle_), 0);
        pageNumberLabel = answerPageLabel;
        for (int p = 0; p < pageCount && pdf->Ok(); ++p) drawAnswerPage(sub, p, pageCount);
        pageNumberLabel.clear();
        title = problemTitle_;
        nameLine = names;
    }
    WriteDocument(*this);
}

void RuredGeneratorMathQuizTemp4::drawAPage(const std::string& levelKey, const std::string& subtitle,
                                            int pageIndex, int pageCount) {
    PdfWriter& p = *pdf;
    drawPageFurniture(*this, pageIndex, pageCount, kNumberedFrame, subtitle, kSubtitleWidth);
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    ResetPdfStyles(p);

    p.SetTextColor(0, 0, 0);
    MathQuizPool pool;
    std::vector<MathFormula> formulas = GenDistinctMathQuiz(rng_, levelKey, kNumberedCount, pool);
    for (size_t i = 0; i < formulas.size(); ++i) {
        const int column = static_cast<int>(i) % kNumberedColumns;
        const int row = static_cast<int>(i) / kNumberedColumns;
        const double x = x0 + kNumberedColumnPitch * column, baseline = y0 + kNumberedRowPitch * row;
        const std::string label = circledNumbers()[i] + " ";
        p.SetFont("numbers", kFormulaSize);
        p.Text(x, baseline, label);
        DrawFormula(p, x + p.GetStringWidth(label), baseline, formulas[i].Formula, kFormulaSize, modelTextColor);
    }
    ResetPdfStyles(p);
    if (drawn_.size() <= static_cast<size_t>(pageIndex)) drawn_.resize(static_cast<size_t>(pageIndex) + 1);
    drawn_[static_cast<size_t>(pageIndex)] = std::move(formulas);
}

void RuredGeneratorMathQuizTemp4::drawAnswerPage(const std::string& subtitle, int pageIndex, int pageCount) {
    PdfWriter& p = *pdf;
    drawPageFurniture(*this, pageIndex, pageCount, kNumberedFrame, subtitle, kSubtitleWidth);
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    ResetPdfStyles(p);
    if (static_cast<size_t>(pageIndex) >= drawn_.size()) return;
    const std::vector<MathFormula>& formulas = drawn_[static_cast<size_t>(pageIndex)];
    for (size_t i = 0; i < formulas.size(); ++i) {
        const int column = static_cast<int>(i) % kNumberedColumns;
        const int row = static_cast<int>(i) / kNumberedColumns;
        const double x = x0 + kNumberedColumnPitch * column;
        const double baseline = y0 + kNumberedRowPitch * row;
        const double limit = column + 1 < kNumberedColumns
                                 ? x0 + kNumberedColumnPitch * (column + 1) - kAnswerClearance
                                 : answerRightLimit(x0);
        const std::string label = circledNumbers()[i] + " ";
        const std::string& text = formulas[i].Formula;
        p.SetTextColor(0, 0, 0);
        p.SetFont("numbers", kFormulaSize);
        p.Text(x, baseline, label);
        const double labelWidth = p.GetStringWidth(label);
        const double end = x + labelWidth + DrawFormula(p, x + labelWidth, baseline, text, kFormulaSize, modelTextColor);
        if (!text.empty() && text.back() == '=') {
            drawAnswer(p, end + kAnswerGap, baseline, "", formulas[i], limit - end - kAnswerGap);
        } else if (const auto steps = MathWorkedSteps(text); !steps.empty()) {
            // Worked out below the problem as the pupil writes it: one
            // operation a line, each line starting with "=", the result last.
            for (size_t k = 0; k < steps.size(); ++k) {
                const std::string line = "=" + steps[k];
                const double size = FormulaSizeToFit(p, line, kAnswerSize, limit - x - labelWidth);
                DrawFormula(p, x + labelWidth, baseline + kAnswerLineDrop * static_cast<double>(k + 1), line, size,
                            kAnswerColor);
            }
        } else {
            drawAnswer(p, x + labelWidth, baseline + kAnswerLineDrop, "=", formulas[i], limit - x - labelWidth);
        }
    }
    ResetPdfStyles(p);
}

}  // namespace rariro
