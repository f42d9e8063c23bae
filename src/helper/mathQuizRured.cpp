#include "helper/mathQuizRured.h"

#include <vector>

#include "helper/utilsMath.h"

namespace rariro {

namespace {

// ---- constants of the quiz sheets ----
const FrameValues kBlockFrame{{60, 70}, {43, 70}, 28, 504, 504, 750, 38};
const FrameValues kNumberedFrame{{60, 88}, {43, 88}, 28, 504, 504, 730, 30};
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

// Document set-up shared by all four templates.
int startDocument(RuredGenerator& g, const FrameValues& frame, const std::string& title, int pages,
                  bool bookBinding) {
    NewDocument(g, kFonts);
    g.leftUpCorner = frame.corner(bookBinding);
    g.title = filterChars(title, frame.titleMax);
    return MathQuizPageCount(pages);
}

}  // namespace

int MathQuizPageCount(int pages) { return pages < 1 || pages > kMaxPages ? 1 : pages; }

// ---- block templates ----

RuredGeneratorMathQuizTemp1::RuredGeneratorMathQuizTemp1() : RuredGeneratorMathQuizBlocks(kTemp1Layout) {}
RuredGeneratorMathQuizTemp2::RuredGeneratorMathQuizTemp2() : RuredGeneratorMathQuizBlocks(kTemp2Layout) {}
RuredGeneratorMathQuizTemp3::RuredGeneratorMathQuizTemp3() : RuredGeneratorMathQuizBlocks(kTemp3Layout) {}

void RuredGeneratorMathQuizBlocks::SaveAdv(const std::string& titleText, const std::string& levelKey, int pages,
                                           bool bookBinding) {
    const int pageCount = startDocument(*this, kBlockFrame, titleText, pages, bookBinding);
    // Every page is drawn, wanted or not: the exercises are drawn at random
    // page by page, and a page shown alone must be the page the file has.
    for (int p = 0; p < pageCount && pdf->Ok(); ++p) drawAPage(levelKey, p, pageCount);
    WriteDocument(*this);
}

void RuredGeneratorMathQuizBlocks::drawAPage(const std::string& levelKey, int pageIndex, int pageCount) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    drawPageFurniture(*this, pageIndex, pageCount, kBlockFrame);
    p.SetTextColor(0, 0, 0);
    p.SetFont("kaiti", kLabelSize);
    const double timeWidth = p.GetStringWidth(kTimeField);

    for (int o = 0; o < layout_.blocksPerPage; ++o) {
        const double y = y0 + layout_.blockPitch * o;
        const int exercise = pageIndex * layout_.blocksPerPage + o + 1;
        p.SetTextColor(0, 0, 0);
        p.SetFont("kaiti", kLabelSize);
        p.Text(x0, y, "练习" + std::to_string(exercise) + ":");
        p.Text(x0 + kTimeFieldRight - timeWidth, y, kTimeField);

        const std::vector<MathFormula> formulas = GenMathQuiz(levelKey, layout_.formulasPerBlock, false);
        p.SetFont("numbers", kFormulaSize);
        for (size_t i = 0; i < formulas.size(); ++i) {
            const int column = static_cast<int>(i) % kColumns;
            const int row = static_cast<int>(i) / kColumns;
            const std::string& text = formulas[i].Formula;
            const double right = x0 + kFirstColumnRight + kColumnPitch * column;
            p.Text(right - p.GetStringWidth(text), y + kRowPitch * (row + 1), text);
        }
        ResetPdfStyles(p);
    }
}

// ---- numbered template ----

void RuredGeneratorMathQuizTemp4::SaveAdv(const std::string& titleText, const std::string& subtitle,
                                          const std::string& levelKey, int pages, bool bookBinding) {
    const int pageCount = startDocument(*this, kNumberedFrame, titleText, pages, bookBinding);
    const std::string sub = filterChars(subtitle, subtitleMaxChars);
    for (int p = 0; p < pageCount && pdf->Ok(); ++p) drawAPage(levelKey, sub, p, pageCount);
    WriteDocument(*this);
}

void RuredGeneratorMathQuizTemp4::drawAPage(const std::string& levelKey, const std::string& subtitle,
                                            int pageIndex, int pageCount) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    drawPageFurniture(*this, pageIndex, pageCount, kNumberedFrame, subtitle, kSubtitleWidth);
    ResetPdfStyles(p);

    p.SetTextColor(0, 0, 0);
    const std::vector<MathFormula> formulas = GenMathQuiz(levelKey, kNumberedCount, false);
    p.SetFont("numbers", kFormulaSize);
    for (size_t i = 0; i < formulas.size(); ++i) {
        const int column = static_cast<int>(i) % kNumberedColumns;
        const int row = static_cast<int>(i) / kNumberedColumns;
        p.Text(x0 + kNumberedColumnPitch * column, y0 + kNumberedRowPitch * row,
               circledNumbers()[i] + " " + formulas[i].Formula);
    }
    ResetPdfStyles(p);
}

}  // namespace rariro
