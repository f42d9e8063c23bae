// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet frame: title filter, font table and cache, page furniture,
// document information, fonts embedded as subsets, writing whole files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "helper/fileUtils.h"
#include "helper/utils.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::ReadFile;

namespace {

struct FilterCase {
    const char* in;
    int max;
    const char* out;
};

TEST(FilterChars, KeepsBmpAndCountsOnlyKeptCharacters) {
    const FilterCase cases[] = {
        {"写字😀好", 0, "写字好"},
        {"😀写字", 0, "写字"},  // a leading dropped character does not end the scan
        {"😀😀😀", 0, ""},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 28,
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八"},
        {"😀一二三😀四五", 4, "一二三四"},  // emoji do not count toward the maximum
        {"abc", 2, "ab"},
        {"", 5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(filterChars(c.in, c.max), c.out) << c.in << " max " << c.max;
}

TEST(FilterChars, HugeTitleIsCutNotCopied) {
    std::string title;
    for (int i = 0; i < 10000; ++i) title += "字";
    EXPECT_EQ(Utf8Length(filterChars(title, 28)), 28u);
}

TEST(GetFontBytes, ServesTheCacheOnSecondCall) {
    auto a = GetFontBytes("kaiti");
    auto b = GetFontBytes("kaiti");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());  // same bytes object: the file was read once
    EXPECT_GT(a->size(), 100000u);
}

TEST(GetFontBytes, LookupIsCaseSensitive) {
    try {
        GetFontBytes("Kaiti");
        FAIL() << "no error";
    } catch (const SheetError& e) {
        EXPECT_STREQ(e.what(), "Font [Kaiti] not supported.");
    }
}

TEST(GetFontBytes, MissingFileNamesFamilyAndFullPath) {
    const std::string dir = testsupport::MakeTempDir();
    mkdir((dir + "/fonts").c_str(), 0755);
    // A file that is no font is not taken for one.
    std::ofstream(dir + "/fonts/FZSSJW.ttf") << "not a font";
    SetProjectDirForTesting(dir);
    ClearFontCacheForTesting();
    try {
        GetFontBytes("songti");
        FAIL() << "no error";
    } catch (const SheetError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot load font [songti] from [" + dir + "/fonts/rariro-songti.ttf].");
    }
    SetProjectDirForTesting("");
    ClearFontCacheForTesting();
}

TEST(GetProjectDir, IsResourcesBesideTheExecutableFolder) {
    const std::string d = GetProjectDir();
    ASSERT_GE(d.size(), 10u);
    EXPECT_EQ(d.substr(d.size() - 10), "/Resources");
    EXPECT_EQ(d.find(".."), std::string::npos);
}

// A document of `pages` pages with only the page furniture.
std::string furnitureDoc(const std::string& title, int pages, bool binding, const FrameValues& f) {
    RuredGenerator g;
    NewDocument(g, {"puhuiti", "kaiti"});
    g.leftUpCorner = f.corner(binding);
    g.title = filterChars(title, f.titleMax);
    for (int i = 0; i < pages; ++i) drawPageFurniture(g, i, pages, f);
    std::string bytes = g.pdf->OutputBytes();
    EXPECT_TRUE(g.pdf->Ok()) << g.pdf->Error();
    return bytes;
}

const FrameValues kTemp1{{60, 52}, {43, 52}, 28, 504, 504, 770, 30};
const FrameValues kNarrow{{55, 52}, {35, 52}, 28, 200, 520, 770, 30};

TEST(PageFurniture, PageNumbersAndFooter) {
    auto doc = testsupport::ReadPdfWords(furnitureDoc("生字练习", 5, false, kTemp1));
    ASSERT_TRUE(doc.ok);
    ASSERT_EQ(doc.pages.size(), 5u);
    const std::string p2 = doc.pageText(1);
    EXPECT_NE(p2.find("2 / 5"), std::string::npos) << p2;
    EXPECT_NE(p2.find("生字练习"), std::string::npos) << p2;
    EXPECT_NE(p2.find(MakerDomain()), std::string::npos) << p2;
    auto one = testsupport::ReadPdfWords(furnitureDoc("", 1, false, kTemp1));
    EXPECT_NE(one.pageText(0).find("1 / 1"), std::string::npos);

    // Page number left-aligned at x0, footer right-aligned at x0 + Wf, both on y0 + H.
    auto num = doc.find(1, "2");
    ASSERT_FALSE(num.empty());
    EXPECT_NEAR(num[0].x0, 43, 0.6);
    auto dom = doc.find(1, MakerDomain());
    ASSERT_FALSE(dom.empty());
    EXPECT_NEAR(dom[0].x1, 43 + 504, 0.6);
}

// A title wider than the width it is centred on would run off the page (a
// character limit does not know how wide the characters are): it is cut to
// the characters that fit, and centred.
TEST(PageFurniture, TitleWiderThanWidthIsCutToIt) {
    const std::string title = "一二三四五六七八九十一二三";  // 13 × 18 pt > 200
    auto doc = testsupport::ReadPdfWords(furnitureDoc(title, 1, false, kNarrow));
    auto t = doc.find(0, "一二三四五六七八九十一");  // 11 × 18 = 198
    ASSERT_EQ(t.size(), 1u) << doc.pageText(0);
    EXPECT_GE(t[0].x0, 35);
    EXPECT_LE(t[0].x1, 35 + 200);
    EXPECT_NEAR(t[0].cx(), 35 + 200 / 2.0, 0.6);
}

TEST(PageFurniture, BookBindingMovesEverythingByTheCornerDifference) {
    auto off = testsupport::ReadPdfWords(furnitureDoc("标题", 1, false, kTemp1));
    auto on = testsupport::ReadPdfWords(furnitureDoc("标题", 1, true, kTemp1));
    ASSERT_EQ(off.pages[0].size(), on.pages[0].size());
    ASSERT_FALSE(off.pages[0].empty());
    for (size_t i = 0; i < off.pages[0].size(); ++i) {
        EXPECT_NEAR(on.pages[0][i].x0 - off.pages[0][i].x0, 17, 0.01) << on.pages[0][i].text;
        EXPECT_NEAR(on.pages[0][i].y0, off.pages[0][i].y0, 0.01);
    }
}

TEST(Document, CreatorProducerAsUtf16AndFontsEmbeddedAsSubsets) {
    const std::string bytes = furnitureDoc("标题", 1, false, kTemp1);
    EXPECT_EQ(testsupport::InfoEntryRaw(bytes, "/Creator"), std::string("\xFE\xFF\0R\0a\0r\0i\0r\0o", 14));
    const std::string producer = testsupport::InfoEntryRaw(bytes, "/Producer");
    ASSERT_EQ(producer.size(), 2 + 2 * MakerDomain().size());
    EXPECT_EQ(producer.substr(0, 2), "\xFE\xFF");
    EXPECT_EQ(producer[3], MakerDomain()[0]);
    auto fonts = testsupport::Fonts(bytes);
    ASSERT_GE(fonts.size(), 2u);  // cairo may split a face into several subsets
    for (auto& f : fonts) {
        EXPECT_TRUE(f.embedded) << f.baseFont;
        EXPECT_TRUE(f.subset) << f.baseFont;
    }
}

TEST(PdfWriterErrors, FirstErrorIsKeptAndNothingIsWritten) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string path = dir + "/sheet.pdf";
    std::ofstream(path) << "earlier sheet";
    PdfWriter pdf;
    pdf.AddUTF8FontFromBytes("kaiti", GetFontBytes("kaiti"));
    pdf.AddPage();
    pdf.SetFont("kaiti", 12);
    EXPECT_GT(pdf.GetStringWidth("字"), 11.9);
    pdf.SetFont("nope", 12);
    pdf.SetError("a later error");
    EXPECT_EQ(pdf.GetStringWidth("字"), 0);
    pdf.Text(10, 10, "字");  // does nothing
    EXPECT_EQ(pdf.OutputFileAndClose(path), "Undefined font: nope");
    EXPECT_EQ(ReadFile(path), "earlier sheet");
}

TEST(PdfWriterErrors, NonFontBytesFailRegistration) {
    PdfWriter pdf;
    pdf.AddUTF8FontFromBytes("junk", std::make_shared<const FileBytes>("definitely not a font file"));
    EXPECT_FALSE(pdf.Ok());
    EXPECT_NE(pdf.Error().find("junk"), std::string::npos);
}

struct WriteCase {
    const char* name;
    std::string path;
    bool ok;
};

TEST(WriteFileAtomically, ReplacesWholeOrLeavesTheTargetAlone) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string ro = dir + "/ro";
    mkdir(ro.c_str(), 0555);
    std::ofstream(dir + "/existing.pdf") << "old";
    const bool root = geteuid() == 0;  // root writes into read-only folders
    const WriteCase cases[] = {
        {"new file", dir + "/new.pdf", true},
        {"over an existing file", dir + "/existing.pdf", true},
        {"missing folder", dir + "/missing/x.pdf", false},
        {"read-only folder", ro + "/x.pdf", root},
        {"a folder as target", dir, false},
    };
    for (const auto& c : cases) {
        std::string err = WriteFileAtomically(c.path, "%PDF-new");
        EXPECT_EQ(err.empty(), c.ok) << c.name << ": " << err;
        if (c.ok) EXPECT_EQ(ReadFile(c.path), "%PDF-new") << c.name;
        else EXPECT_NE(err.find(c.path), std::string::npos) << c.name << ": " << err;
    }
    // No temporary files are left behind.
    std::string listing;
    FILE* p = popen(("ls -A " + dir).c_str(), "r");
    char buf[256];
    while (fgets(buf, sizeof buf, p)) listing += buf;
    pclose(p);
    EXPECT_EQ(listing, "existing.pdf\nnew.pdf\nro\n");
}

TEST(WriteFileAtomically, FullDiskKeepsTheEarlierFile) {
    // /dev/full fails every write; a folder on it is not possible, so use a
    // small tmpfs when we may mount one, otherwise skip.
    if (geteuid() != 0) GTEST_SKIP() << "needs a small tmpfs";
    const std::string dir = testsupport::MakeTempDir();
    if (system(("mount -t tmpfs -o size=64k tmpfs " + dir + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount tmpfs here";
    std::ofstream(dir + "/sheet.pdf") << "earlier sheet";
    std::string err = WriteFileAtomically(dir + "/sheet.pdf", std::string(200 * 1024, 'x'));
    EXPECT_NE(err.find("No space left"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(dir + "/sheet.pdf"), "earlier sheet");
    system(("umount " + dir).c_str());
}

}  // namespace
