// SPDX-License-Identifier: GPL-3.0-or-later
// What every sheet a teacher hands out carries beyond its template: the
// pupil's name line, and the binding margin of a sheet printed on both sides.
#include <gtest/gtest.h>

#include "helper/sheet.h"
#include "support/pdfInspect.h"
#include "support/tempRoot.h"

using namespace rariro;
using testsupport::PdfPages;
using testsupport::Word;

namespace {

struct KindCase {
    SheetKind kind;
    int templateIndex;  // for arithmetic, the level index
    const char* text;
    double x0;  // the sheet origin without book binding
};

// One case per template.
const KindCase kKinds[] = {
    {SheetKind::Hanzi, 0, "天地", 43},       {SheetKind::Hanzi, 1, "天地", 43},
    {SheetKind::Hanzi, 2, "天地", 35},       {SheetKind::Hanzi, 3, "天地", 43},
    {SheetKind::Article, 1, "春天来了", 43}, {SheetKind::Article, 4, "春天来了", 43},
    {SheetKind::Terms, 0, "银行 快乐", 43},  {SheetKind::Terms, 1, "银行 快乐", 42},
    {SheetKind::Phonetic, 0, "银行 快乐", 37}, {SheetKind::Phonetic, 1, "银行 快乐", 43},
    {SheetKind::English, 0, "Good morning", 43}, {SheetKind::English, 1, "Good morning", 43},
    {SheetKind::Math, 0, "", 43},            {SheetKind::Math, 8, "", 43},
};

PdfPages generate(const SheetRequest& req, const std::string& name) {
    const std::string path = testsupport::TestRoot() + "/" + name + ".pdf";
    GenerateSheet(req, path);
    return testsupport::ReadPdfWordsFromFile(path);
}

SheetRequest requestFor(const KindCase& c) {
    SheetRequest req = DefaultSheetRequest(c.kind);
    req.templateIndex = c.templateIndex;
    req.text = c.text;
    req.seed = 7;
    return req;
}

bool isNameLabel(const std::string& t) { return t == "姓名" || t == "班级" || t == "日期" || t == "得分"; }

}  // namespace

// Every kind has the line at the sheet's left edge, clear of everything
// else on the page; arithmetic adds 得分; the option takes it away.
TEST(NameLine, OnEveryKindClearOfTheSheetAndAbsentWhenTurnedOff) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(std::string(SheetKindName(c.kind)) + " " + std::to_string(c.templateIndex));
        SheetRequest req = requestFor(c);
        const PdfPages on = generate(req, "name-on");
        ASSERT_TRUE(on.ok);
        const auto name = on.find(0, "姓名");
        ASSERT_EQ(name.size(), 1u) << on.pageText(0);
        EXPECT_NEAR(name[0].x0, c.x0, 0.01);
        EXPECT_EQ(on.find(0, "班级").size(), 1u);
        EXPECT_EQ(on.find(0, "日期").size(), 1u);
        EXPECT_EQ(on.find(0, "得分").size(), c.kind == SheetKind::Math ? 1u : 0u);
        for (const Word& label : on.pages[0]) {
            if (!isNameLabel(label.text)) continue;
            EXPECT_LT(label.y1, 80) << label.text << ": the line belongs at the top";
            // Word boxes reach over the fonts' full ascent and descent,
            // some points beyond the ink.
            for (const Word& other : on.pages[0]) {
                if (isNameLabel(other.text)) continue;
                EXPECT_TRUE(testsupport::WordsApart(label, other, 4)) << label.text << " touches " << other.text;
            }
        }

        req.nameLine = false;
        const PdfPages off = generate(req, "name-off");
        for (const char* label : {"姓名", "班级", "日期", "得分"}) EXPECT_TRUE(off.find(0, label).empty()) << label;
    }
}

// Printed on both sides and bound: odd pages keep the margin on the left,
// even pages (answer pages too) have it on the right, mirroring the odd
// ones; without the choice every page keeps it on the left.
TEST(DuplexBinding, MarginFollowsPageParity) {
    struct Case {
        SheetKind kind;
        int templateIndex;
        std::string text;
        bool answers;
        std::vector<double> firstX;  // x of the page's leftmost word (page number, answer line), by page
        std::vector<double> leftX;   // the same with the margin on the left of every page
    };
    const std::string thirteen = "天地人你我他山水日月大小多";  // twice: 26 rows, three pages
    const Case cases[] = {
        // 504 points wide from 60: mirrored, 595.28 - 60 - 504 from the left.
        {SheetKind::Hanzi, 0, thirteen, false, {60, 31.28, 60}, {60, 60, 60}},
        // Answer lines at 43 move by the 13-point binding shift of this template.
        {SheetKind::Phonetic, 0, "银行 快乐", false, {50, 30}, {50, 43}},
        // Arithmetic answer pages: the pages after the problems.
        {SheetKind::Math, 0, "", true, {60, 31.28}, {60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SheetKindName(c.kind)));
        SheetRequest req = DefaultSheetRequest(c.kind);
        req.templateIndex = c.templateIndex;
        req.text = c.kind == SheetKind::Hanzi ? c.text + c.text : c.text;
        req.answers = c.answers;
        req.seed = 3;
        req.duplexBinding = true;
        const PdfPages duplex = generate(req, "duplex");
        req.duplexBinding = false;
        req.bookBinding = true;
        const PdfPages left = generate(req, "left");
        ASSERT_GE(duplex.pages.size(), c.firstX.size());
        for (size_t p = 0; p < c.firstX.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            double minX = 1e9, leftMinX = 1e9;
            for (const Word& w : duplex.pages[p]) minX = std::min(minX, w.x0);
            for (const Word& w : left.pages[p]) leftMinX = std::min(leftMinX, w.x0);
            EXPECT_NEAR(minX, c.firstX[p], 0.01);
            EXPECT_NEAR(leftMinX, c.leftX[p], 0.01);
        }
    }
}
