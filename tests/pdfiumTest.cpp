// SPDX-License-Identifier: GPL-3.0-or-later
// The page rasteriser: image size, background by transparency, the
// FPDF-style bitmap calls, and what happens with files that are no PDF.
#include <gtest/gtest.h>

#include <QImage>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "helper/pdfium.h"
#include "helper/utils.h"
#include "support/pdfInspect.h"

using namespace rariro;
using namespace rariro::pdfium;
using testsupport::ReadFile;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A one-page PDF written by hand, so that nothing but what a case puts in
// says whether the page uses transparency. The page shows one black square,
// 100 points wide, lower-left corner at (200, 300).
struct HandPdf {
    std::string mediaBox = "0 0 595.28 841.89";
    std::string pageExtra;       // more page dictionary entries
    std::string pageResources;   // the page's /Resources dictionary, if any
    std::string pagesExtra;      // more entries of the page tree node
    std::string bytes() const {
        const std::string content = "0 0 0 rg 200 300 100 100 re f\n";
        std::vector<std::string> objs = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 " + pagesExtra + " >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents 4 0 R " +
                (pageResources.empty() ? "" : "/Resources " + pageResources + " ") + pageExtra + " >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        };
        std::string out = "%PDF-1.4\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objs.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
        }
        const size_t xref = out.size();
        out += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t off : offsets) {
            char line[32];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        return out;
    }
};

HandPdf pageWith(const std::string& entries) {
    HandPdf p;
    p.pageExtra = entries;
    return p;
}
HandPdf resourcesWith(const std::string& gsEntries) {
    HandPdf p;
    p.pageResources = "<< /ExtGState << /G0 << " + gsEntries + " >> >> >>";
    return p;
}
HandPdf treeResourcesWith(const std::string& gsEntries) {
    HandPdf p;
    p.pagesExtra = "/Resources << /ExtGState << /G0 << " + gsEntries + " >> >> >>";
    return p;
}
HandPdf mediaBox(const std::string& box) {
    HandPdf p;
    p.mediaBox = box;
    return p;
}
// The same page with the page tree emptied.
std::string pagelessPdf() {
    std::string bytes = HandPdf{}.bytes();
    bytes.replace(bytes.find("/Kids [3 0 R] /Count 1"), 22, "/Kids []      /Count 0");
    return bytes;
}

// The same page, encrypted so that only the password "secret" opens it.
std::string encryptedPdf() {
    const std::string plain = HandPdf{}.bytes();
    QPDF q;
    q.processMemoryFile("hand", plain.data(), plain.size());
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
    auto buffer = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// The square's centre in a 1200-pixel-wide image of an A4 portrait page.
const int kSquareX = static_cast<int>(250 * 1200 / 595.28);
const int kSquareY = static_cast<int>((841.89 - 350) * 1200 / 595.28);

// A page of the sheet frame: title, footer, page number and a line of text.
std::string framePdf(const std::string& path) {
    RuredGenerator g;
    g.OutputFileName = path;
    NewDocument(g, {"kaiti", "puhuiti"});
    g.leftUpCorner = {43, 52};
    g.title = "预览";
    drawPageFurniture(g, 0, 1, 504, 504, 770, 30);
    g.pdf->SetFont("kaiti", 28);
    g.pdf->Text(43, 120, "天地人你我他");
    WriteDocument(g);
    return path;
}

class RasteriserTest : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();
    std::string pdf = dir + "/in.pdf";
    std::string png = dir + "/out.png";
};

struct BackgroundCase {
    const char* name;
    HandPdf pdf;
    bool transparent;
};

TEST_F(RasteriserTest, BackgroundFollowsThePagesOwnTransparency) {
    const BackgroundCase cases[] = {
        {"plain page", {}, false},
        {"transparency group", pageWith("/Group << /S /Transparency /CS /DeviceRGB >>"), true},
        {"group of another subtype", pageWith("/Group << /S /Other >>"), false},
        {"fill opacity below 1", resourcesWith("/ca 0.5"), true},
        {"stroke opacity below 1", resourcesWith("/CA 0.9"), true},
        {"full opacity, normal blend", resourcesWith("/CA 1 /ca 1.0 /BM /Normal"), false},
        {"soft mask /None", resourcesWith("/SMask /None"), false},
        {"soft mask dictionary", resourcesWith("/SMask << /S /Luminosity /G 4 0 R >>"), true},
        {"blend mode Multiply", resourcesWith("/BM /Multiply"), true},
        {"blend mode array, Compatible first", resourcesWith("/BM [/Compatible /Multiply]"), false},
        {"opacity inherited from the page tree", treeResourcesWith("/ca 0.25"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pdf, c.pdf.bytes());
        ASSERT_EQ(RenderCoverPageImage(pdf, png), "");
        QImage img(QString::fromStdString(png), "png");
        ASSERT_EQ(img.size(), QSize(1200, 1697));
        const QRgb corner = img.pixel(5, 5);
        if (c.transparent)
            EXPECT_EQ(corner, qRgba(0, 0, 0, 0));
        else
            EXPECT_EQ(corner, qRgba(255, 255, 255, 255));
        // The page itself is drawn either way.
        EXPECT_EQ(img.pixel(kSquareX, kSquareY), qRgba(0, 0, 0, 255));
    }
}

TEST_F(RasteriserTest, SheetPageRendersOnTransparentBlackWithItsText) {
    framePdf(pdf);
    ASSERT_EQ(RenderCoverPageImage(pdf, png), "");
    QImage img(QString::fromStdString(png), "png");
    ASSERT_EQ(img.size(), QSize(1200, 1697));
    EXPECT_TRUE(img.hasAlphaChannel());
    EXPECT_EQ(img.pixel(5, 5), qRgba(0, 0, 0, 0));
    // The line of text (baseline at 120 pt, 28 pt high) left opaque ink.
    int ink = 0;
    for (int y = static_cast<int>(96 * 2.016); y < static_cast<int>(120 * 2.016); ++y)
        for (int x = 87; x < 500; ++x) ink += qAlpha(img.pixel(x, y)) == 255;
    EXPECT_GT(ink, 500);
}

struct SizeCase {
    const char* name;
    HandPdf pdf;
    QSize size;
};

TEST_F(RasteriserTest, WidthIs1200AndHeightFollowsThePage) {
    const SizeCase cases[] = {
        {"A4 portrait", {}, {1200, 1697}},
        {"A4 landscape", mediaBox("0 0 841.89 595.28"), {1200, 848}},
        {"A4 portrait turned by /Rotate", pageWith("/Rotate 90"), {1200, 848}},
        {"crop box", pageWith("/CropBox [0 0 300 150]"), {1200, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pdf, c.pdf.bytes());
        ASSERT_EQ(RenderCoverPageImage(pdf, png), "");
        EXPECT_EQ(QImage(QString::fromStdString(png), "png").size(), c.size);
    }
}

struct BadInputCase {
    const char* name;
    std::string bytes;  // written to the input path unless `path` is set
    const char* path;   // "missing" or "directory"
    const char* errorName;
};

TEST_F(RasteriserTest, BadInputWritesTheErrorNameAndLeavesThePngAlone) {
    const BadInputCase cases[] = {
        {"not a PDF", "hello, this is no PDF\n", nullptr, "FPDF_ERR_FORMAT"},
        {"empty file", "", nullptr, "FPDF_ERR_FORMAT"},
        {"a PNG", ReadFile(RARIRO_SOURCE_DIR "/resources/images/rariro.png"), nullptr, "FPDF_ERR_FORMAT"},
        {"encrypted with a password", encryptedPdf(), nullptr, "FPDF_ERR_PASSWORD"},
        {"missing file", "", "missing", "FPDF_ERR_FILE"},
        {"a directory", "", "directory", "FPDF_ERR_FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string in = pdf;
        if (c.path && std::string(c.path) == "missing") in = dir + "/nothing-here.pdf";
        else if (c.path) in = dir;
        else writeFile(pdf, c.bytes);
        writeFile(png, "the previous preview");
        testing::internal::CaptureStderr();
        const std::string err = RenderCoverPageImage(in, png);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.errorName);
        EXPECT_EQ(said, std::string(c.errorName) + "\nError due to\n");
        EXPECT_EQ(ReadFile(png), "the previous preview");
    }
}

TEST_F(RasteriserTest, DamagedPdfsNeverCrashAndNeverLeaveAHalfImage) {
    const std::string sheet = ReadFile(framePdf(dir + "/sheet.pdf"));
    const std::string inputs[] = {
        sheet.substr(0, sheet.size() / 2),
        sheet.substr(0, 200),
        sheet.substr(sheet.size() / 3),
        pagelessPdf(),
        "%PDF-1.4\n",
    };
    for (const auto& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        writeFile(pdf, bytes);
        writeFile(png, "the previous preview");
        testing::internal::CaptureStderr();
        const std::string err = RenderCoverPageImage(pdf, png);
        testing::internal::GetCapturedStderr();
        if (err.empty())
            EXPECT_EQ(QImage(QString::fromStdString(png), "png").width(), 1200);
        else
            EXPECT_EQ(ReadFile(png), "the previous preview");
    }
}

TEST_F(RasteriserTest, PngReplacesALongerFileAndASymlinkWhole) {
    writeFile(pdf, HandPdf{}.bytes());
    writeFile(png, std::string(20 << 20, 'x'));  // a larger earlier file
    ASSERT_EQ(RenderCoverPageImage(pdf, png), "");
    const std::string written = ReadFile(png);
    EXPECT_LT(written.size(), 1u << 20);
    EXPECT_EQ(written.compare(written.size() - 8, 8, std::string("IEND\xAE\x42\x60\x82", 8)), 0);

    // A link planted at the image's name is replaced, not written through.
    const std::string victim = dir + "/victim";
    writeFile(victim, "keep me");
    ASSERT_EQ(unlink(png.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), png.c_str()), 0);
    ASSERT_EQ(RenderCoverPageImage(pdf, png), "");
    EXPECT_EQ(ReadFile(victim), "keep me");
    struct stat st;
    ASSERT_EQ(lstat(png.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(RasteriserTest, UnwritableTargetIsReportedAndNothingWritten) {
    writeFile(pdf, HandPdf{}.bytes());
    testing::internal::CaptureStderr();
    const std::string err = RenderCoverPageImage(pdf, dir + "/no/such/dir/out.png");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(dir + "/no/such/dir/out.png"), std::string::npos) << err;
    EXPECT_NE(said.find(err), std::string::npos);
}

TEST(FpdfLayer, ErrorNames) {
    const std::pair<unsigned long, const char*> names[] = {
        {0, "FPDF_ERR_SUCCESS"}, {1, "FPDF_ERR_UNKNOWN"},  {2, "FPDF_ERR_FILE"},
        {3, "FPDF_ERR_FORMAT"},  {4, "FPDF_ERR_PASSWORD"}, {5, "FPDF_ERR_SECURITY"},
        {6, "FPDF_ERR_PAGE"},    {7, "Unknown error: 7"},  {4096, "Unknown error: 4096"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(ErrorName(code), name);
}

// The bitmap calls compose the page over what the bitmap holds: a plain
// fill (rendered onto directly) and a partly filled bitmap (painted over)
// must give the same page over their backgrounds.
TEST(FpdfLayer, PageIsDrawnOverTheBitmapsBackground) {
    const std::string bytes = HandPdf{}.bytes();
    FPDF_InitLibrary();
    FPDF_DOCUMENT doc = FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    ASSERT_NE(doc, nullptr);
    FPDF_PAGE page = FPDF_LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FPDF_LoadPage(doc, 1), nullptr);
    EXPECT_EQ(FPDF_GetLastError(), FPDF_ERR_PAGE);
    const int w = 1200, h = 1697;
    auto pixel = [&](FPDF_BITMAP b, int x, int y) {
        const auto* buf = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(b));
        const unsigned char* p = buf + y * FPDFBitmap_GetStride(b) + 4 * x;
        return std::vector<int>{p[0], p[1], p[2], p[3]};  // blue, green, red, alpha
    };
    struct Case {
        const char* name;
        int alpha;
        bool splitFill;  // left half filled blue after a green fill
        std::vector<int> left, right;
    };
    const Case cases[] = {
        {"opaque green", 0, false, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {"transparent black", 1, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"no alpha: transparent fill reads as black", 0, false, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"half blue, half green", 1, true, {255, 0, 0, 255}, {0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FPDF_BITMAP b = FPDFBitmap_Create(w, h, c.alpha);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(FPDFBitmap_GetStride(b), 4 * w);
        const bool green = c.splitFill || std::string(c.name) == "opaque green";
        FPDFBitmap_FillRect(b, 0, 0, w, h, green ? 0xFF00FF00u : 0x00000000u);
        if (c.splitFill) FPDFBitmap_FillRect(b, 0, 0, w / 2, h, 0xFF0000FFu);
        ASSERT_TRUE(FPDF_RenderPageBitmap(b, page, 0, 0, w, h, 0, FPDF_ANNOT));
        EXPECT_EQ(pixel(b, 10, 10), c.left);
        EXPECT_EQ(pixel(b, w - 10, h - 10), c.right);
        EXPECT_EQ(pixel(b, kSquareX, kSquareY), (std::vector<int>{0, 0, 0, 255}));
        FPDFBitmap_Destroy(b);
    }
    FPDF_ClosePage(page);
    FPDF_CloseDocument(doc);
    FPDF_DestroyLibrary();
}

}  // namespace
