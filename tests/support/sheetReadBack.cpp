// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sheetReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "support/pdfLines.h"

namespace testsupport {

std::vector<std::string> AnswerLines(const PdfPages& doc, size_t page, const std::vector<double>& columnX) {
    std::map<std::pair<size_t, long>, std::string> lines;  // (column, baseline) -> text
    for (const Word& w : doc.pages.at(page)) {
        if (w.y1 < 60) continue;  // the header
        if (w.y0 > 800) continue;  // the page number ("答案 1 / 2") below the lines
        size_t column = 0;
        while (column + 1 < columnX.size() && columnX[column + 1] <= w.x0) ++column;
        std::string& l = lines[{column, std::lround(w.y1)}];
        l += (l.empty() ? "" : " ") + w.text;
    }
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.second);
    return out;
}

void ExpectWordsOnThePageAndApart(const PdfPages& doc, double furnitureTop, double contentBottom, double eps) {
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const auto& words = doc.pages[p];
        const bool answers = doc.pageText(p).rfind("****", 0) == 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const Word& a = words[i];
            EXPECT_GE(a.x0, 0) << a.text;
            EXPECT_LE(a.x1, 595.28) << a.text;
            EXPECT_GE(a.y0, 0) << a.text;
            EXPECT_LE(a.y1, 841.89) << a.text;
            const bool furniture = a.y0 > furnitureTop;
            if (!furniture && !answers) {
                EXPECT_LT(a.y1, contentBottom) << a.text;
            }
            for (size_t j = i + 1; j < words.size(); ++j) {
                const Word& b = words[j];
                EXPECT_TRUE(WordsApart(a, b, eps, answers)) << a.text << " overlaps " << b.text << " on page " << p;
            }
        }
    }
}

void ExpectBindingMovesThePracticePageOnly(const std::string& offPdf, const std::string& onPdf, double binding,
                                           double eps) {
    const PdfPages off = ReadPdfWords(offPdf), on = ReadPdfWords(onPdf);
    ASSERT_EQ(off.pages.size(), 2u);
    ASSERT_EQ(on.pages.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        const double shift = p == 0 ? binding : 0;
        ASSERT_EQ(off.pages[p].size(), on.pages[p].size());
        for (size_t i = 0; i < off.pages[p].size(); ++i) {
            const Word &a = off.pages[p][i], &b = on.pages[p][i];
            ASSERT_EQ(a.text, b.text);
            EXPECT_NEAR(b.x0 - a.x0, shift, eps) << a.text;
            EXPECT_NEAR(b.y0, a.y0, eps) << a.text;
        }
    }
    const auto linesOff = StrokedSegments(PageContent(offPdf, 0));
    const auto linesOn = StrokedSegments(PageContent(onPdf, 0));
    ASSERT_EQ(linesOff.size(), linesOn.size());
    for (size_t i = 0; i < linesOff.size(); ++i) EXPECT_NEAR(linesOn[i].x1 - linesOff[i].x1, binding, eps);
}

}  // namespace testsupport
