// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz sheets, read back from the PDFs they write: page counts, block
// numbering and geometry, the numbered layout, the subtitle marker, book
// binding, and that nothing overlaps or leaves the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "helper/mathQuizRured.h"
#include "helper/mathType.h"
#include "helper/sheet.h"
#include "helper/utilsMath.h"
#include "support/mathEval.h"
#include "support/pdfInspect.h"
#include "support/sheetReadBack.h"

using namespace rariro;
using testsupport::PdfPages;
using testsupport::Word;

namespace {

constexpr double kX0 = 43;           // origin without book binding
constexpr double kBlockY0 = 70;      // Temp1-3
constexpr double kNumberedY0 = 88;   // Temp4
constexpr uint64_t kSeed = 20250101;

struct BlockCase { int t; int blocks; double pitch; int formulas; const char* level; int columns; };
const BlockCase kBlockCases[] = {
    {1, 5, 150, 18, "lv2", 6},
    // Sums within 20: five columns, room for two digits.
    {2, 3, 250, 30, "lv4", 5},
    {3, 2, 375, 60, "lv8", 6},
    // Sums within 100: four columns, room for three digits after each "=".
    {3, 2, 375, 40, "lv6", 4},
};

// Problems are set with thin spaces around their operators, which a text
// reader takes for word breaks: the words of one problem (numbers, signs
// and brackets on one baseline, closer than a space) are joined again.
bool isMathToken(const std::string& t) {
    if (t.empty()) return false;
    for (char32_t c : DecodeUtf8Lenient(t))
        if (!((c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'=' || c == U'(' || c == U')' ||
              c == U'×' || c == U'÷'))
            return false;
    return true;
}

PdfPages joinProblems(PdfPages doc) {
    for (auto& page : doc.pages) {
        std::vector<Word> out;
        for (const Word& w : page) {
            if (!out.empty() && isMathToken(out.back().text) && isMathToken(w.text) &&
                std::fabs(out.back().y1 - w.y1) < 0.01 && w.x0 >= out.back().x1 - 0.01 && w.x0 - out.back().x1 < 6) {
                out.back().text += w.text;
                out.back().x1 = w.x1;
                continue;
            }
            out.push_back(w);
        }
        page = std::move(out);
    }
    return doc;
}

PdfPages readQuiz(const std::string& path) { return joinProblems(testsupport::ReadPdfWordsFromFile(path)); }

class QuizSheets : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();

    // Writes template `t` (1..4) from a fixed seed and reads it back.
    PdfPages write(int t, const std::string& level, int pages, bool binding = false,
                   const std::string& subtitle = "☆☆☆>|", const std::string& title = "数学综合练习") {
        const std::string path = dir + "/quiz" + std::to_string(t) + ".pdf";
        const MathQuizOptions seeded{false, kSeed};
        switch (t) {
            case 1: { RuredGeneratorMathQuizTemp1 g; g.OutputFileName = path; g.SaveAdv(title, level, pages, binding, seeded); break; }
            case 2: { RuredGeneratorMathQuizTemp2 g; g.OutputFileName = path; g.SaveAdv(title, level, pages, binding, seeded); break; }
            case 3: { RuredGeneratorMathQuizTemp3 g; g.OutputFileName = path; g.SaveAdv(title, level, pages, binding, seeded); break; }
            default: { RuredGeneratorMathQuizTemp4 g; g.OutputFileName = path; g.SaveAdv(title, subtitle, level, pages, binding, seeded); break; }
        }
        PdfPages doc = readQuiz(path);
        EXPECT_TRUE(doc.ok);
        return doc;
    }
};

bool isLabel(const Word& w) { return w.text.rfind("练习", 0) == 0; }
bool isTimeField(const Word& w) { return w.text.rfind("用时：", 0) == 0; }
bool isFormula(const Word& w) { return w.text.find('=') != std::string::npos; }

std::vector<Word> wordsWhere(const std::vector<Word>& page, bool (*pred)(const Word&)) {
    std::vector<Word> out;
    for (const Word& w : page)
        if (pred(w)) out.push_back(w);
    return out;
}

// The circled number of formula i (from 0), i < 20.
std::string circled(int i) { return EncodeUtf8(static_cast<char32_t>(0x2460 + i)); }
std::string circledAny(int i) {
    if (i < 20) return circled(i);
    if (i < 35) return EncodeUtf8(static_cast<char32_t>(0x3251 + i - 20));
    return EncodeUtf8(static_cast<char32_t>(0x32B1 + i - 35));
}

TEST_F(QuizSheets, PageCountsOutsideOneToTenGiveOnePage) {
    struct Case { int t; int pages; size_t expected; };
    const Case cases[] = {{1, 0, 1}, {2, 11, 1}, {3, -3, 1}, {4, 0, 1}, {1, 10, 10}, {4, 10, 10}, {3, 3, 3}};
    for (const Case& c : cases) {
        const PdfPages doc = write(c.t, "lv1", c.pages);
        ASSERT_EQ(doc.pages.size(), c.expected) << "Temp" << c.t << " pages " << c.pages;
        const std::string last = std::to_string(c.expected) + " / " + std::to_string(c.expected);
        EXPECT_NE(doc.pageText(c.expected - 1).find(last), std::string::npos) << doc.pageText(c.expected - 1);
    }
}

TEST_F(QuizSheets, BlocksNumberOnAcrossPagesWithFreshFormulas) {
    const PdfPages doc = write(2, "lv3", 3);
    ASSERT_EQ(doc.pages.size(), 3u);
    std::vector<std::multiset<std::string>> blocks;
    for (size_t p = 0; p < 3; ++p) {
        const auto labels = wordsWhere(doc.pages[p], isLabel);
        ASSERT_EQ(labels.size(), 3u) << "page " << p;
        for (size_t o = 0; o < 3; ++o) EXPECT_EQ(labels[o].text, "练习" + std::to_string(3 * p + o + 1) + ":");
        EXPECT_EQ(wordsWhere(doc.pages[p], isTimeField).size(), 3u);
        for (size_t o = 0; o < 3; ++o) {
            std::multiset<std::string> block;
            const double top = labels[o].y1, bottom = o + 1 < 3 ? labels[o + 1].y0 : 841.89;
            for (const Word& w : wordsWhere(doc.pages[p], isFormula))
                if (w.y0 > top && w.y1 < bottom) block.insert(w.text);
            EXPECT_EQ(block.size(), 30u) << "page " << p << " block " << o;  // six rows of five
            blocks.push_back(block);
        }
    }
    // Each block asks for its own formulas.
    EXPECT_EQ(std::set<std::multiset<std::string>>(blocks.begin(), blocks.end()).size(), blocks.size());
}

TEST_F(QuizSheets, BlockGeometry) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE("Temp" + std::to_string(c.t));
        const PdfPages doc = write(c.t, c.level, 1);
        const auto& page = doc.pages.at(0);
        const auto labels = wordsWhere(page, isLabel);
        const auto times = wordsWhere(page, isTimeField);
        ASSERT_EQ(labels.size(), static_cast<size_t>(c.blocks));
        ASSERT_EQ(times.size(), labels.size());
        for (size_t o = 0; o < labels.size(); ++o) {
            EXPECT_NEAR(labels[o].x0, kX0, 0.01);
            EXPECT_NEAR(labels[o].y1 - labels[0].y1, c.pitch * o, 0.01);
            EXPECT_NEAR(times[o].x1, kX0 + 494, 0.01);  // right-aligned
            EXPECT_NEAR(times[o].y1, labels[o].y1, 0.01);
        }
        // Labels sit on the block tops: the first on the origin's baseline.
        EXPECT_GT(labels[0].y1, kBlockY0);
        EXPECT_LT(labels[0].y0, kBlockY0);

        // Formula (block, row, column) cells, each taken once. Rows are
        // measured from the first row of the first block, whose offset from
        // its label is then the same in every block.
        const auto formulas = wordsWhere(page, isFormula);
        ASSERT_EQ(formulas.size(), static_cast<size_t>(c.blocks * c.formulas));
        double firstRow = 1e9;
        for (const Word& w : formulas) firstRow = std::min(firstRow, w.y1);
        std::set<std::tuple<int, int, int>> cells;
        for (const Word& w : formulas) {
            const double col = (w.x1 - (kX0 + 65)) / (85.0 * 6 / c.columns);
            ASSERT_NEAR(col, std::round(col), 0.001) << w.text;
            ASSERT_GE(std::lround(col), 0);
            ASSERT_LT(std::lround(col), c.columns);
            const double fromFirst = w.y1 - firstRow;
            const int block = static_cast<int>((fromFirst + 1) / c.pitch);
            const double row = (fromFirst - block * c.pitch) / 34;
            ASSERT_NEAR(row, std::round(row), 0.001) << w.text;
            ASSERT_LT(std::lround(row), c.formulas / c.columns) << w.text;
            cells.insert({block, static_cast<int>(std::lround(row)), static_cast<int>(std::lround(col))});
        }
        EXPECT_EQ(cells.size(), formulas.size());
        // First formula row one row pitch below the label (fonts differ, so
        // compare the rows' own spacing instead: the label row is 34 above).
        EXPECT_GT(firstRow - labels[0].y1, 34 - 6);
        EXPECT_LT(firstRow - labels[0].y1, 34 + 6);
    }
}

TEST_F(QuizSheets, NumberedFormulasAfterCircledLabels) {
    struct Case { const char* level; bool equals; };
    for (const Case c : {Case{"lv18", false}, Case{"lv17", true}}) {
        SCOPED_TRACE(c.level);
        const PdfPages doc = write(4, c.level, 2);
        ASSERT_EQ(doc.pages.size(), 2u);
        for (size_t p = 0; p < 2; ++p) {
            const auto& page = doc.pages[p];
            for (int i = 0; i < 24; ++i) {
                const auto found = doc.find(p, circledAny(i));
                ASSERT_EQ(found.size(), 1u) << "label " << i;
                const Word& label = found[0];
                EXPECT_NEAR(label.x0, kX0 + 130 * (i % 4), 0.01) << i;
                const Word first = doc.find(p, circledAny(0))[0];  // a copy: find returns a temporary
                EXPECT_NEAR(label.y1 - first.y1, 124 * (i / 4), 0.01) << i;
                // The formula follows its label on the same baseline.
                auto next = std::find_if(page.begin(), page.end(), [&](const Word& w) {
                    return w.x0 > label.x1 && w.x0 < label.x1 + 10 && std::fabs(w.y1 - label.y1) < 0.01;
                });
                ASSERT_NE(next, page.end()) << i;
                EXPECT_EQ(next->text.find('='), c.equals ? next->text.size() - 1 : std::string::npos) << next->text;
            }
            EXPECT_TRUE(doc.find(p, circledAny(24)).empty());
            // The first row sits on the origin's baseline.
            const Word first = doc.find(p, circledAny(0))[0];  // a copy: find returns a temporary
            EXPECT_LT(first.y0, kNumberedY0);
            EXPECT_GT(first.y1, kNumberedY0);
        }
    }
}

TEST_F(QuizSheets, SubtitleMarkerRightAlignsAndDisappears) {
    PdfWriter measure;
    measure.AddUTF8FontFromBytes("kaiti", GetFontBytes("kaiti"));
    measure.SetFont("kaiti", 15);
    const double marker = measure.GetStringWidth(">|");
    ASSERT_GT(marker, 1);

    struct Case { const char* subtitle; const char* shown; double right; bool centred; };
    const Case cases[] = {
        {"评价>|", "评价", kX0 + 504 - marker, false},
        {"评价>|好>|", "评价好", kX0 + 504 - 2 * marker, false},
        {"评价", "评价", 0, true},
        {"评>|价", "评>|价", 0, true},  // a marker elsewhere is just text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtitle);
        const PdfPages doc = write(4, "lv17", 1, false, c.subtitle);
        const auto found = doc.find(0, c.shown);
        ASSERT_EQ(found.size(), 1u) << doc.pageText(0);
        const Word& w = found[0];
        EXPECT_LT(w.y0, 56);
        EXPECT_GT(w.y1, 56);
        if (c.centred) {
            EXPECT_NEAR(w.cx(), kX0 + 252, 0.01);
        } else {
            EXPECT_NEAR(w.x1, c.right, 0.01);
        }
    }
    // The controller's subtitle: the marker never shows.
    const PdfPages doc = write(4, "lv18", 1);
    EXPECT_EQ(doc.pageText(0).find(">|"), std::string::npos);
}

TEST_F(QuizSheets, BookBindingShiftsEverythingBy17) {
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE("Temp" + std::to_string(t));
        const PdfPages off = write(t, "lv18", 1, false, "评价>|");
        const PdfPages on = write(t, "lv18", 1, true, "评价>|");
        ASSERT_EQ(off.pages.at(0).size(), on.pages.at(0).size());
        for (size_t i = 0; i < off.pages[0].size(); ++i) {
            const Word &a = off.pages[0][i], &b = on.pages[0][i];
            ASSERT_EQ(a.text, b.text);
            EXPECT_NEAR(b.x0 - a.x0, 17, 0.01) << a.text;
            EXPECT_NEAR(b.y0, a.y0, 0.01) << a.text;
        }
    }
}

TEST_F(QuizSheets, NothingOverlapsOrLeavesThePage) {
    struct Case { int t; const char* level; double footerTop; };
    const Case cases[] = {
        {1, "lv2", kBlockY0 + 750 - 15}, {2, "lv4", kBlockY0 + 750 - 15}, {3, "lv6", kBlockY0 + 750 - 15},
        {3, "lv9", kBlockY0 + 750 - 15}, {4, "lv17", kNumberedY0 + 730 - 15}, {4, "lv18", kNumberedY0 + 730 - 15},
        {3, "lv13", kBlockY0 + 750 - 15},  // an unknown key still fills the page with level 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Temp") + std::to_string(c.t) + " " + c.level);
        const PdfPages doc = write(c.t, c.level, 3);
        for (const auto& words : doc.pages) ASSERT_GT(words.size(), 20u);
        testsupport::ExpectWordsOnThePageAndApart(doc, c.footerTop, c.footerTop, 0.01);
    }
}

TEST(QuizSheetRequests, ArithmeticFormReachesTheQuizTemplates) {
    for (const char* name : {"RuredGeneratorMathQuizTemp1", "RuredGeneratorMathQuizTemp2",
                             "RuredGeneratorMathQuizTemp3", "RuredGeneratorMathQuizTemp4"})
        EXPECT_TRUE(TemplateAvailable(name)) << name;

    const std::string dir = testsupport::MakeTempDir();
    struct Case { int level; int pagesIndex; size_t pages; bool numbered; };
    const Case cases[] = {
        {4, 2, 10, false},  // "100以内加减法", 10 pages: Temp3 with lv6
        {8, 1, 3, true},    // "二年级脱式综合", 3 pages: Temp4 with lv18
        {0, 0, 1, false},   // "5以内加减法", 1 page: Temp1
    };
    for (const Case& c : cases) {
        SheetRequest req = DefaultSheetRequest(SheetKind::Math);
        req.templateIndex = c.level;
        req.pagesIndex = c.pagesIndex;
        const std::string path = dir + "/math" + std::to_string(c.level) + ".pdf";
        GenerateSheet(req, path);
        const PdfPages doc = readQuiz(path);
        ASSERT_EQ(doc.pages.size(), c.pages) << c.level;
        EXPECT_EQ(doc.find(0, "数学综合练习").size(), 1u);
        if (c.numbered) {
            EXPECT_EQ(doc.find(0, circled(0)).size(), 1u);
            EXPECT_TRUE(doc.find(0, "练习1:").empty());
            EXPECT_EQ(doc.pageText(0).find(">|"), std::string::npos);
            EXPECT_EQ(doc.pageText(0).find('='), std::string::npos);  // lv18
        } else {
            EXPECT_EQ(doc.find(0, "练习1:").size(), 1u);
        }
    }
    // Temp3 on ten pages numbers its blocks up to 20.
    const PdfPages ten = readQuiz(dir + "/math4.pdf");
    EXPECT_EQ(ten.find(9, "练习20:").size(), 1u);
}

// ---- answer pages and seeds ----

// A problem read back from a page, with the answer printed for it (empty
// on a problem page).
struct Answered {
    std::string problem, answer;
    double x0, y1;  // where the problem starts, its baseline area
    std::vector<std::string> steps;  // worked out below the problem, in page order
};

bool beside(const Word& a, const Word& b) { return b.x0 >= a.x1 - 0.5 && b.x0 < a.x1 + 8 && b.y0 < a.y1 && b.y1 > a.y0; }

// The problems of a page and their answers: an answer follows its problem
// on the same line (Poppler may or may not join them into one word), or,
// for a problem without "=", is worked out on the lines below it, each
// starting with "=", the answer last (`steps` holds them all).
std::vector<Answered> answered(const std::vector<Word>& page, double footerTop) {
    std::vector<Answered> out;
    std::vector<bool> used(page.size(), false);
    auto isProblem = [](const std::string& t) {
        return !t.empty() && (t[0] == '(' || (t[0] >= '0' && t[0] <= '9'));
    };
    for (size_t i = 0; i < page.size(); ++i) {
        const Word& w = page[i];
        if (used[i] || w.y0 > footerTop || !isProblem(w.text) || w.y1 < 60) continue;
        Answered a{w.text, "", w.x0, w.y1, {}};
        const size_t eq = w.text.find('=');
        if (eq != std::string::npos && eq + 1 < w.text.size()) {
            a.problem = w.text.substr(0, eq + 1);
            a.answer = w.text.substr(eq + 1);
        } else {
            double lastY = -1;
            for (size_t j = 0; j < page.size(); ++j) {
                const Word& b = page[j];
                const bool after = eq != std::string::npos ? beside(w, b)
                                                           : b.text[0] == '=' && std::fabs(b.x0 - w.x0) < 1 &&
                                                                 b.y1 - w.y1 > 15 && b.y1 - w.y1 < 110;
                if (j == i || !after) continue;
                used[j] = true;
                if (b.text[0] != '=') {
                    a.answer = b.text;
                    break;
                }
                a.steps.push_back(b.text.substr(1));
                if (b.y1 > lastY) {
                    lastY = b.y1;
                    a.answer = b.text.substr(1);
                }
            }
        }
        used[i] = true;
        out.push_back(a);
    }
    // Reading order: rows (34 points apart at least) top to bottom, then
    // left to right.
    std::sort(out.begin(), out.end(), [](const Answered& a, const Answered& b) {
        if (std::fabs(a.y1 - b.y1) > 8) return a.y1 < b.y1;
        return a.x0 < b.x0;
    });
    return out;
}

// Whether `answer` is the answer to `problem`, worked out again.
bool answers(const std::string& problem, const std::string& answer) {
    std::string p = problem;
    if (!p.empty() && p.back() == '=') p.pop_back();
    const testsupport::Worked w = testsupport::WorkOut(p);
    if (!w.ok) return false;
    std::string want = std::to_string(w.value);
    if (w.remainder != 0) want += "……" + std::to_string(w.remainder);
    return answer == want;
}

TEST_F(QuizSheets, AnswerPagesRepeatTheProblemsWithTheirAnswers) {
    struct Case { int t; const char* level; double footerTop; size_t perPage; };
    const Case cases[] = {
        {1, "lv1", kBlockY0 + 735, 90}, {2, "lv3", kBlockY0 + 735, 90}, {3, "lv6", kBlockY0 + 735, 80},
        {3, "lv8", kBlockY0 + 735, 120}, {3, "lv9", kBlockY0 + 735, 120}, {4, "lv17", kNumberedY0 + 715, 24},
        {4, "lv18", kNumberedY0 + 715, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Temp") + std::to_string(c.t) + " " + c.level);
        const std::string path = dir + "/answers.pdf";
        SheetRequest req = DefaultSheetRequest(SheetKind::Math);
        req.templateIndex = static_cast<int>(std::find(MathLevelKeys().begin(), MathLevelKeys().end(), c.level) -
                                             MathLevelKeys().begin());
        req.pagesIndex = 1;  // 3 pages
        req.answers = true;
        req.seed = 4242;
        ASSERT_EQ(PlanSheet(req).templateName, "RuredGeneratorMathQuizTemp" + std::to_string(c.t));
        GenerateSheet(req, path);
        const PdfPages doc = readQuiz(path);
        ASSERT_EQ(doc.pages.size(), 6u);
        for (size_t p = 0; p < 3; ++p) {
            const auto problems = answered(doc.pages[p], c.footerTop);
            const auto key = answered(doc.pages[p + 3], c.footerTop);
            ASSERT_EQ(problems.size(), c.perPage) << "page " << p;
            ASSERT_EQ(key.size(), problems.size()) << "answer page " << p;
            EXPECT_EQ(doc.find(p + 3, MathAnswerTitle("数学综合练习")).size(), 1u);
            for (size_t i = 0; i < key.size(); ++i) {
                // The same problem at the same place, now with its answer.
                EXPECT_EQ(key[i].problem, problems[i].problem) << i;
                EXPECT_NEAR(key[i].x0, problems[i].x0, 0.01) << key[i].problem;
                EXPECT_TRUE(problems[i].answer.empty()) << problems[i].problem << problems[i].answer;
                EXPECT_TRUE(answers(key[i].problem, key[i].answer)) << key[i].problem << " " << key[i].answer;
                // A problem worked out in steps: one step for each of its
                // operations, each step worth the answer.
                if (std::string(c.level) == "lv18") {
                    EXPECT_EQ(key[i].steps.size(), 2u) << key[i].problem;
                    for (const std::string& step : key[i].steps)
                        EXPECT_TRUE(answers(step, key[i].answer)) << key[i].problem << " =" << step;
                }
            }
            // Answers stay clear of every other word of the page.
            const auto& words = doc.pages[p + 3];
            for (size_t i = 0; i < words.size(); ++i)
                for (size_t j = i + 1; j < words.size(); ++j)
                    EXPECT_TRUE(testsupport::WordsApart(words[i], words[j], 0.01)) << words[i].text << " / " << words[j].text;
        }
    }
}

TEST_F(QuizSheets, NoProblemTwiceOnAPageWhereTheLevelHasEnough) {
    struct Case { int t; const char* level; size_t perPage; size_t levelTexts; };
    const Case cases[] = {{1, "lv1", 90, 35}, {1, "lv2", 90, 81}, {2, "lv3", 90, 0},
                          {2, "lv4", 90, 0}, {3, "lv8", 120, 81}, {4, "lv18", 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const PdfPages doc = write(c.t, c.level, 2);
        for (size_t p = 0; p < 2; ++p) {
            std::set<std::string> texts;
            size_t n = 0;
            for (const Answered& a : answered(doc.pages[p], 800)) texts.insert(a.problem), ++n;
            ASSERT_EQ(n, c.perPage);
            EXPECT_EQ(texts.size(), c.levelTexts ? std::min(c.perPage, c.levelTexts) : c.perPage) << "page " << p;
        }
    }
}

// The dates are the only bytes in which two writes of a sheet may differ
// (the document ID is a digest of the file, dates included); the standard
// SOURCE_DATE_EPOCH fixes them while one of these lives.
class FixedDates {
public:
    FixedDates() {
        const char* before = std::getenv("SOURCE_DATE_EPOCH");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        setenv("SOURCE_DATE_EPOCH", "1765843200", 1);
    }
    ~FixedDates() {
        if (had_) setenv("SOURCE_DATE_EPOCH", saved_.c_str(), 1);
        else unsetenv("SOURCE_DATE_EPOCH");
    }

private:
    bool had_ = false;
    std::string saved_;
};

// One seed gives the same file.
TEST_F(QuizSheets, TheSameSeedGivesTheSameSheet) {
    const FixedDates dates;
    struct Case { int level; int pages; };
    for (const Case c : {Case{0, 1}, Case{4, 2}, Case{7, 1}, Case{8, 2}}) {
        SCOPED_TRACE(c.level);
        auto make = [&](uint64_t seed, const std::string& name) {
            SheetRequest req = DefaultSheetRequest(SheetKind::Math);
            req.templateIndex = c.level;
            req.pagesIndex = c.pages == 1 ? 0 : 1;
            req.answers = true;
            req.seed = seed;
            // Whatever ran before must not matter: another sheet first.
            SheetRequest other = req;
            other.seed = 7919;
            GenerateSheet(other, dir + "/other.pdf");
            GenerateSheet(req, dir + "/" + name);
            return testsupport::ReadFile(dir + "/" + name);
        };
        const std::string a = make(31337, "a.pdf"), b = make(31337, "bb.pdf");
        EXPECT_TRUE(a == b) << "same seed, different bytes";
        const std::string other = make(31338, "c.pdf");
        EXPECT_FALSE(a == other);
        // Seed 0 picks one: two sheets differ.
        EXPECT_FALSE(make(0, "d.pdf") == make(0, "e.pdf"));
    }
}

// Sheets made at once on several threads, each from its own seed, come out
// as each does alone: no sheet's draws reach another (the batch command and
// the window make them side by side, a preview beside its save).
TEST_F(QuizSheets, SheetsMadeAtOnceComeOutAsEachAlone) {
    const FixedDates dates;
    const int levels[] = {0, 4, 7, 8};
    auto request = [&levels](int i) {
        SheetRequest req = DefaultSheetRequest(SheetKind::Math);
        req.templateIndex = levels[i];
        req.pagesIndex = 1;
        req.answers = true;
        req.seed = 1000 + static_cast<uint64_t>(i);
        return req;
    };
    std::vector<std::string> alone;
    for (int i = 0; i < 4; ++i) {
        const std::string path = dir + "/alone" + std::to_string(i) + ".pdf";
        GenerateSheet(request(i), path);
        alone.push_back(testsupport::ReadFile(path));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round)
                GenerateSheet(request(i), dir + "/at-once" + std::to_string(i) + "-" + std::to_string(round) + ".pdf");
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 4; ++i)
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(testsupport::ReadFile(dir + "/at-once" + std::to_string(i) + "-" + std::to_string(round) +
                                              ".pdf") == alone[static_cast<size_t>(i)])
                << "level index " << levels[i] << ", round " << round;
}

}  // namespace

// Worked steps as a pupil writes them: brackets first, then × and ÷, then
// + and −, each from the left, one operation a step.
TEST(QuizWorkedSteps, OneOperationAStep) {
    struct Case {
        const char* formula;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"35-(20-8)", {"35-12", "23"}},  {"16÷2×5", {"8×5", "40"}},   {"58+3×2", {"58+6", "64"}},
        {"(100-55)÷9", {"45÷9", "5"}},   {"2×4×2", {"8×2", "16"}},    {"7+1-5", {"8-5", "3"}},
        {"54÷(2×3)", {"54÷6", "9"}},     {"67-8×4=", {"67-32", "35"}}, {"12", {}},
        {"7÷0", {}},                     {"7÷2", {}},                  {"3+a", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(MathWorkedSteps(c.formula), c.steps) << c.formula;
}

// The first problems of a fixed seed's answer page, worked out under them.
TEST_F(QuizSheets, WorkedAnswersOfAFixedSeed) {
    SheetRequest req = DefaultSheetRequest(SheetKind::Math);
    req.templateIndex = 8;  // 二年级脱式综合
    req.answers = true;
    req.seed = 7;
    const std::string path = dir + "/worked.pdf";
    GenerateSheet(req, path);
    const PdfPages doc = readQuiz(path);
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto key = answered(doc.pages[1], kNumberedY0 + 715);
    ASSERT_GE(key.size(), 2u);
    EXPECT_EQ(key[0].problem, "67-8×4");
    EXPECT_EQ(key[0].steps, (std::vector<std::string>{"67-32", "35"}));
    EXPECT_EQ(key[1].problem, "15+(6+18)");
    EXPECT_EQ(key[1].steps, (std::vector<std::string>{"15+24", "39"}));
    // The problem page has none of it, and the answer page is numbered on
    // its own.
    EXPECT_EQ(doc.pageText(0).find('='), std::string::npos);
    EXPECT_NE(doc.pageText(0).find("1 / 1"), std::string::npos);
    EXPECT_NE(doc.pageText(1).find("答案 1 / 1"), std::string::npos) << doc.pageText(1);
}

// The minus is as wide as the plus and on its bar (the face's hyphen is a
// third as wide), and operators stand a thin space (a sixth of the size)
// from their numbers; "=" ending a problem has one before it only.
TEST(MathType, MinusAsWideAsPlusWithThinSpaces) {
    PdfWriter pdf;
    pdf.AddUTF8FontFromBytes("numbers", GetFontBytes("numbers"));
    pdf.AddPage();
    const double size = 16;
    const double plus = FormulaWidth(pdf, "35+2=", size);
    EXPECT_DOUBLE_EQ(FormulaWidth(pdf, "35-2=", size), plus);
    pdf.SetFont("numbers", size);
    EXPECT_NEAR(plus - pdf.GetStringWidth("35+2="), 3 * size / 6, 1e-9);
    EXPECT_NEAR(FormulaWidth(pdf, "(8-3)×2=", size) - pdf.GetStringWidth("(8+3)×2="), 5 * size / 6, 1e-9);

    const double digits = FormulaWidth(pdf, "35", size);
    EXPECT_NEAR(DrawFormula(pdf, 100, 200, "35-2=", size, RGB{0, 0, 0}), plus, 1e-9);
    const std::string bytes = pdf.OutputBytes();
    // The bar, a filled rectangle ("x y w h re f" under the page's flip,
    // so y counts down from the top).
    const std::string content = testsupport::PageContent(bytes, 0);
    const size_t re = content.find(" re f");
    ASSERT_NE(re, std::string::npos) << content;
    const size_t start = content.rfind("rg ", re);
    ASSERT_NE(start, std::string::npos);
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(content.c_str() + start + 3, "%lf %lf %lf %lf", &x, &y, &w, &h), 4);
    EXPECT_NEAR(w, 0.48 * size, 0.01);
    EXPECT_NEAR(h, 0.068 * size, 0.01);
    EXPECT_NEAR(y, 200 - 0.403 * size, 0.01);
    EXPECT_NEAR(x, 100 + digits + size / 6 + 0.038 * size, 0.01);
    // The page still reads "-".
    const auto doc = testsupport::ReadPdfWords(bytes);
    EXPECT_NE(doc.pageText(0).find("-"), std::string::npos) << doc.pageText(0);
}
