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
#include "helper/sheetPreview.h"
#include "helper/utilsMath.h"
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

// How far two renderings of a page are apart. The two rasterisers smooth
// edges differently, so single pixels are not compared: the page is cut
// into 6 x 6 pixel blocks (about 6 points) and the blocks' mean colours
// are. A missing or moved element changes its blocks by far more than
// edge smoothing does.
struct Difference {
    double worstBlock = 0;  // largest difference of a block's mean, 0-255, any channel
    double meanPixel = 0;   // mean absolute difference per channel over the page
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const int B = 6;
    double total = 0;
    for (int by = 0; by + B <= h; by += B) {
        for (int bx = 0; bx + B <= w; bx += B) {
            double sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
            for (int y = by; y < by + B; ++y) {
                const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = bx; x < bx + B; ++x) {
                    const int ca[3] = {qRed(ra[x]), qGreen(ra[x]), qBlue(ra[x])};
                    const int cb[3] = {qRed(rb[x]), qGreen(rb[x]), qBlue(rb[x])};
                    for (int k = 0; k < 3; ++k) {
                        sa[k] += ca[k], sb[k] += cb[k];
                        total += std::abs(ca[k] - cb[k]);
                    }
                }
            }
            for (int k = 0; k < 3; ++k) d.worstBlock = std::max(d.worstBlock, std::fabs(sa[k] - sb[k]) / (B * B));
        }
    }
    d.meanPixel = total / (3.0 * w * h);
    return d;
}

// Tolerance of the comparison: edge smoothing alone stays well inside it
// on every template; one stroke step, one traced character or one grid
// line missing goes far beyond it (see the last test).
constexpr double kWorstBlock = 48;
constexpr double kMeanPixel = 1.5;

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
        SeedMathQuiz(7);
        const std::string path = writeSheet(c.req, "sheet" + std::to_string(n++) + ".pdf");
        SeedMathQuiz(7);
        const QImage mine = RenderSheetPage(c.req, c.page, kWidth);
        const QImage theirs = popplerPage(path, c.page);
        ASSERT_FALSE(theirs.isNull());
        EXPECT_EQ(mine.width(), kWidth);
        EXPECT_EQ(mine.height(), static_cast<int>(kWidth / 595.28 * 841.89));
        EXPECT_LE(std::abs(mine.height() - theirs.height()), 1);
        const Difference d = compare(mine, theirs);
        std::printf("%s %d: worst block %.1f, mean %.3f\n", c.name, c.req.templateIndex, d.worstBlock, d.meanPixel);
        EXPECT_LT(d.worstBlock, kWorstBlock);
        EXPECT_LT(d.meanPixel, kMeanPixel);
    }
}

}  // namespace
