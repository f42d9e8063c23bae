// SPDX-License-Identifier: GPL-3.0-or-later
// Stroke-order drawing: which strokes each step shows, in which colour, where
// the steps go, how outlines decode, and what reaches the PDF.
#define POINTERHOLDER_TRANSITION 4  // qpdf: shared_ptr API, no transition warning
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <poppler-qt5.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <tuple>

#include "helper/db.h"
#include "helper/drawStrokes.h"
#include "helper/utils.h"
#include "helper/pdfFigures.h"
#include "helper/pdfWriter.h"
#include "support/fixtureDb.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

// One filled path as the canvas saw it.
struct Fill {
    int r, g, b;
    std::vector<std::pair<double, double>> points;  // every point handed over, in order
    std::vector<char> ops;                          // 'm', 'l', 'c' per call
};

// Records what DrawStrokes asks of the page.
class Recorder : public StrokeCanvas {
public:
    std::vector<Fill> fills;
    std::vector<double> alphas;
    std::string error;
    void SetAlpha(double a) override { alphas.push_back(a); }
    void SetFillColor(int r, int g, int b) override { r_ = r, g_ = g, b_ = b; }
    void MoveTo(double x, double y) override { add('m', {{x, y}}); }
    void LineTo(double x, double y) override { add('l', {{x, y}}); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
        add('c', {{x1, y1}, {x2, y2}, {x3, y3}});
    }
    void FillPath() override {
        cur_.r = r_, cur_.g = g_, cur_.b = b_;
        fills.push_back(cur_);
        cur_ = Fill{};
    }
    void SetError(const std::string& m) override {
        if (error.empty()) error = m;
    }

private:
    void add(char op, std::vector<std::pair<double, double>> pts) {
        cur_.ops.push_back(op);
        cur_.points.insert(cur_.points.end(), pts.begin(), pts.end());
    }
    int r_ = -1, g_ = -1, b_ = -1;
    Fill cur_;
};

// Synthetic outline of n strokes: stroke k is a thin wedge starting at (1, 1)
// of its box whose first line is k / 4 points long, so a fill tells which
// stroke it is (the line's length) and in which box it was drawn (its start).
std::string SyntheticOutline(int n, bool lowerCase = false) {
    std::ostringstream s;
    const int M = lowerCase ? 109 : 77, L = lowerCase ? 108 : 76, Q = lowerCase ? 113 : 81,
              Z = lowerCase ? 122 : 90;
    s << '[';
    for (int k = 1; k <= n; ++k) {
        double x = 1 + k * 0.25;
        if (k > 1) s << ',';
        s << "[{\"c\":" << M << ",\"a\":[1,1]},{\"c\":" << L << ",\"a\":[" << x << ",1]},{\"c\":" << Q
          << ",\"a\":[" << x << ",2,1,2]},{\"c\":" << Z << ",\"a\":[]}]";
    }
    s << ']';
    return s.str();
}

struct StepId {
    int stroke;
    double boxX, boxY;
};
StepId Identify(const Fill& f) {
    const auto& m = f.points.at(0);
    const auto& l = f.points.at(1);
    return {static_cast<int>(std::lround((l.first - m.first) * 4)), m.first - 1, m.second - 1};
}

std::string FixtureDb(const std::vector<std::pair<std::string, std::string>>& rows) {
    return testsupport::MakeFixtureDb(testsupport::MakeTempDir(), rows, "strokes.dat");
}

const char* const kCrimson = "the new stroke's dark crimson";
bool IsCrimson(const Fill& f) { return f.r == 140 && f.g == 0 && f.b == 30; }
// Earlier strokes: a light grey, so that the new one stands out in a
// black-and-white print too.
bool IsBlack(const Fill& f) { return f.r == 185 && f.g == 185 && f.b == 185; }

// Characters of the table with synthetic outlines (the stroke counts of the
// outlines, not of the characters, matter here).
class Steps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = FixtureDb({
            {"爨", SyntheticOutline(30)},
            {"耀", SyntheticOutline(20)},
            {"一", SyntheticOutline(1)},
            {"二", SyntheticOutline(5)},
            {"三", SyntheticOutline(5, true)},
            {"四", "[[{\"c\":77,\"a\":[1,1]},{\"c\":72,\"a\":[5]}]]"},            // H
            {"五", "[[{\"c\":77,\"a\":[1,1]},{\"c\":81,\"a\":[2,2,3]}]]"},       // Q short of a number
            {"六", "[[{\"c\":77,\"a\":[1,1]}"},                                 // cut off
            {"七", ""},
            {"八", "[[{\"c\":77,\"a\":[1,1]},{\"c\":76,\"a\":[2,2]}],[{\"c\":86,\"a\":[3]}]]"},  // V in stroke 2
        });
    }
    void SetUp() override { ASSERT_EQ(InitDB(path_), ""); }
    void TearDown() override { InitDB(); }

    // Fills of each step, split where a crimson fill closes a step.
    static std::vector<std::vector<Fill>> StepsOf(const Recorder& r) {
        std::vector<std::vector<Fill>> steps(1);
        for (const Fill& f : r.fills) {
            steps.back().push_back(f);
            if (IsCrimson(f)) steps.emplace_back();
        }
        steps.pop_back();
        return steps;
    }
    static std::string path_;
};
std::string Steps::path_;

struct LayoutCase {
    const char* hanzi;
    int perLine, maxSteps;
    int steps;                 // steps drawn
    struct Spot {
        int step;              // 1-based
        double dx, dy;         // its box relative to (x, y)
    } spots[3];
};

// Step counts and where steps go: the maximum cuts the strokes, the per-line
// count wraps onto lines 19 points lower starting again at x.
TEST_F(Steps, CountsAndLayout) {
    const LayoutCase cases[] = {
        {"爨", 0, 27, 27, {{1, 0, 0}, {27, 26 * 17, 0}, {14, 13 * 17, 0}}},
        {"耀", 12, 0, 20, {{12, 11 * 17, 0}, {13, 0, 19}, {20, 7 * 17, 19}}},
        {"耀", 0, 0, 20, {{1, 0, 0}, {13, 12 * 17, 0}, {20, 19 * 17, 0}}},
        {"耀", 5, 0, 20, {{6, 0, 19}, {11, 0, 38}, {20, 4 * 17, 57}}},
        {"耀", -3, -1, 20, {{20, 19 * 17, 0}, {1, 0, 0}, {2, 17, 0}}},
        {"爨", 0, 40, 30, {{30, 29 * 17, 0}, {1, 0, 0}, {2, 17, 0}}},
        {"一", 12, 27, 1, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
    };
    const double x = 50, y = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hanzi) + " perLine " + std::to_string(c.perLine) + " max " +
                     std::to_string(c.maxSteps));
        Recorder r;
        DrawStrokes(r, x, y, c.hanzi, c.perLine, c.maxSteps);
        auto steps = StepsOf(r);
        ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
        EXPECT_EQ(r.alphas, std::vector<double>{1.0});
        for (const auto& s : c.spots) {
            const Fill& last = steps[s.step - 1].back();
            StepId id = Identify(last);
            EXPECT_EQ(id.stroke, s.step);
            EXPECT_NEAR(id.boxX, x + s.dx, 1e-9) << "step " << s.step;
            EXPECT_NEAR(id.boxY, y + s.dy, 1e-9) << "step " << s.step;
        }
    }
}

// Step i shows strokes 1..i-1 in light grey and stroke i in dark crimson, in order; with
// a maximum of 27 of 30 strokes, strokes 28..30 never appear.
TEST_F(Steps, EachStepShowsEarlierStrokesLightGreyAndTheNewOneDark) {
    Recorder r;
    DrawStrokes(r, 0, 0, "爨", 0, 27);
    auto steps = StepsOf(r);
    ASSERT_EQ(steps.size(), 27u);
    for (size_t i = 1; i <= steps.size(); ++i) {
        const auto& fills = steps[i - 1];
        ASSERT_EQ(fills.size(), i);
        for (size_t j = 1; j <= i; ++j) {
            EXPECT_EQ(Identify(fills[j - 1]).stroke, static_cast<int>(j));
            EXPECT_TRUE(j == i ? IsCrimson(fills[j - 1]) : IsBlack(fills[j - 1])) << i << "/" << j;
        }
    }
    for (const Fill& f : r.fills) EXPECT_LE(Identify(f).stroke, 27);
}

TEST_F(Steps, OneStrokeCharacterIsOneCrimsonStep) {
    Recorder r;
    DrawStrokes(r, 10, 10, "一", 0, 0);
    ASSERT_EQ(r.fills.size(), 1u);
    EXPECT_TRUE(IsCrimson(r.fills[0])) << kCrimson;
}

// Lower-case commands are absolute too and draw exactly as upper case.
TEST_F(Steps, LowerCaseCommandsDrawLikeUpperCase) {
    Recorder upper, lower;
    DrawStrokes(upper, 30, 40, "二", 3, 0);
    DrawStrokes(lower, 30, 40, "三", 3, 0);
    ASSERT_EQ(upper.fills.size(), lower.fills.size());
    ASSERT_EQ(upper.fills.size(), 15u);
    for (size_t i = 0; i < upper.fills.size(); ++i) {
        EXPECT_EQ(upper.fills[i].points, lower.fills[i].points);
        EXPECT_EQ(upper.fills[i].ops, lower.fills[i].ops);
    }
}

// Q becomes a cubic whose first control point is the current point and whose
// second is the quadratic's control point, shifted into the box.
TEST_F(Steps, QuadraticIsCubicFromTheCurrentPoint) {
    Recorder r;
    DrawStrokes(r, 100, 200, "一", 0, 0);
    ASSERT_EQ(r.fills.size(), 1u);
    const Fill& f = r.fills[0];
    EXPECT_EQ(f.ops, (std::vector<char>{'m', 'l', 'c'}));
    using P = std::pair<double, double>;
    EXPECT_EQ(f.points, (std::vector<P>{{101, 201}, {101.25, 201}, {101.25, 201}, {101.25, 202}, {101, 202}}));
}

// Unsupported commands fail with "Not supported yet." once they are reached;
// missing rows draw nothing and report nothing, but the record keeps its
// table fields. A row whose outlines cannot be decoded is a damaged database:
// it throws, instead of passing for a character without stroke order.
TEST_F(Steps, BadOutlines) {
    struct Case {
        const char* hanzi;
        int maxSteps;
        size_t fills;
        const char* error;
        bool damaged;
    } cases[] = {
        {"四", 0, 0, "Not supported yet.", false},  // H in the first stroke
        {"八", 0, 2, "Not supported yet.", false},  // V in stroke 2: step 1, then step 2 stops at it
        {"八", 1, 1, "", false},                    // stroke 2 never reached
        {"五", 0, 0, "", true},                     // short segment: the whole outline is unusable
        {"六", 0, 0, "", true},                     // cut-off JSON
        {"七", 0, 0, "", false},                    // empty text
        {"九", 0, 0, "", false},                    // no row
        {"〇", 0, 0, "", false},                    // not in the table
    };
    for (const auto& c : cases) {
        Recorder r;
        if (c.damaged) {
            try {
                DrawStrokes(r, 0, 0, c.hanzi, 0, c.maxSteps);
                ADD_FAILURE() << c.hanzi << " drew as if nothing were wrong";
            } catch (const SheetError& e) {
                EXPECT_NE(std::string(e.what()).find(std::string("the stroke record of ") + c.hanzi + " cannot be read"),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(r.fills.size(), 0u) << c.hanzi;
            continue;
        }
        THanzi h = DrawStrokes(r, 0, 0, c.hanzi, 0, c.maxSteps);
        EXPECT_EQ(r.fills.size(), c.fills) << c.hanzi;
        EXPECT_EQ(r.error, c.error) << c.hanzi;
        if (std::string(c.hanzi) != "〇") {
            EXPECT_FALSE(h.Zixing.empty()) << c.hanzi;
        }
    }
}

TEST(DecodeStrokes, AcceptsTheOutlineShapeOnly) {
    struct Case {
        const char* json;
        bool ok;
        size_t strokes;
    } cases[] = {
        {"[]", true, 0},
        {" [ [ { \"a\" : [ 1.5 , -2e1 ] , \"c\" : 77 } ] ]\n", true, 1},
        {"[[{\"c\":90}]]", true, 1},                       // Z needs no numbers
        {"[[{\"c\":72,\"a\":[]}]]", true, 1},              // H decodes; drawing refuses it
        {"[[{\"c\":77,\"a\":[1,2,3]}]]", true, 1},         // extra numbers are ignored
        {"", false, 0},
        {"[[{\"c\":77,\"a\":[1]}]]", false, 0},            // M short of a number
        {"[[{\"c\":67,\"a\":[1,2,3,4,5]}]]", false, 0},    // C short of a number
        {"[[{\"c\":300,\"a\":[1,2]}]]", false, 0},         // not a byte
        {"[[{\"c\":77.5,\"a\":[1,2]}]]", false, 0},
        {"[[{\"a\":[1,2]}]]", false, 0},                   // no command
        {"[[{\"c\":77,\"a\":[1,2],\"x\":1}]]", false, 0},  // foreign member
        {"[[{\"c\":77,\"a\":[1,\"2\"]}]]", false, 0},
        {"[[{\"c\":77,\"a\":[1,2]}]] x", false, 0},
        {"[[{\"c\":77,\"a\":[nan,2]}]]", false, 0},
        // JSON has no NaN or infinity, though the number reader knows them;
        // a command of NaN was undefined behaviour when made an integer.
        {"[[{\"c\":-nan,\"a\":[1,2]}]]", false, 0},
        {"[[{\"c\":77,\"a\":[-nan,2]}]]", false, 0},
        {"[[{\"c\":77,\"a\":[1,-inf]}]]", false, 0},
        {"[[{\"c\":77,\"a\":[1,-infinity]}]]", false, 0},
        {"{}", false, 0},
    };
    for (const auto& c : cases) {
        std::vector<StrokeOutline> out{StrokeOutline{}};
        EXPECT_EQ(DecodeStrokes(c.json, out), c.ok) << c.json;
        EXPECT_EQ(out.size(), c.strokes) << c.json;
    }
    std::vector<StrokeOutline> out;
    ASSERT_TRUE(DecodeStrokes(" [ [ { \"a\" : [ 1.5 , -2e1 ] , \"c\" : 77 } ] ]", out));
    EXPECT_EQ(out[0][0].Cmd, 'M');
    EXPECT_EQ(out[0][0].Arg, (std::vector<double>{1.5, -20}));
}

// ---- through the written PDF, with the shipped database ----

// Page 1 of a PDF, read back by Poppler: the square (x, y, w, h) in
// points at 8 pixels a point.
QImage RenderedSquare(const std::string& pdfBytes, double x, double y, double w, double h) {
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(QByteArray::fromStdString(pdfBytes)));
    if (!doc) return {};
    std::unique_ptr<Poppler::Page> page(doc->page(0));
    if (!page) return {};
    const double k = 8;
    return page->renderToImage(72 * k, 72 * k, static_cast<int>(x * k), static_cast<int>(y * k),
                               static_cast<int>(w * k), static_cast<int>(h * k))
        .convertToFormat(QImage::Format_RGB32);
}

// 十, as a viewer shows the written page: step 1 is the dark first
// stroke alone, step 2 the light grey first and the dark second, each inside
// its own 17-point box, nothing outside them; the first stroke lies flat and
// the second stands upright (the outlines are not mirrored or turned).
TEST(DrawStrokesPdf, WritesFilledStepsInsideTheirBoxes) {
    ASSERT_EQ(InitDB(), "");
    PdfWriter pdf;
    pdf.AddPage();
    THanzi h = DrawStrokes(pdf, 100, 200, "十", 0, 0);
    EXPECT_EQ(h.Bihua, 2);
    const std::string bytes = pdf.OutputBytes();
    ASSERT_FALSE(bytes.empty()) << pdf.Error();
    // The square 90..145 x 190..227 at 8 pixels a point.
    const QImage img = RenderedSquare(bytes, 90, 190, 55, 37);
    ASSERT_FALSE(img.isNull());
    struct Extent {
        int n = 0;
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        void add(double x, double y) { ++n, x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y); }
    };
    Extent crimson[2], black[2];
    int outside = 0;
    for (int py = 0; py < img.height(); ++py) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(py));
        for (int px = 0; px < img.width(); ++px) {
            const double x = 90 + (px + 0.5) / 8, y = 190 + (py + 0.5) / 8;
            const int r = qRed(row[px]), g = qGreen(row[px]), b = qBlue(row[px]);
            if (std::min({r, g, b}) > 200) continue;  // paper
            const int box = x < 117 ? 0 : 1;
            if (x < 99.5 || x > 134.5 || y < 199.5 || y > 217.5) ++outside;
            else if (r > 100 && r < 170 && g < 40 && b < 80) crimson[box].add(x, y);
            else if (std::abs(r - g) < 8 && std::abs(g - b) < 8 && r > 160 && r <= 200) black[box].add(x, y);
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(crimson[0].n, 0);
    EXPECT_EQ(black[0].n, 0);
    EXPECT_GT(crimson[1].n, 0);
    EXPECT_GT(black[1].n, 0);
    EXPECT_GT(crimson[0].x1 - crimson[0].x0, 4 * (crimson[0].y1 - crimson[0].y0));  // 一 across
    EXPECT_GT(crimson[1].y1 - crimson[1].y0, 4 * (crimson[1].x1 - crimson[1].x0));  // 丨 down
    EXPECT_GT(black[1].x1 - black[1].x0, 4 * (black[1].y1 - black[1].y0));          // 一 again, in light grey
}

// However often a character's steps are drawn in one layout, they are
// written once per document, as one glyph of the document's figure font:
// 十 three times and 二 once write two glyphs, 十 squeezed against a right
// edge a third. Every placement still reads back as its own fills, in its
// own row.
TEST(DrawStrokesPdf, EachLayoutOfStepsWrittenOnce) {
    ASSERT_EQ(InitDB(), "");
    PdfWriter pdf;
    pdf.AddPage();
    for (int row = 0; row < 3; ++row) DrawStrokes(pdf, 100, 100 + 40 * row, "十", 0, 0);
    DrawStrokes(pdf, 100, 300, "十", 0, 0, 130);
    pdf.AddPage();
    DrawStrokes(pdf, 100, 100, "二", 0, 0);
    const std::string bytes = pdf.OutputBytes();
    ASSERT_FALSE(bytes.empty()) << pdf.Error();
    QPDF q;
    q.processMemoryFile("strokes", bytes.data(), bytes.size());
    size_t glyphs = 0;
    for (QPDFObjectHandle& o : q.getAllObjects())
        if (o.isDictionary() && o.getKey("/Subtype").isNameAndEquals("/Type3"))
            glyphs += o.getKey("/CharProcs").getKeys().size();
    EXPECT_EQ(glyphs, 3u);
    // Each 十 fills 1 + 2 outlines; a row's first fill starts 40 below the last.
    const auto fills = testsupport::Fills(testsupport::PageContent(bytes, 0));
    ASSERT_EQ(fills.size(), 12u);
    for (size_t row = 1; row < 3; ++row) EXPECT_NEAR(fills[3 * row].y - fills[3 * (row - 1)].y, 40, 0.011);
    // Squeezed: the second step starts 13 right of the first, not 17.
    EXPECT_NEAR(fills[10].x - fills[9].x, 13, 0.011);
    EXPECT_EQ(testsupport::Fills(testsupport::PageContent(bytes, 1)).size(), 3u);
}

// The steps written to a PDF, read back from the file, are the fills
// DrawStrokeSteps makes: the same number, in the same order and colours,
// each path starting at the same point and covering the same box (to the
// hundredth of a point the file keeps). A stroke lost, doubled, swapped,
// recoloured or misplaced in any step shows here.
TEST(DrawStrokesPdf, WrittenStepsAreTheDrawnSteps) {
    ASSERT_EQ(InitDB(), "");
    struct Case { const char* hanzi; int perLine, maxSteps; double rightEdge; };
    const Case cases[] = {
        {"十", 0, 0, 0},
        {"爨", 0, 27, 504.5},  // cut to 27 steps, squeezed to the edge
        {"耀", 19, 0, 504},    // wrapped onto a second line
        {"我", 3, 5, 0},       // wrapped and cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hanzi);
        const double x = 93, y = 57.25;
        Recorder r;
        DrawStrokes(r, x, y, c.hanzi, c.perLine, c.maxSteps, c.rightEdge);
        ASSERT_FALSE(r.fills.empty());
        PdfWriter pdf;
        pdf.AddPage();
        DrawStrokes(pdf, x, y, c.hanzi, c.perLine, c.maxSteps, c.rightEdge);
        const std::string bytes = pdf.OutputBytes();
        ASSERT_FALSE(bytes.empty()) << pdf.Error();
        const auto written = testsupport::Fills(testsupport::PageContent(bytes, 0));
        ASSERT_EQ(written.size(), r.fills.size());
        for (size_t i = 0; i < written.size(); ++i) {
            const Fill& want = r.fills[i];
            const testsupport::Fill& got = written[i];
            EXPECT_EQ(std::make_tuple(got.r, got.g, got.b), std::make_tuple(want.r, want.g, want.b)) << i;
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (auto [px, py] : want.points)
                x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
            const double eps = 0.011;  // hundredths of the outline and of its place
            EXPECT_NEAR(got.x, want.points[0].first, eps) << i;
            EXPECT_NEAR(got.y, want.points[0].second, eps) << i;
            EXPECT_NEAR(got.minX, x0, eps) << i;
            EXPECT_NEAR(got.minY, y0, eps) << i;
            EXPECT_NEAR(got.maxX, x1, eps) << i;
            EXPECT_NEAR(got.maxY, y1, eps) << i;
        }
    }
}

// 二 and 八 catch a flip: 二's short first stroke sits above its long second
// one, 八's first stroke is the left one.
TEST(DrawStrokesPdf, OutlinesAreNotFlipped) {
    ASSERT_EQ(InitDB(), "");
    auto centres = [](const char* hanzi) {
        Recorder r;
        DrawStrokes(r, 0, 0, hanzi, 0, 0);
        std::vector<std::pair<double, double>> c;
        for (const Fill& f : r.fills) {
            if (!IsCrimson(f)) continue;
            double sx = 0, sy = 0;
            for (auto [px, py] : f.points) sx += std::fmod(px, 17.0), sy += py;
            c.push_back({sx / f.points.size(), sy / f.points.size()});
        }
        return c;
    };
    auto er = centres("二");
    ASSERT_EQ(er.size(), 2u);
    EXPECT_LT(er[0].second, er[1].second);
    auto ba = centres("八");
    ASSERT_EQ(ba.size(), 2u);
    EXPECT_LT(ba[0].first, ba[1].first);
}

// An unsupported command makes the save fail with "Not supported yet.".
TEST(DrawStrokesPdf, UnsupportedCommandFailsTheSave) {
    const std::string path = FixtureDb({{"四", "[[{\"c\":77,\"a\":[1,1]},{\"c\":72,\"a\":[5]}]]"}});
    ASSERT_EQ(InitDB(path), "");
    PdfWriter pdf;
    pdf.AddPage();
    DrawStrokes(pdf, 0, 0, "四", 0, 0);
    EXPECT_TRUE(pdf.OutputBytes().empty());
    EXPECT_EQ(pdf.Error(), "Not supported yet.");
    InitDB();
}

}  // namespace

// Should another cairo write its Type 3 fonts in another way, the finishing
// pass finds no stand-ins to replace: the document then fails rather than
// printing boxes where the strokes belong. Nothing drawn, nothing to find.
TEST(DrawStrokesPdf, FiguresWithoutTheirFontFailTheDocument) {
    QPDF q;
    q.emptyPDF();
    FigureGlyph inked;
    inked.program = "x";
    EXPECT_EQ(PutFigureGlyphs(q, {inked}), "the figures' font was not found in the document");
    EXPECT_EQ(PutFigureGlyphs(q, {FigureGlyph{}}), "");
    EXPECT_EQ(PutFigureGlyphs(q, {}), "");
}
