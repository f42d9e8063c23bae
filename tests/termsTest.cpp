// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text into terms, pinyin typing rules, and the layout of terms over
// rows and pages.
#include <gtest/gtest.h>

#include <cmath>

#include "helper/terms.h"
#include "helper/utf8.h"

using namespace rariro;

namespace {

TEST(ParserPinyin, TypedPinyinGetsItsToneMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"hang2", "háng"}, {"HANG2", "háng"}, {"lv4", "lǜ"},   {"nv3", "nǚ"},     {"xue2", "xué"},
        {"yue4", "yuè"},   {"qu4", "qù"},     {"jv1", "jū"},   {"liu4", "liù"},   {"shui3", "shuǐ"},
        {"ng5", "ng"},     {"de", "de"},      {"hǎo", "hǎo"},  {"", " "},         {"   ", " "},
        {"hao0", "hao"},   {"ma9", "ma"},     {"gui4", "guì"}, {"zhuang1", "zhuāng"}, {"hǎo3", "hǎo"},
        {"lve4", "lüè"},   {"ju4", "jù"},     {"zhuangg1", "zhuangg"},  // cut at 7 bytes: the digit is gone
        {"m2", "m"},  // no vowel: unmarked
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(parserPinyin(in), out) << "typed: " << in;
}

TEST(ParserPinyin, CutNeverSplitsACharacter) {
    // "lüè" is 5 bytes; "xxxxxxü" would end in the middle of ü at 7 bytes.
    EXPECT_EQ(parserPinyin("xxxxxxü1"), "xxxxxx");
    EXPECT_EQ(parserPinyin("abcdefghij"), "abcdefg");
}

struct TermCase {
    const char* text;
    // Expected terms as "chars|pinyin pinyin|flags" with flags as 0/1.
    std::vector<std::string> terms;
};

std::string describe(const Term& t) {
    std::string s = EncodeUtf8(t.chars) + "|";
    for (size_t i = 0; i < t.pinyins.size(); ++i) s += (i ? "," : "") + t.pinyins[i];
    s += "|";
    for (bool f : t.printFlag) s += f ? "1" : "0";
    return s;
}

TEST(ParserTerms, Table) {
    const TermCase cases[] = {
        {"两哪{na4}宽", {"两哪宽|liǎng,nà,kuān|000"}},
        {"扎{za1}辫+{bian4}子", {"扎辫子|zā,biàn,zi|010"}},
        {"行{hang 2}", {"行|xíng|0", "||"}},
        {"行{hang2}", {"行|háng|0"}},
        {"你　好", {"你好|nǐ,hǎo|00"}},
        {"你,好，们", {"你|nǐ|0", "好|hǎo|0", "们|men|0"}},
        {"山+水", {"山水|shān,shuǐ|10"}},
        {"+山", {"山|shān|0"}},
        {"", {"||"}},
        {"\n山", {"||", "山|shān|0"}},
        {"山\n", {"山|shān|0", "||"}},
        {"字{}", {"字| |0"}},
        {"}字", {"字|zì|0"}},
        {"a1😀〇字", {"字|zì|0"}},
        {" \t,，\n", {"||", "||"}},
        {"银行 我们", {"银行|yín,háng|00", "我们|wǒ,men|00"}},
    };
    for (const auto& c : cases) {
        auto terms = parserTerms(c.text);
        std::vector<std::string> got;
        for (const Term& t : terms) got.push_back(describe(t));
        EXPECT_EQ(got, c.terms) << "text: " << c.text;
    }
}

TEST(ParserTerms, ListsStayParallel) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += (i % 7 == 0) ? "{" : (i % 11 == 0 ? "+" : (i % 13 == 0 ? " " : "字"));
    for (const Term& t : parserTerms(text)) {
        EXPECT_EQ(t.pinyins.size(), t.chars.size());
        EXPECT_EQ(t.printFlag.size(), t.chars.size());
    }
}

Term termOf(size_t n) {
    Term t;
    t.chars.assign(n, U'字');
    t.pinyins.assign(n, "zì");
    t.printFlag.assign(n, false);
    return t;
}

struct SplitCase {
    const char* name;
    int a, b;
    double g;
    std::vector<size_t> lengths;
    std::vector<std::array<double, 3>> cursors;
    std::vector<size_t> pieceLengths;
};

TEST(SplitTermsByPage, WorkedExamples) {
    const SplitCase cases[] = {
        {"two-character terms, one character a row", 1, 12, 0.5, {2, 2},
         {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, {1, 1, 1, 1}},
        {"word sheet, fourth term wraps", 12, 10, 0.5, {2, 3, 4, 2},
         {{0, 0, 0}, {0, 0, 2.5}, {0, 0, 6}, {0, 1, 0}}, {2, 3, 4, 2}},
        {"long term continues, next term follows it", 12, 10, 0.5, {2, 15, 1},
         {{0, 0, 0}, {0, 0, 2.5}, {0, 1, 0}, {0, 1, 6.5}}, {2, 9, 6, 1}},
        {"pinyin sheet, gap 1", 9, 10, 1, {3, 3, 3}, {{0, 0, 0}, {0, 0, 4}, {0, 1, 0}}, {3, 3, 3}},
        {"11 + gap fills the row", 12, 10, 0.5, {11, 1}, {{0, 0, 0}, {0, 1, 0}}, {11, 1}},
        {"30 characters over two pages", 12, 2, 0.5, {30}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {12, 12, 6}},
        // Empty terms (separators at the ends, words of no known character)
        // take no place; a text of nothing else keeps one empty block.
        {"empty terms take no row", 1, 12, 0.5, {0, 1, 0}, {{0, 0, 0}}, {1}},
        {"empty terms take no cell", 12, 10, 0.5, {2, 0, 0, 3, 0}, {{0, 0, 0}, {0, 0, 2.5}}, {2, 3}},
        {"a trailing empty term starts no page", 1, 2, 0.5, {1, 1, 0}, {{0, 0, 0}, {0, 1, 0}}, {1, 1}},
        {"only empty terms keep one", 12, 10, 0.5, {0, 0}, {{0, 0, 0}}, {0}},
        {"two-slot pages", 1, 2, 0.5, {3}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<Term> terms;
        for (size_t n : c.lengths) terms.push_back(termOf(n));
        auto blocks = splitTermsByPage(terms, c.a, c.b, c.g);
        ASSERT_EQ(blocks.size(), c.cursors.size()) << c.name;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].cursor, c.cursors[i]) << c.name << " block " << i;
            EXPECT_EQ(blocks[i].term.chars.size(), c.pieceLengths[i]) << c.name << " block " << i;
        }
    }
}

TEST(SplitTermsByPage, PageCount) {
    EXPECT_EQ(pageCountOf({}), 1);
    std::vector<Term> thirteen(13, termOf(1));
    EXPECT_EQ(pageCountOf(splitTermsByPage(thirteen, 1, 12, 0.5)), 2);
    std::vector<Term> twelve(12, termOf(1));
    EXPECT_EQ(pageCountOf(splitTermsByPage(twelve, 1, 12, 0.5)), 1);
}

// A negative gap once moved the cursor left of the row's start, so a long
// term was cut past its end; NaN made the cut length undefined.
TEST(SplitTermsByPage, GapBelowZeroOrNotANumberIsTakenAsZero) {
    std::vector<Term> terms;
    for (size_t n : {1, 3, 2, 7, 1, 4}) terms.push_back(termOf(n));
    const auto plain = splitTermsByPage(terms, 4, 3, 0);
    for (double gap : {-1.5, -5.0, -1e300, std::nan("")}) {
        const auto blocks = splitTermsByPage(terms, 4, 3, gap);
        ASSERT_EQ(blocks.size(), plain.size()) << gap;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].cursor, plain[i].cursor) << gap << " block " << i;
            EXPECT_EQ(blocks[i].term.chars.size(), plain[i].term.chars.size()) << gap << " block " << i;
        }
    }
}

TEST(SplitTermsByPage, PiecesKeepTheirPinyinAndFlags) {
    Term t = termOf(5);
    t.pinyins = {"a", "b", "c", "d", "e"};
    t.printFlag = {false, true, false, false, true};
    auto blocks = splitTermsByPage({t}, 2, 10, 0.5);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].term.pinyins, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(blocks[2].term.printFlag, (std::vector<bool>{true}));
}

}  // namespace
