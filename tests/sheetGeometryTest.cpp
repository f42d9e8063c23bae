// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry a teacher checks on the printed sheet, read back from the
// written PDF with the Poppler tools a teacher has too (pdftotext -bbox,
// pdftoppm): on sheets printed on both sides the content moves with the
// name line on every page; nothing is printed within 6 mm of a page's edge,
// where printers cannot reach; a title stays on the page however wide.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "helper/sheet.h"
#include "helper/sheetCheck.h"
#include "support/pdfInspect.h"
#include "support/tempRoot.h"

using namespace rariro;

namespace {

constexpr double kMargin = 6 * 72 / 25.4;  // 17.01 points

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

struct BoxWord {
    std::string text;
    double x0, y0, x1, y1;
};

// The words of every page as pdftotext -bbox gives them (points, top left).
std::vector<std::vector<BoxWord>> bboxWords(const std::string& pdf) {
    const std::string html = run("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::vector<std::vector<BoxWord>> pages;
    static const std::regex word(
        R"x(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)x");
    size_t at = 0;
    while ((at = html.find("<page ", at)) != std::string::npos) {
        const size_t end = html.find("</page>", at);
        const std::string page = html.substr(at, end - at);
        pages.emplace_back();
        for (std::sregex_iterator it(page.begin(), page.end(), word), last; it != last; ++it)
            pages.back().push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                                    std::stod((*it)[4])});
        at = end;
    }
    return pages;
}

// How far the ink of each page keeps from the four edges, in points, from
// a grey rendering at one pixel a point (a pixel counts as ink below 250).
struct Clearance {
    double left = 1e9, top = 1e9, right = 1e9, bottom = 1e9;
};
std::vector<Clearance> inkClearance(const std::string& pdf) {
    const std::string prefix = testsupport::TestRoot() + "/ink";
    run("rm -f '" + prefix + "'-*.pgm; pdftoppm -r 72 -gray '" + pdf + "' '" + prefix + "'");
    std::vector<Clearance> out;
    for (int page = 1;; ++page) {
        std::string bytes;
        for (const char* digits : {"%d", "%02d", "%03d"}) {
            char name[32];
            std::snprintf(name, sizeof name, digits, page);
            bytes = testsupport::ReadFile(prefix + "-" + name + ".pgm");
            if (!bytes.empty()) break;
        }
        if (bytes.empty()) break;
        int w = 0, h = 0, max = 0, used = 0;
        if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3) break;
        const unsigned char* px = reinterpret_cast<const unsigned char*>(bytes.data()) + used + 1;
        Clearance c;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (px[y * w + x] >= 250) continue;
                c.left = std::min(c.left, double(x));
                c.right = std::min(c.right, double(w - 1 - x));
                c.top = std::min(c.top, double(y));
                c.bottom = std::min(c.bottom, double(h - 1 - y));
            }
        out.push_back(c);
    }
    return out;
}

struct GeometryCase {
    SheetKind kind;
    int templateIndex;  // for arithmetic, the level index
    std::string text;   // long enough for three pages
    const char* content;  // a word every problem block begins with, "" for the leftmost content word
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Every template, each with three practice pages.
const std::vector<GeometryCase>& cases() {
    static const std::vector<GeometryCase> c = {
        {SheetKind::Hanzi, 0, repeat("天地人你我他山水日月", 3), ""},
        {SheetKind::Hanzi, 1, repeat("天地人你我他山水日月", 3), ""},
        {SheetKind::Hanzi, 2, repeat("天地人你我他山水日月足走", 4), ""},
        {SheetKind::Hanzi, 3, "曾小明天地", ""},
        {SheetKind::Article, 1, repeat("春天来了，小草绿了，花儿开了。\n", 40), ""},
        {SheetKind::Article, 4, repeat("春天来了，小草绿了，花儿开了。\n", 60), ""},
        {SheetKind::Terms, 0, repeat("银行 快乐 春天 长颈鹿 朝阳 ", 30), ""},
        {SheetKind::Terms, 1, repeat("银行 快乐 春天 长颈鹿 朝阳 ", 50), ""},
        {SheetKind::Phonetic, 0, repeat("银行 快乐 春天 长颈鹿 朝阳 ", 25), ""},
        {SheetKind::Phonetic, 1, repeat("银行 快乐 春天 长颈鹿 朝阳 ", 30), ""},
        {SheetKind::English, 0, repeat("Good morning, everyone!\n", 40), ""},
        {SheetKind::English, 1, repeat("Good morning, everyone!\n", 60), ""},
        {SheetKind::Math, 1, "", "练习"},  // lv2: five blocks a page
        {SheetKind::Math, 3, "", "练习"},  // lv4: three blocks
        {SheetKind::Math, 4, "", "练习"},  // lv6: two blocks
        {SheetKind::Math, 8, "", "①"},    // lv18: numbered problems
    };
    return c;
}

std::string label(const GeometryCase& c) {
    return std::string(SheetKindName(c.kind)) + " " + std::to_string(c.templateIndex);
}

std::string write(const GeometryCase& c, bool duplex, const std::string& title = "") {
    SheetRequest req = DefaultSheetRequest(c.kind);
    req.templateIndex = c.templateIndex;
    req.text = c.text;
    if (!title.empty()) req.title = title;
    req.seed = 5;
    req.pagesIndex = 1;  // three pages of problems
    req.answers = true;
    req.duplexBinding = duplex;
    const std::string path = testsupport::TestRoot() + "/geometry.pdf";
    GenerateSheet(req, path);
    return path;
}

bool isFurniture(const BoxWord& w) { return w.y1 < 80 || w.y0 > 800; }

}  // namespace

// Printed on both sides, the back pages mirror the front ones: the block of
// problems (or the content) keeps its place beside the name line on every
// page, the name line standing at the sheet's left edge.
TEST(SheetGeometry, DuplexContentMovesWithTheNameLineOnEveryPage) {
    for (const GeometryCase& c : cases()) {
        SCOPED_TRACE(label(c));
        const auto pages = bboxWords(write(c, true));
        ASSERT_GE(pages.size(), 3u);
        double offset = 0;
        int practice = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            const BoxWord* name = nullptr;
            for (const BoxWord& w : pages[p])
                if (w.text == "姓名") name = &w;
            if (!name) continue;  // an answer page: no name to write
            double left = 1e9;
            for (const BoxWord& w : pages[p]) {
                if (isFurniture(w) || w.y0 < name->y1) continue;
                if (*c.content && w.text.rfind(c.content, 0) != 0) continue;
                left = std::min(left, w.x0);
            }
            ASSERT_LT(left, 1e9) << "page " << p + 1;
            SCOPED_TRACE("page " + std::to_string(p + 1));
            if (*c.content) {
                EXPECT_NEAR(left, name->x0, 0.05);  // the blocks begin at the sheet's edge
            }
            if (practice++ == 0) offset = left - name->x0;
            EXPECT_NEAR(left - name->x0, offset, 0.05);
        }
        EXPECT_GE(practice, 3);
    }
}

// Nothing within 6 mm of any edge, on every page (answer pages too), with
// the margin on the left and mirrored.
TEST(SheetGeometry, NothingWithinSixMillimetresOfAnEdge) {
    for (const GeometryCase& c : cases()) {
        for (bool duplex : {false, true}) {
            SCOPED_TRACE(label(c) + (duplex ? " duplex" : ""));
            const auto pages = inkClearance(write(c, duplex));
            ASSERT_FALSE(pages.empty());
            for (size_t p = 0; p < pages.size(); ++p) {
                SCOPED_TRACE("page " + std::to_string(p + 1));
                // A pixel holds the ink of one point; the pixel at 17 is
                // the first wholly outside the margin.
                EXPECT_GE(pages[p].left, 17);
                EXPECT_GE(pages[p].top, 17);
                EXPECT_GE(pages[p].right, 17);
                EXPECT_GE(pages[p].bottom, 17);
            }
        }
    }
}

// A title of wide characters is cut to the width it is centred on, and the
// check before writing says so; a title that fits is left whole.
TEST(SheetGeometry, TitleFitsTheWidth) {
    const std::string wide = repeat("长", 48);  // 48 characters: 864 points in kaiti 18
    for (const GeometryCase& c : cases()) {
        if (c.kind == SheetKind::Article) continue;  // no title
        SCOPED_TRACE(label(c));
        const auto pages = bboxWords(write(c, false, wide));
        ASSERT_FALSE(pages.empty());
        double left = 1e9, right = -1e9;
        for (const BoxWord& w : pages[0]) {
            if (w.text.find("长长") == std::string::npos) continue;
            left = std::min(left, w.x0);
            right = std::max(right, w.x1);
        }
        ASSERT_LT(left, right);
        EXPECT_GE(left, kMargin);
        EXPECT_LE(right, 595.28 - kMargin);

        SheetRequest req = DefaultSheetRequest(c.kind);
        req.templateIndex = c.templateIndex;
        req.text = c.text;
        req.title = wide;
        const SheetCheck check = CheckSheet(req);
        EXPECT_TRUE(check.titleTooWide || check.titleMax == 28);
        EXPECT_FALSE(check.cutTitle.empty());
        req.title = "Words and sentences";
        EXPECT_TRUE(CheckSheet(req).cutTitle.empty());
    }
    SheetRequest english = DefaultSheetRequest(SheetKind::English);
    english.text = "cat";
    english.title = wide;
    const SheetCheck check = CheckSheet(english);
    EXPECT_TRUE(check.titleTooWide);
    EXPECT_EQ(check.cutTitle, repeat("长", 28));
    EXPECT_NE(DescribeSheetCheck(check).find("标题超过页宽，将截为："), std::string::npos);
}
