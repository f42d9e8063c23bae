// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/hanziRured.h"

#include <algorithm>
#include <cmath>

#include "helper/drawStrokes.h"
#include "helper/pinyin/pinyin.h"

namespace rariro {

namespace {

// ---- constants of the character sheets ----
constexpr double kCell = 42;
// The name line sits between the title and the grid's top (y0 = 52),
// clear of both.
constexpr double kNameBaseline = 47;

const HanziRowLayout kTemp1Layout{
    {{60, 52}, {43, 52}, 28, 504, 504, 770, titleBaseline, kNameBaseline},
    {"puhuiti", "kaiti", "pinyin"},
    12, 63, 21, 12, 504.5, false, {1, 2, 7}, {3, 4, 8, 9}, 0, 27, false};
const HanziRowLayout kTemp2Layout{
    {{60, 52}, {43, 52}, 28, 504, 504, 770, titleBaseline, kNameBaseline},
    {"puhuiti", "kaiti", "songti", "bushou", "pinyin"},
    12, 63, 21, 12, 504.5, true, {2, 3, 7}, {4, 5, 8, 9}, 0, 27, false};
const HanziRowLayout kTemp3Layout{
    {{55, 52}, {35, 52}, 28, 520, 520, 770, titleBaseline, kNameBaseline, false, 520.5},
    {"puhuiti", "kaiti", "songti", "bushou", "pinyin"},
    18, 84, 42, 6, 252.5, true, {2, 3}, {4}, 12, 24, true};

const FrameValues kTemp4Frame{{60, 52}, {43, 52}, 28, 504, 504, 770, titleBaseline, kNameBaseline};
const std::vector<std::string> kTemp4Fonts{"puhuiti", "kaiti", "songti", "bushou", "pinyin"};
constexpr double kSlotPitch = 406;
constexpr double kLabelSize = 12;  // the slot's labels (部首: 字型: 笔画: 笔顺:)
// Readings on the large template end this far right of x0 (the stave ends
// at 504).
constexpr double kTemp4StaveEnd = 500;

// Pinyin over a character's row: its size, and the room left free at the
// box's sides (a quarter of the size, as on the word sheets).
constexpr double kPinyinSize = 13;
constexpr double kPinyinSpace = 0.25;

// A character of the table that has no stroke outline still gets its row;
// where the steps would be, a short grey note says why none are shown.
// On the large template it stands beside "笔顺:", as large as that label.
void noOutlineNote(PdfWriter& p, const THanzi& h, double x, double y, const char* family = "kaiti",
                   double size = 9) {
    std::vector<StrokeOutline> strokes;
    if (h.Bihua <= 0 || RecordStrokes(h, strokes)) return;
    p.SetAlpha(1);
    p.SetTextColor(pageNumberColor);
    p.SetFont(family, size);
    p.Text(x, y + 12, "暂无笔顺");
}

// Characters whose reading as a surname is not their most common one: on
// the name sheet, the first character of a name is read this way first.
struct SurnameReading {
    char32_t c;
    const char* reading;
    const char* why;
};
const SurnameReading kSurnameReadings[] = {
    {U'曾', "zēng", "céng (曾经) is the common word; the surname is Zēng"},
    {U'单', "shàn", "dān (单独) is the common word; the surname is Shàn"},
    {U'解', "xiè", "jiě (解决) is the common word; the surname is Xiè"},
    {U'查', "zhā", "chá (检查) is the common word; the surname is Zhā"},
    {U'仇', "qiú", "chóu (仇恨) is the common word; the surname is Qiú"},
    {U'朴', "piáo", "pǔ (朴素) is the common word; the Korean surname is Piáo"},
    {U'区', "ōu", "qū (地区) is the common word; the surname is Ōu"},
};

const char* surnameReading(char32_t c) {
    for (const SurnameReading& s : kSurnameReadings)
        if (s.c == c) return s.reading;
    return nullptr;
}

// Line styles, all in the grid colour.
enum class LineStyle { Frame, Guide, BoxGuide, Inner };

void lineStyle(PdfWriter& pdf, LineStyle s, const RGB& grid) {
    pdf.SetDrawColor(grid);
    switch (s) {
        case LineStyle::Frame:
            pdf.SetLineWidth(1);
            pdf.SetAlpha(1);
            pdf.SetDashPattern({}, 0);
            break;
        case LineStyle::Guide:
            pdf.SetLineWidth(0.5);
            pdf.SetAlpha(0.5);
            pdf.SetDashPattern({2.8, 2.8}, 0);
            break;
        case LineStyle::BoxGuide:
            pdf.SetLineWidth(0.5);
            pdf.SetAlpha(0.5);
            pdf.SetDashPattern({3.22, 3.22}, 0);
            break;
        case LineStyle::Inner:
            pdf.SetLineWidth(0.5);
            pdf.SetAlpha(0.5);
            pdf.SetDashPattern({}, 0);
            break;
    }
}

void centredText(PdfWriter& pdf, double cx, double y, const std::string& s) {
    pdf.Text(cx - pdf.GetStringWidth(s) / 2, y, s);
}

// Document set-up, layout of the text and every page, then the file.
template <typename DrawPage>
void saveSheet(RuredGenerator& g, const FrameValues& frame, const std::vector<std::string>& fonts,
               const std::string& title, const std::string& text, bool bookBinding, const RGB& grid,
               const RGB& stroke, int rowsPerPage, DrawPage drawPage) {
    NewDocument(g, fonts);
    SetSheetCorner(g, frame, bookBinding);
    g.title = filterChars(title, frame.titleMax);
    g.gridColor = grid;
    g.strokeColor = stroke;
    // A list of characters: each in its full tone.
    const std::vector<TermBlock> blocks = LayOutCharacters(parserTerms(text, true), rowsPerPage);
    const int pages = pageCountOf(blocks);
    for (int p = 0; p < pages && g.pdf->Ok(); ++p) {
        if (g.pdf->WantsPage(p)) drawPage(blocks, p, pages);
        else g.pdf->AddPage();
    }
    WriteDocument(g);
}

}  // namespace

// One character a row; the gap only ends the row.
constexpr int kCharacterCells = 1;
constexpr double kCharacterGap = 0.5;

std::vector<TermBlock> LayOutCharacters(const std::vector<Term>& terms, int rowsPerPage) {
    return splitTermsByPage(terms, kCharacterCells, rowsPerPage, kCharacterGap);
}

int CharacterPageCount(const std::vector<size_t>& termLengths, int rowsPerPage) {
    return measureTermsByPage(termLengths, kCharacterCells, rowsPerPage, kCharacterGap).pages;
}

// ---- row templates ----

RuredGeneratorHanziTemp1::RuredGeneratorHanziTemp1() : RuredGeneratorHanziRows(kTemp1Layout) {}
RuredGeneratorHanziTemp2::RuredGeneratorHanziTemp2() : RuredGeneratorHanziRows(kTemp2Layout) {}
RuredGeneratorHanziTemp3::RuredGeneratorHanziTemp3() : RuredGeneratorHanziRows(kTemp3Layout) {}

void RuredGeneratorHanziTemp1::Save(const std::string& title, const std::string& text) {
    SaveAdv(title, text, false, gridColorBlue, defaultStrokeColor);
}
void RuredGeneratorHanziTemp2::Save(const std::string& title, const std::string& text) {
    SaveAdv(title, text, false, gridColorBlue, defaultStrokeColor);
}
void RuredGeneratorHanziTemp3::Save(const std::string& title, const std::string& text) {
    SaveAdv(title, text, true, gridColorBlue, defaultStrokeColor);
}

void RuredGeneratorHanziRows::SaveAdv(const std::string& title, const std::string& text, bool bookBinding,
                                      const RGB& grid, const RGB& stroke) {
    saveSheet(*this, layout_.frame, layout_.fonts, title, text, bookBinding, grid, stroke, layout_.rowsPerPage,
              [this](const std::vector<TermBlock>& b, int p, int n) { drawAPage(b, p, n); });
}

Point RuredGeneratorHanziRows::rowOrigin(int row) const {
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    if (!layout_.twoColumns) return {x0, y0 + layout_.rowPitch * row};
    const int column = row / 9;
    return {x0 + 268.0 * column, y0 + layout_.rowPitch * (row - 9 * column)};
}

void RuredGeneratorHanziRows::drawAPage(const std::vector<TermBlock>& blocks, int pageIndex, int pageCount) {
    drawPageFurniture(*this, pageIndex, pageCount, layout_.frame);
    const auto [first, last] = BlocksOfPage(blocks, pageIndex);
    for (auto b = first; b != last; ++b) {
        if (b->term.chars.empty()) continue;
        drawRowContent(*b);
        ResetPdfStyles(*pdf);
    }
    // The grid is the same on every page: written once, placed again.
    // (Keyed by the origin: the pages of a sheet printed on both sides differ.)
    pdf->Reuse("grid " + std::to_string(leftUpCorner.X), 0, 0, [this] { drawGrid(); }, 0, 0, PdfWriter::PageWidth,
               PdfWriter::PageHeight);
    ResetPdfStyles(*pdf);
}

double RuredGeneratorHanziRows::stepsTop(const std::string& c) const {
    // The strip above the row's cells: up to the cells' top line.
    const double band = layout_.cellTop;
    int lines = 1;
    if (layout_.stepsPerLine > 0) {
        std::vector<StrokeOutline> strokes;
        size_t n = RecordStrokes(LoadHanzi(c), strokes) ? strokes.size() : 0;
        if (layout_.maxSteps > 0) n = std::min(n, static_cast<size_t>(layout_.maxSteps));
        const size_t perLine = static_cast<size_t>(layout_.stepsPerLine);
        lines = std::max<int>(1, static_cast<int>((n + perLine - 1) / perLine));
    }
    // A step's outlines fill its box evenly above and below (their ink
    // spans 0.4 to 16.8 of the 17 points), so centring the boxes centres
    // the ink: the last strokes no longer run into the cells' top line.
    const double height = kStrokeStepWidth + kStrokeLineHeight * (lines - 1);
    return (band - height) / 2;
}

void RuredGeneratorHanziRows::drawRowContent(const TermBlock& block) {
    PdfWriter& p = *pdf;
    const Point o = rowOrigin(block.row());
    const double X = o.X, Y = o.Y, T = Y + layout_.cellTop;
    const std::string c = EncodeUtf8(block.term.chars.front());
    const std::string& py = block.term.pinyins.front();

    p.SetTextColor(modelTextColor);
    // A long syllable (chuáng, zhuāng) is set smaller rather than cut by
    // the box's sides, as on the word sheets.
    const double pyWidth = SetFontToFit(p, "pinyin", kPinyinSize, py, kCell - kPinyinSpace * kPinyinSize);
    p.Text(X + 21 - pyWidth / 2, T - 7.5, py);

    auto modelAndCopies = [&] {
        p.SetFont("kaiti", 29);
        const double w = p.GetStringWidth(c);
        p.SetTextColor(modelTextColor);
        p.Text(X + 21 - w / 2, T + 31, c);
        p.SetTextColor(strokeColor);
        p.SetAlpha(0.9);
        for (int k : layout_.traced) p.Text(X + 21 - w / 2 + kCell * k, T + 31, c);
    };

    const double stepsY = Y + stepsTop(c);
    if (!layout_.infoCell) {
        modelAndCopies();
        noOutlineNote(p, DrawStrokes(p, X + 50, stepsY, c, layout_.stepsPerLine, layout_.maxSteps, X + layout_.rowWidth),
                      X + 50, stepsY);
        return;
    }
    // The steps keep within the grid's right edge (27 steps from X + 50
    // would pass it).
    const THanzi h = DrawStrokes(p, X + 50, stepsY, c, layout_.stepsPerLine, layout_.maxSteps, X + layout_.rowWidth);
    noOutlineNote(p, h, X + 50, stepsY);
    if (!h.Bushou.empty()) {
        p.SetAlpha(1);
        p.SetTextColor(modelTextColor);
        p.SetFont("bushou", 12);
        p.Text(X + 47, T + 15, h.Bushou);
        p.SetFont("songti", 12);
        centredText(p, X + 74, T + 15, std::to_string(h.Bihua));
        centredText(p, X + 63, T + 36, h.Zixing);
    }
    modelAndCopies();
}

// The grid is drawn style by style (all frame lines, then all guide lines,
// then the inner squares): every line has the grid colour, so the order of
// lines among themselves does not show, and one path per style keeps a
// page's drawing operations few.
void RuredGeneratorHanziRows::drawGrid() {
    PdfWriter& p = *pdf;
    const RGB& g = gridColor;
    const double x0 = leftUpCorner.X, y0 = leftUpCorner.Y;
    const double width = layout_.rowWidth;
    const int rows = layout_.rowsPerPage;
    // Row i: block origin (X, Y), top of the cells T, bottom B.
    struct Row { double X, Y, T, B; };
    std::vector<Row> rowList;
    for (int i = 0; i < rows; ++i) {
        const Point o = rowOrigin(i);
        rowList.push_back({o.X, o.Y, o.Y + layout_.cellTop, o.Y + layout_.rowPitch});
    }
    // The pinyin box: below the steps' strip in the two-column layout, the
    // top of the row otherwise.
    const double boxTop = layout_.twoColumns ? 21 : 0;
    auto isInfo = [this](int k) { return layout_.infoCell && k == 1; };

    lineStyle(p, LineStyle::Frame, g);
    if (!layout_.twoColumns) {
        p.Line(x0, y0, x0, y0 + 756.5);
        p.Line(x0 - 0.5, y0, x0 + 42.5, y0);
    }
    for (const Row& r : rowList) {
        if (layout_.twoColumns) {
            p.Line(r.X, r.Y + 21, r.X + 42.5, r.Y + 21);
            p.Line(r.X, r.Y + 20.5, r.X, r.Y + 84.5);
        }
        p.Line(r.X + 42, r.Y + boxTop, r.X + 42, r.T);
        p.Line(r.X, r.T, r.X + width, r.T);
        p.Line(r.X, r.B, r.X + width, r.B);
        for (int k = 0; k < layout_.cellsPerRow; ++k) {
            const double R = r.X + kCell * (k + 1);
            if (isInfo(k)) {
                // The information cell: radical and stroke count above, structure below.
                p.Line(R - 42, r.T + 21, R, r.T + 21);
                p.Line(R - 21, r.T, R - 21, r.T + 21);
            }
            p.Line(R, r.T, R, r.B);
        }
    }

    lineStyle(p, LineStyle::Guide, g);
    for (const Row& r : rowList) {
        p.Line(r.X, r.Y + boxTop + 7, r.X + 42, r.Y + boxTop + 7);
        p.Line(r.X, r.Y + boxTop + 14, r.X + 42, r.Y + boxTop + 14);
        for (int k = 0; k < layout_.cellsPerRow; ++k) {
            if (isInfo(k)) continue;
            const double R = r.X + kCell * (k + 1);
            p.Line(R - 42, r.T + 21, R, r.T + 21);
            p.Line(R - 21, r.T, R - 21, r.B);
        }
    }

    lineStyle(p, LineStyle::Inner, g);
    for (const Row& r : rowList) {
        for (int k : layout_.innerSquares) {
            const double L = r.X + kCell * k;
            p.Line(L + 6, r.T + 6, L + 36, r.T + 6);
            p.Line(L + 36, r.T + 6, L + 36, r.B - 6);
            p.Line(L + 36, r.B - 6, L + 6, r.B - 6);
            p.Line(L + 6, r.B - 6, L + 6, r.T + 6);
        }
    }
}

// ---- large-character template ----

void RuredGeneratorHanziTemp4::Save(const std::string& title, const std::string& text) {
    SaveAdv(title, text, false, gridColorBlue, defaultStrokeColor);
}

std::vector<std::string> NameSheetReadings(const Term& name, size_t i) {
    std::vector<std::string> out;
    auto add = [&out](const std::string& r) {
        if (!r.empty() && r != " " && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    };
    if (i >= name.chars.size()) return out;
    if (i < name.typedPinyin.size() && name.typedPinyin[i]) {
        add(name.pinyins[i]);
        if (!out.empty()) return out;
    }
    // A word-list entry for the name (or a word of it) is the teacher's choice too.
    if (CurrentPinyinOptions().words) {
        const std::vector<PinyinSlot> slots = PinyinDetail(EncodeUtf8(name.chars), CurrentPinyinOptions());
        if (i < slots.size() && slots[i].locked) {
            add(slots[i].syllable);
            if (!out.empty()) return out;
        }
    }
    if (i == 0)
        if (const char* surname = surnameReading(name.chars[0])) add(surname);
    for (const std::string& r : SinglePinyin(name.chars[i])) add(r);
    return out;
}

void RuredGeneratorHanziTemp4::SaveAdv(const std::string& title, const std::string& text, bool bookBinding,
                                       const RGB& grid, const RGB& stroke) {
    // One slot for each character, in the order splitTermsByPage gives them.
    readings_.clear();
    for (const Term& t : parserTerms(text))
        for (size_t i = 0; i < t.chars.size(); ++i) readings_.push_back(NameSheetReadings(t, i));
    saveSheet(*this, kTemp4Frame, kTemp4Fonts, title, text, bookBinding, grid, stroke, slotsPerPage,
              [this](const std::vector<TermBlock>& b, int p, int n) { drawAPage(b, p, n); });
}

void RuredGeneratorHanziTemp4::drawAPage(const std::vector<TermBlock>& blocks, int pageIndex, int pageCount) {
    drawPageFurniture(*this, pageIndex, pageCount, kTemp4Frame);
    const auto [first, last] = BlocksOfPage(blocks, pageIndex);
    for (auto b = first; b != last; ++b) {
        if (b->term.chars.empty()) continue;
        const size_t index = static_cast<size_t>(b - blocks.begin());
        const double A = leftUpCorner.Y + kSlotPitch * b->row();
        drawSlot(index < readings_.size() ? readings_[index] : SinglePinyin(b->term.chars.front()),
                 b->term.chars.front(), A);
        ResetPdfStyles(*pdf);
        // An empty slot is left for practice: no labels without values.
        drawSlotLabels(A);
    }
    for (int s = 0; s < 2; ++s)
        pdf->Reuse("slot grid " + std::to_string(s) + " " + std::to_string(leftUpCorner.X), 0, 0, [this, s] { drawSlotGrid(leftUpCorner.Y + kSlotPitch * s); },
                   0, 0, PdfWriter::PageWidth, PdfWriter::PageHeight);
    ResetPdfStyles(*pdf);
}

void RuredGeneratorHanziTemp4::drawSlot(const std::vector<std::string>& list, char32_t cp, double A) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X;
    const std::string c = EncodeUtf8(cp);

    std::string readings;
    for (const std::string& r : list) {
        if (!readings.empty()) readings += "  ";
        readings += r;
    }
    p.SetTextColor(modelTextColor);
    // Many readings are set smaller rather than run past the stave's end.
    SetFontToFit(p, "pinyin", 17, readings, kTemp4StaveEnd - 136);
    p.Text(x0 + 136, A + 27, readings);

    const THanzi h = DrawStrokes(p, x0 + 167, A + 76, c, 19, 0, x0 + 504);
    noOutlineNote(p, h, x0 + 167, A + 76, "puhuiti", kLabelSize);
    if (!h.Bushou.empty()) {
        p.SetAlpha(1);
        p.SetTextColor(modelTextColor);
        p.SetFont("bushou", 12);
        p.Text(x0 + 167, A + 54, h.Bushou);
        p.SetFont("songti", 12);
        p.Text(x0 + 167, A + 71, std::to_string(h.Bihua));
        p.Text(x0 + 326, A + 54, h.Zixing);
    }

    p.SetAlpha(1);
    p.SetTextColor(modelTextColor);
    p.SetFont("kaiti", 88);
    p.Text(x0 + 19, A + 92, c);

    p.SetFont("kaiti", 29);
    const double w = p.GetStringWidth(c);
    p.SetTextColor(strokeColor);
    p.SetAlpha(0.9);
    for (int k = 0; k < 12; ++k) p.Text(x0 + 21 - w / 2 + kCell * k, A + 215, c);
}

void RuredGeneratorHanziTemp4::drawSlotGrid(double A) {
    PdfWriter& p = *pdf;
    const RGB& g = gridColor;
    const double x0 = leftUpCorner.X;

    lineStyle(p, LineStyle::Frame, g);
    p.Line(x0, A - 0.5, x0, A + 352.5);
    p.Line(x0, A, x0 + 504, A);
    p.Line(x0 + 504, A - 0.5, x0 + 504, A + 352.5);
    p.Line(x0 + 126, A, x0 + 126, A + 126);
    p.Line(x0, A + 126, x0 + 504, A + 126);
    p.Line(x0 + 126, A + 10, x0 + 504, A + 10);
    p.Line(x0 + 126, A + 37, x0 + 504, A + 37);
    p.Line(x0, A + 136, x0 + 504, A + 136);
    p.Line(x0, A + 163, x0 + 504, A + 163);

    lineStyle(p, LineStyle::BoxGuide, g);
    p.Line(x0, A + 63, x0 + 126, A + 63);
    p.Line(x0 + 63, A, x0 + 63, A + 126);

    lineStyle(p, LineStyle::Guide, g);
    p.Line(x0 + 126, A + 19, x0 + 504, A + 19);
    p.Line(x0 + 126, A + 28, x0 + 504, A + 28);
    p.Line(x0, A + 145, x0 + 504, A + 145);
    p.Line(x0, A + 154, x0 + 504, A + 154);

    for (int r = 0; r < 3; ++r) {
        const double G = A + 184 + 63.0 * r;
        lineStyle(p, LineStyle::Frame, g);
        p.Line(x0, G, x0 + 504, G);
        p.Line(x0, G + 42, x0 + 504, G + 42);
        for (int k = 0; k < 12; ++k) {
            const double L = x0 + kCell * k;
            lineStyle(p, LineStyle::Frame, g);
            p.Line(L + 42, G, L + 42, G + 42);
            lineStyle(p, LineStyle::Guide, g);
            p.Line(L, G + 21, L + 42, G + 21);
            p.Line(L + 21, G, L + 21, G + 42);
        }
    }
}

}  // namespace rariro

namespace rariro {

void RuredGeneratorHanziTemp4::drawSlotLabels(double A) {
    PdfWriter& p = *pdf;
    const double x0 = leftUpCorner.X;
    p.SetFont("puhuiti", kLabelSize);
    p.SetAlpha(1);
    p.SetTextColor(0, 0, 0);
    p.Text(x0 + 131, A + 54, "部首:");
    p.Text(x0 + 290, A + 54, "字型:");
    p.Text(x0 + 131, A + 71, "笔画:");
    p.Text(x0 + 131, A + 88, "笔顺:");
}

}  // namespace rariro
