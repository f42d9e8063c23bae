// SPDX-License-Identifier: GPL-3.0-or-later
// The character store: the compiled-in table, opening the stroke database,
// and the merged record LoadHanzi gives.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "helper/db.h"
#include "helper/utf8.h"
#include "support/fixtureDb.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

struct TellingRow {
    const char* hanzi;
    const char* zixing;
    const char* bushou;
    int64_t bihua;
};

// The rows the sheets' information boxes are checked against; 跟 has the
// Private Use form of ⻊ and 凤 the letter standing for ⺇.
TEST(BuiltinHanzi, TellingRows) {
    const TellingRow rows[] = {
        {"一", "单一", "一", 1},        {"国", "全包围", "囗", 8},       {"字", "上下", "宀", 6},
        {"跟", "左右", "\xEE\xA1\x88", 13}, {"凤", "半包围", "A", 4}, {"鼻", "上中下", "鼻", 14},
    };
    for (const auto& r : rows) {
        auto it = builtinHanzi().find(r.hanzi);
        ASSERT_NE(it, builtinHanzi().end()) << r.hanzi;
        EXPECT_EQ(it->second.Zixing, r.zixing) << r.hanzi;
        EXPECT_EQ(it->second.Bushou, r.bushou) << r.hanzi;
        EXPECT_EQ(it->second.Bihua, r.bihua) << r.hanzi;
    }
}

// Every entry: one CJK unified ideograph as key (the basic block, extension
// A, or the supplementary plane for rare characters of the 通用规范汉字表);
// only the three table fields filled; one code point of radical; a stroke
// count 1..36 (齉 has 36).
TEST(BuiltinHanzi, EveryEntryIsWellFormed) {
    const HanziTable& t = builtinHanzi();
    EXPECT_EQ(t.size(), 8230u);  // GB2312's 6,763 and the 8,105, 6,638 shared
    for (const auto& [key, h] : t) {
        auto cps = DecodeUtf8(key);
        ASSERT_EQ(cps.size(), 1u) << key;
        const char32_t c = cps[0];
        EXPECT_TRUE((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x3134F))
            << key;
        EXPECT_EQ(h.Id, 0) << key;
        EXPECT_TRUE(h.Hanzi.empty() && h.Pinyin.empty() && h.Bishun.empty()) << key;
        EXPECT_EQ(DecodeUtf8(h.Bushou).size(), 1u) << key;
        EXPECT_GE(h.Bihua, 1) << key;
        EXPECT_LE(h.Bihua, 36) << key;
    }
}

TEST(BuiltinHanzi, IsBuiltOnce) { EXPECT_EQ(&builtinHanzi(), &builtinHanzi()); }

class FixtureDb : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir();
        // 〇 and "a" have rows but are outside the table: LoadHanzi must not
        // reach them. 二 is in the table but has no row.
        path_ = testsupport::MakeFixtureDb(dir_, {{"一", "[[{\"c\":77,\"a\":[1,2]}]]"}, {"〇", "[]"}, {"a", "[]"}});
        ASSERT_EQ(InitDB(path_), "");
    }
    void TearDown() override { InitDB(); }
    std::string dir_, path_;
};

TEST_F(FixtureDb, RowMergesWithTheTable) {
    THanzi h = LoadHanzi("一");
    EXPECT_EQ(h.Id, 1);
    EXPECT_EQ(h.Hanzi, "一");
    EXPECT_EQ(h.Bishun, "[[{\"c\":77,\"a\":[1,2]}]]");
    EXPECT_EQ(h.Zixing, "单一");
    EXPECT_EQ(h.Bushou, "一");
    EXPECT_EQ(h.Bihua, 1);
    EXPECT_TRUE(h.Pinyin.empty());
}

TEST_F(FixtureDb, CharacterWithoutRowKeepsTableFields) {
    THanzi h = LoadHanzi("二");
    EXPECT_EQ(h.Id, 0);
    EXPECT_TRUE(h.Hanzi.empty());
    EXPECT_TRUE(h.Bishun.empty());
    EXPECT_EQ(h.Zixing, "单一");
    EXPECT_EQ(h.Bihua, 2);
}

// Outside the table the record is empty even where the database has a row:
// the database is not asked.
TEST_F(FixtureDb, CharacterOutsideTableGivesEmptyRecord) {
    for (const char* c : {"〇", "a", "龥", "", "一二"}) {
        THanzi h = LoadHanzi(c);
        EXPECT_EQ(h.Id, 0) << c;
        EXPECT_TRUE(h.Hanzi.empty() && h.Bishun.empty() && h.Zixing.empty() && h.Bushou.empty()) << c;
        EXPECT_EQ(h.Bihua, 0) << c;
    }
}

TEST_F(FixtureDb, RepeatedLookupsGiveTheSameRecord) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoadHanzi("一").Id, 1);
        EXPECT_EQ(LoadHanzi("二").Id, 0);
    }
}

// A missing or unusable database file is refused at start-up with a message
// naming the file; a missing file is not created by the attempt.
TEST(InitDB, RefusesUnusableFilesNamingThem) {
    const std::string dir = testsupport::MakeTempDir();
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
    } cases[] = {
        {"missing.dat", nullptr},
        {"garbage.dat", "this is not a database, only some text that is long enough to be a header......"},
        {"empty.dat", ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        if (c.content) std::ofstream(path) << c.content;
        const std::string err = InitDB(path);
        EXPECT_NE(err.find("[" + path + "]"), std::string::npos) << err;
        // The system's reason, not SQLite's "unable to open database file".
        if (!c.content) {
            EXPECT_EQ(err, "Cannot open the character database [" + path + "]: No such file or directory");
        }
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st) == 0, c.content != nullptr) << c.name;
    }
    // A FIFO under the database's name: opening it would wait for ever.
    const std::string fifo = dir + "/fifo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(InitDB(fifo), "Cannot open the character database [" + fifo + "]: it is not a regular file");
    // A SQLite file without the table.
    const std::string other = dir + "/other.dat";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE x (y)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_NE(InitDB(other).find("t_hanzi"), std::string::npos);
    // After a failure lookups still work from the table alone.
    EXPECT_EQ(LoadHanzi("国").Bihua, 8);
    EXPECT_EQ(LoadHanzi("国").Id, 0);
    EXPECT_EQ(InitDB(), "");
}

// The shipped database opens from the program data folder and holds rows.
TEST(InitDB, ShippedDatabaseAnswers) {
    ASSERT_EQ(InitDB(), "");
    THanzi h = LoadHanzi("国");
    EXPECT_GT(h.Id, 0);
    EXPECT_EQ(h.Hanzi, "国");
    EXPECT_EQ(h.Bishun.front(), '[');
}

// rariro-cli info: one tab-separated line per character; a radical form the
// sheet draws from a Private Use code point (跟's ⻊) or a stand-in letter
// (凤's ⺇) prints as its standard Unicode character, which a terminal shows.
TEST(InfoCommand, PrintsOneLinePerCharacter) {
    const std::string out = testsupport::MakeTempDir() + "/info.txt";
    const std::string cmd = std::string(RARIRO_CLI) + " info '跟凤x' 国喆𬌗颎侂 > " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(testsupport::ReadFile(out),
              "跟\t左右\t⻊\t13\t13\t1\n"
              "凤\t半包围\t⺇\t4\t4\t1\n"
              "x\t\t\t0\t0\t\n"
              "国\t全包围\t囗\t8\t8\t1\n"
              "喆\t左右\t口\t12\t12\t3\n"
              "𬌗\t左右\t牙\t10\t10\t3\n"
              "颎\t左右\t页\t12\t12\t2\n"
              "侂\t左右\t亻\t8\t0\t3\n");
}

// rariro-cli info --order adds the stroke names in writing order; a
// character without names (outside the table) gets an empty column.
TEST(InfoCommand, OrderPrintsTheStrokeNames) {
    const std::string out = testsupport::MakeTempDir() + "/order.txt";
    const std::string cmd = std::string(RARIRO_CLI) + " info --order 冉x > " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(testsupport::ReadFile(out),
              "冉\t单一\t冂\t5\t5\t1\t竖 横折钩 竖 横 横\n"
              "x\t\t\t0\t0\t\t\n");
}

}  // namespace
