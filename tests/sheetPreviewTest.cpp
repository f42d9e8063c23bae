// SPDX-License-Identifier: GPL-3.0-or-later
// A sheet's pages on demand: each page drawn straight onto an image must be
// the page the written file shows; page counts, progress and stopping.
#include <gtest/gtest.h>

#include <poppler-qt5.h>

#include <QImage>

#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "helper/db.h"
#include "helper/sheetPages.h"
#include "helper/sheetPreview.h"
#include "helper/utilsMath.h"
#include "support/imageCompare.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

constexpr int kWidth = 600;

SheetRequest request(SheetKind kind, int templateIndex, const std::string& text) {
    SheetRequest r = DefaultSheetRequest(kind);
    r.templateIndex = templateIndex;
    r.text = text;
    return r;
}

std::string writeSheet(const SheetRequest& req, const std::string& name) {
    static const std::string dir = testsupport::MakeTempDir();
    const std::string path = dir + "/" + name;
    GenerateSheet(req, path);
    return path;
}

// Poppler's rendering of the written file's page, kWidth wide, on white.
QImage popplerPage(const std::string& path, int page) {
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(QString::fromStdString(path)));
    if (!doc) return {};
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> p(doc->page(page));
    if (!p) return {};
    const double dpi = 72.0 * kWidth / p->pageSizeF().width();
    return p->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32);
}

// How far two renderings of a page are apart (testsupport::WorstBlock): the
// two rasterisers smooth edges differently (Poppler draws hairlines darker,
// for one), so single pixels are not compared but 6 x 6 pixel blocks (about
// 6 points at this width). Smoothing alone moves a block's mean by up to
// about 50 of 255 on these pages; a character or a stroke step missing,
// added or moved moves its blocks by far more. Hairlines are too thin to
// show this way; their places and styles are checked on the written
// content by the template tests.
double worstBlock(const QImage& a, const QImage& b) { return testsupport::WorstBlock(a, b, 6); }

// The tolerance: no 6 x 6 block's mean colour more than this apart.
constexpr double kWorstBlock = 64;

struct PageCase {
    const char* name;
    SheetRequest req;
    int page;
};

std::vector<PageCase> pageCases() {
    const std::string chars = "天地人你我他一二三四五上中下左右春夏秋冬风雨雷电山川河海鼻跟凤国字";
    const std::string words = "春天 夏天 秋天 冬天 风雨 雷电 山川 河海 老师 同学 学校 朋友 快乐 美丽";
    const std::string passage = "床前明月光，疑是地上霜。举头望明月，低头思故乡。";
    const std::string english = "The quick brown fox jumps over the lazy dog.\nHello world!";
    std::vector<PageCase> cases;
    for (int t = 0; t < 4; ++t) cases.push_back({"hanzi", request(SheetKind::Hanzi, t, chars), 0});
    cases.push_back({"hanzi page 2", request(SheetKind::Hanzi, 1, chars), 1});
    for (int t = 0; t < 6; ++t) {
        SheetRequest r = request(SheetKind::Article, t, passage);
        r.fontIndex = t % 4;
        r.blankLines = t % 3;
        cases.push_back({"article", r, 0});
    }
    for (int t = 0; t < 2; ++t) cases.push_back({"terms", request(SheetKind::Terms, t, words), 0});
    cases.push_back({"terms answers", request(SheetKind::Terms, 0, words), 1});
    for (int t = 0; t < 2; ++t) cases.push_back({"phonetic", request(SheetKind::Phonetic, t, words), 0});
    for (int t = 0; t < 2; ++t) cases.push_back({"english", request(SheetKind::English, t, english), 0});
    for (int level : {0, 2, 4, 7}) {
        SheetRequest r = request(SheetKind::Math, level, "");
        r.pagesIndex = 1;
        r.seed = 7;  // the problems of the file and of the page alone
        cases.push_back({"math", r, 1});
    }
    return cases;
}

class SheetPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitDB(), ""); }
};

TEST_F(SheetPreviewTest, PageOnDemandIsThePageOfTheWrittenFile) {
    int n = 0;
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(std::string(c.name) + " template " + std::to_string(c.req.templateIndex));
        const std::string path = writeSheet(c.req, "sheet" + std::to_string(n++) + ".pdf");
        const QImage mine = RenderSheetPage(c.req, c.page, kWidth);
        const QImage theirs = popplerPage(path, c.page);
        ASSERT_FALSE(theirs.isNull());
        EXPECT_EQ(mine.width(), kWidth);
        EXPECT_EQ(mine.height(), static_cast<int>(kWidth / 595.28 * 841.89));
        EXPECT_LE(std::abs(mine.height() - theirs.height()), 1);
        EXPECT_LT(worstBlock(mine, theirs), kWorstBlock);
    }
}

// The comparison sees a real difference: a sheet whose last character is
// another one, or that lacks its last row.
TEST_F(SheetPreviewTest, ComparisonCatchesADifferentPage) {
    const SheetRequest req = request(SheetKind::Hanzi, 1, "天地人你我他");
    const std::string path = writeSheet(req, "one.pdf");
    for (const char* text : {"天地人你我们", "天地人你我"}) {
        SheetRequest other = req;
        other.text = text;
        EXPECT_GE(worstBlock(RenderSheetPage(other, 0, kWidth), popplerPage(path, 0)), kWorstBlock) << text;
    }
}

// The one page count every caller uses (the window's question, --max-pages,
// the progress bar, the preview's "1 / N") is the written file's, answer
// pages included and last, for every template: at a page's edge, with
// pieces of the text that take no place, words longer than a row, blank
// lines between the text's lines, and the arithmetic pages.
TEST_F(SheetPreviewTest, PageCountIsTheWrittenFiles) {
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string thirty = times("天地人你我他", 5);
    const std::string passage = times("床前明月光，疑是地上霜。举头望明月，低头思故乡。\n", 12);
    const std::string english = times("The quick brown fox jumps over the lazy dog.\n", 30);
    const std::string words = times("春天 夏天 秋天 冬天 老师 同学 ", 24);
    struct Case {
        SheetKind kind;
        int templateIndex;
        std::string text;
        int blankLines = 0;
        int pagesIndex = 0;
        bool answers = false;
    };
    std::vector<Case> cases;
    for (int t = 0; t < 4; ++t) {
        for (const std::string& text : {thirty, times("天", 12), times("天", 13), times("天", 18), times("天", 19),
                                        std::string("，天 地,\n人 "), std::string("😀。"), std::string("天{tian1}+地"),
                                        std::string("王小"), std::string("天地人你我")})
            cases.push_back({SheetKind::Hanzi, t, text});
    }
    for (SheetKind kind : {SheetKind::Terms, SheetKind::Phonetic}) {
        for (int t = 0; t < 2; ++t) {
            for (const std::string& text : {words, times(words, 4), times("天", 30), std::string(" 春天 "),
                                            std::string("。！？"), std::string("春{chun1}+天 夏天"),
                                            std::string("春天 夏天 秋天 冬天")})
                cases.push_back({kind, t, text});
        }
    }
    for (int t = 0; t < 6; ++t)
        for (int blank : {0, 1, 2}) cases.push_back({SheetKind::Article, t, passage, blank});
    for (int t = 0; t < 6; ++t) cases.push_back({SheetKind::Article, t, thirty + thirty});
    cases.push_back({SheetKind::Article, 0, "天\n\n\n地"});
    for (int t = 0; t < 2; ++t)
        for (int blank : {0, 1, 2}) cases.push_back({SheetKind::English, t, english, blank});
    cases.push_back({SheetKind::English, 0, "One line.\nTwo lines."});
    for (int level : {0, 2, 4, 7, 8})
        for (int pagesIndex : {0, 1, 2})
            for (bool answers : {false, true}) cases.push_back({SheetKind::Math, level, "", 0, pagesIndex, answers});

    int n = 0;
    for (const Case& c : cases) {
        SheetRequest req = request(c.kind, c.templateIndex, c.text);
        req.blankLines = c.blankLines;
        req.pagesIndex = c.pagesIndex;
        req.answers = c.answers;
        req.seed = 7;
        SCOPED_TRACE(std::string(SheetKindName(req.kind)) + " " + std::to_string(req.templateIndex) + " blank " +
                     std::to_string(c.blankLines) + " pages " + std::to_string(c.pagesIndex) +
                     (c.answers ? " answers" : "") + " [" + c.text.substr(0, 40) + "]");
        const auto written = testsupport::ReadPdfWordsFromFile(writeSheet(req, "count" + std::to_string(n++) + ".pdf"));
        ASSERT_TRUE(written.ok);
        const SheetSize size = MeasureSheet(req);
        EXPECT_EQ(size.pages, static_cast<int>(written.pages.size()));
        // The answer pages are the last ones: a print of them alone picks these.
        if (size.answerPages > 0 && size.pages == static_cast<int>(written.pages.size())) {
            const size_t first = static_cast<size_t>(size.pages - size.answerPages);
            EXPECT_NE(written.pageText(first).find("答案"), std::string::npos);
            if (first > 0) {
                EXPECT_EQ(written.pageText(first - 1).find("答案"), std::string::npos);
            }
        }
    }
}

// Progress after every page, to (pages, pages); stopping after the first
// page leaves the earlier file as it was; a page that is not there, or a
// request already stopped, says so.
TEST_F(SheetPreviewTest, ProgressAndStopping) {
    std::string thirty;
    for (int i = 0; i < 5; ++i) thirty += "天地人你我他";
    const SheetRequest req = request(SheetKind::Hanzi, 0, thirty);
    const std::string path = testsupport::MakeTempDir() + "/sheet.pdf";

    std::vector<std::pair<int, int>> seen;
    GenerateSheet(req, path, SheetProgress{[&seen](int done, int total) { seen.push_back({done, total}); }, nullptr});
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    std::ofstream(path) << "earlier sheet";
    std::atomic<bool> stop{false};
    SheetProgress stopAfterOne{[&stop](int done, int) { stop = done >= 1; }, &stop};
    EXPECT_THROW(GenerateSheet(req, path, stopAfterOne), SheetCancelled);
    EXPECT_EQ(testsupport::ReadFile(path), "earlier sheet");

    EXPECT_THROW(RenderSheetPage(req, 0, kWidth, &stop), SheetCancelled);
    for (int page : {-1, 3}) {
        try {
            RenderSheetPage(req, page, kWidth);
            ADD_FAILURE() << "page " << page << " drawn";
        } catch (const SheetCancelled&) {
            ADD_FAILURE() << "page " << page << " reported as stopped";
        } catch (const SheetError&) {
        }
    }
    EXPECT_EQ(RenderSheetPage(req, 2, kWidth).width(), kWidth);
}

}  // namespace
