// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged data is an error naming the file, never a sheet that silently
// lacks its text or its stroke order: fonts cut short or overwritten, a
// glyph that cannot load, stroke database pages that cannot be read, and a
// database that no longer matches the checksum written when it was built.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "helper/db.h"
#include "helper/fontCheck.h"
#include "helper/pdfWriter.h"
#include "helper/sheet.h"
#include "helper/strokeDbStamp.h"
#include "helper/utf8.h"
#include "helper/utils.h"
#include "support/fixtureDb.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::ReadFile;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint8_t(b[at + 3]);
}
void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

// The directory record of table `tag`, or 0.
size_t tableRecord(const std::string& font, const char* tag) {
    const unsigned n = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
    for (unsigned i = 0; i < n; ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    return 0;
}

// A data folder whose fonts are the shipped ones (linked), with kaiti's
// file replaced by a copy damaged by `damage`.
struct DamagedFonts {
    std::string dir = testsupport::MakeTempDir();
    std::string kaiti = dir + "/fonts/rariro-kaiti.ttf";
    explicit DamagedFonts(const std::function<void(std::string&)>& damage) {
        const std::string shipped = GetProjectDir() + "/fonts";
        ::mkdir((dir + "/fonts").c_str(), 0700);
        for (const char* name : {"rariro-sans.ttf", "rariro-songti.ttf", "rariro-shoushu.ttf"})
            ::symlink((shipped + "/" + name).c_str(), (dir + "/fonts/" + name).c_str());
        std::string bytes = ReadFile(shipped + "/rariro-kaiti.ttf");
        damage(bytes);
        writeFile(kaiti, bytes);
        SetProjectDirForTesting(dir);
        ClearFontCacheForTesting();
    }
    ~DamagedFonts() {
        SetProjectDirForTesting("");
        ClearFontCacheForTesting();
    }
};

TEST(DamagedFont, FailsTheSheetNamingTheFile) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* why;
    };
    const Case cases[] = {
        // Still opens in FreeType; the characters came out blank.
        {"cut short", [](std::string& b) { b.resize(b.size() * 2 / 3); }, "ends past the end of the file"},
        {"outlines overwritten",
         [](std::string& b) {
             const size_t glyf = be32(b, tableRecord(b, "glyf") + 8);
             b.replace(glyf + 100000, 4096, 4096, '\0');
         },
         "table 'glyf' is damaged"},
        {"not a font at all", [](std::string& b) { b = "this is not a font file"; }, "not a TrueType or OpenType font"},
        // Its own checksums pass (nobody checks the 'head' table's); every
        // character came out at two-thirds size with exit 0.
        {"unitsPerEm changed in 'head'",
         [](std::string& b) {
             const size_t head = be32(b, tableRecord(b, "head") + 8);
             const uint32_t units = (uint8_t(b[head + 18]) << 8) | uint8_t(b[head + 19]);
             b[head + 18] = char((units * 3 / 2) >> 8);
             b[head + 19] = char(units * 3 / 2);
         },
         "its checksum does not match the data manifest (reinstall the program)"},
        {"a byte added at the end", [](std::string& b) { b.push_back('\0'); }, "not the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DamagedFonts data(c.damage);
        SheetRequest req = DefaultSheetRequest(SheetKind::Hanzi);
        req.text = "国字";
        const std::string out = data.dir + "/out.pdf";
        try {
            GenerateSheet(req, out);
            ADD_FAILURE() << "the sheet was written";
        } catch (const SheetError& e) {
            const std::string msg = e.what();
            EXPECT_EQ(msg.rfind("Cannot load font [kaiti] from [" + data.kaiti + "]: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        }
        EXPECT_NE(::access(out.c_str(), F_OK), 0);
    }
}

TEST(DamagedFont, AFileUnderTheTraditionalNameIsPassedOverAndReported) {
    DamagedFonts data([](std::string&) {});  // the shipped kaiti intact
    const std::string junk = data.dir + "/fonts/FZKTJW.ttf";
    writeFile(junk, "junk under a font's name");
    ASSERT_NE(GetFontBytes("kaiti"), nullptr);
    EXPECT_EQ(FontSourcePath("kaiti"), data.kaiti);  // what actually serves
    const auto skipped = FontFilesSkipped("kaiti");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].path, junk);
    EXPECT_EQ(skipped[0].why, "not a TrueType or OpenType font");
}

// A glyph FreeType cannot load, in a font whose tables are otherwise whole
// (checksum fixed up): drawing it fails the document, naming the file;
// other text of the same font draws.
TEST(DamagedFont, AGlyphThatCannotLoadFailsTheDocument) {
    std::string font(GetFontBytes("handwriting")->view());
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(font.data()), FT_Long(font.size()), 0, &face), 0);
    const FT_UInt glyphA = FT_Get_Char_Index(face, 'A');
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    ASSERT_NE(glyphA, 0u);

    const size_t head = be32(font, tableRecord(font, "head") + 8);
    const bool longLoca = font[head + 51] != 0;
    const size_t locaRec = tableRecord(font, "loca"), glyfRec = tableRecord(font, "glyf");
    const size_t loca = be32(font, locaRec + 8), glyf = be32(font, glyfRec + 8), glyfLen = be32(font, glyfRec + 12);
    const size_t at = glyf + (longLoca ? be32(font, loca + 4 * glyphA)
                                       : 2 * ((uint8_t(font[loca + 2 * glyphA]) << 8) | uint8_t(font[loca + 2 * glyphA + 1])));
    font[at] = 0x7F;  // numberOfContours = 0x7Fxx: far more than the glyph holds
    uint32_t sum = 0;
    for (size_t i = 0; i < glyfLen; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < glyfLen ? uint8_t(font[glyf + i + k]) : 0);
        sum += word;
    }
    put32(font, glyfRec + 4, sum);
    ASSERT_EQ(CheckFontTables(font), "");
    EXPECT_NE(CheckFontGlyphs(font).find("glyph " + std::to_string(glyphA) + " cannot be loaded"), std::string::npos);

    PdfWriter pdf;
    pdf.AddUTF8FontFromBytes("handwriting", std::make_shared<const FileBytes>(font), "/data/fonts/hw.ttf");
    pdf.AddPage();
    pdf.SetFont("handwriting", 20);
    pdf.Text(10, 40, "bcd");
    EXPECT_TRUE(pdf.Ok()) << pdf.Error();
    pdf.Text(10, 80, "xAy");
    EXPECT_EQ(pdf.Error(),
              "Font [handwriting] from [/data/fonts/hw.ttf]: the glyph of U+0041 cannot be loaded; the font file is "
              "damaged.");
}

// The check that each glyph loads must not touch the face cairo draws
// with: cairo hands that face out unlocked, and a glyph loaded there while
// another thread drew made sound glyphs of the shipped font look damaged
// (a few sheets in a thousand failed in batch runs). Two writers on two
// threads share one fresh face, each drawing thousands of glyphs the
// process has not checked yet; with the race this fails nearly every run.
TEST(DamagedFont, SoundGlyphsDrawnOnSeveralThreadsAreNotReportedDamaged) {
    // A copy of the bytes: a face (and its checked glyphs) of its own.
    const auto bytes = std::make_shared<const FileBytes>(std::string(GetFontBytes("kaiti")->view()));
    auto draw = [&bytes](char32_t first, double size, std::string& error) {
        PdfWriter pdf;
        pdf.AddUTF8FontFromBytes("kaiti", bytes, "kaiti.ttf");
        pdf.AddPage();
        pdf.SetFont("kaiti", size);
        for (char32_t cp = first; cp < first + 3000 && pdf.Ok(); cp += 2) {
            std::string utf8;
            AppendUtf8(utf8, cp);
            pdf.Text(20, 40, utf8);
        }
        error = pdf.Error();
    };
    std::string errorA, errorB;
    std::thread a(draw, U'\u4E00', 12.0, std::ref(errorA));
    std::thread b(draw, U'\u4E01', 30.0, std::ref(errorB));
    a.join();
    b.join();
    EXPECT_EQ(errorA, "");
    EXPECT_EQ(errorB, "");
}

// Overwrites page `page` (from 1) of a SQLite file with junk.
void spoilPage(const std::string& path, int page) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(page - 1) * 4096);
    const std::string junk(4096, '\xAB');
    f.write(junk.data(), std::streamsize(junk.size()));
}

int rootPage(const std::string& path, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

// A page that cannot be read used to read as "this character has no
// strokes": every sheet lost its stroke order without a word.
TEST(DamagedDatabase, UnreadablePagesAreErrorsNamingTheFile) {
    for (const char* object : {"idx_fixture_hanzi", "t_hanzi"}) {
        SCOPED_TRACE(object);
        const std::string path = testsupport::MakeFixtureDb(testsupport::MakeTempDir(), {{"一", "[]"}, {"二", "[]"}});
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE INDEX idx_fixture_hanzi ON t_hanzi (hanzi)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const int page = rootPage(path, object);
        ASSERT_GT(page, 1);
        spoilPage(path, page);
        // Stamped again, so that SQLite's own reading meets the damage.
        ASSERT_EQ(StampStrokeDatabase(path), "");
        ASSERT_EQ(InitDB(path), "");  // the schema on page 1 is whole
        try {
            LoadHanzi("一");
            ADD_FAILURE() << "read as if nothing were wrong";
        } catch (const SheetError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read the character database [" + path +
                                                 "]: database disk image is malformed (the file is damaged; "
                                                 "reinstall the program)");
        }
    }
    InitDB();
}

// A record cut short or garbled in a file whose checksum matches (stamped
// over the damage) used to print "暂无笔顺" with exit 0, as if the character
// had no stroke order.
TEST(DamagedDatabase, UnreadableRecordIsAnErrorEvenWithAMatchingChecksum) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string path = testsupport::MakeFixtureDb(dir, {{"国", "[[{\"c\":77,\"a\":[1,"}, {"一", "[]"}});
    ASSERT_EQ(CheckStrokeDatabase(path), "");  // the checksum matches
    ASSERT_EQ(InitDB(path), "");
    SheetRequest req = DefaultSheetRequest(SheetKind::Hanzi);
    req.text = "一国";
    try {
        GenerateSheet(req, dir + "/out.pdf");
        ADD_FAILURE() << "the sheet was written";
    } catch (const SheetError& e) {
        EXPECT_EQ(std::string(e.what()), "The character database [" + path +
                                             "] is damaged: the stroke record of 国 cannot be read "
                                             "(reinstall the program).");
    }
    InitDB();
}

// The shipped database carries the checksum written when it was built; any
// change to the file shows, also where no lookup would look.
TEST(DamagedDatabase, ChecksumOfTheShippedFileCatchesAnyChange) {
    const std::string shipped = GetProjectDir() + "/res10.dat";
    ASSERT_EQ(CheckStrokeDatabase(shipped), "");
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* why;
    };
    const char* const mismatch = "its checksum does not match the one written when it was built";
    const Case cases[] = {
        {"one byte changed", [](std::string& b) { b[b.size() / 2] ^= 0x01; }, mismatch},
        {"the last page zeroed", [](std::string& b) { b.replace(b.size() - 4096, 4096, 4096, '\0'); }, mismatch},
        // Zeroing the mark used to switch the check off: a bent stroke passed.
        {"the mark zeroed and a byte changed",
         [](std::string& b) {
             b.replace(68, 4, 4, '\0');
             b[b.size() / 2] ^= 0x01;
         },
         "it carries no checksum mark"},
    };
    const std::string bytes = ReadFile(shipped);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testsupport::MakeTempDir();
        const std::string copy = dir + "/res10.dat";
        std::string damaged = bytes;
        c.damage(damaged);
        writeFile(copy, damaged);
        const std::string expected =
            "The character database [" + copy + "] is damaged: " + c.why + " (reinstall the program).";
        EXPECT_EQ(CheckStrokeDatabase(copy), expected);
        // Started at once, left for later and started (the window), or
        // left for later and never started: the first sheet fails alike.
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way);
            ASSERT_EQ(InitDB(copy, way == 0 ? CheckStart::Now : CheckStart::Later), "");
            if (way == 1) StartDatabaseCheck();
            SheetRequest req = DefaultSheetRequest(SheetKind::Hanzi);
            req.text = "国";
            try {
                GenerateSheet(req, dir + "/out.pdf");
                ADD_FAILURE() << "the sheet was written";
            } catch (const SheetError& e) {
                EXPECT_EQ(std::string(e.what()), expected);
            }
        }
    }
    InitDB();
    // The shipped file's check runs in the background: waited for here, not
    // left running while the process ends.
    EXPECT_NO_THROW(LoadHanzi("国"));
}

// The checksum is worked out once per version of the file; a file changed
// afterwards is read again, also when its size and modification time are
// put back as they were, or when another file is put in its place.
TEST(DamagedDatabase, ChecksumRunsOncePerVersionAndAgainAfterAnyChange) {
    const std::string bytes = ReadFile(GetProjectDir() + "/res10.dat");
    const std::string dir = testsupport::MakeTempDir();
    const std::string copy = dir + "/res10.dat";
    writeFile(copy, bytes);
    const int before = StrokeDatabaseChecksRun();
    ASSERT_EQ(CheckStrokeDatabaseOnce(copy), "");
    EXPECT_EQ(StrokeDatabaseChecksRun(), before + 1);
    ASSERT_EQ(CheckStrokeDatabaseOnce(copy), "");
    ASSERT_EQ(InitDB(copy), "");
    EXPECT_FALSE(LoadHanzi("国").Bishun.empty());
    EXPECT_EQ(StrokeDatabaseChecksRun(), before + 1) << "the same file was read again";

    std::string damaged = bytes;
    damaged[damaged.size() / 2] ^= 0x01;
    const std::string expected = "The character database [" + copy +
                                 "] is damaged: its checksum does not match the one written when it was built "
                                 "(reinstall the program).";
    struct stat st;
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"written in place", [&] { writeFile(copy, damaged); }},
        {"written in place, size and modification time put back",
         [&] {
             writeFile(copy, damaged);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
         }},
        {"another file renamed over it, modification time put back",
         [&] {
             writeFile(dir + "/new.dat", damaged);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/new.dat").c_str(), times, 0), 0);
             ASSERT_EQ(::rename((dir + "/new.dat").c_str(), copy.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(copy, bytes);
        ASSERT_EQ(CheckStrokeDatabaseOnce(copy), "");
        c.change();
        EXPECT_EQ(CheckStrokeDatabaseOnce(copy), expected);
        EXPECT_EQ(CheckStrokeDatabaseOnce(copy), expected) << "a failure is never remembered";
        ASSERT_EQ(InitDB(copy), "");
        EXPECT_THROW(LoadHanzi("国"), SheetError);
    }
    InitDB();
}

}  // namespace
