// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin and SinglePinyin on the shipped dictionaries, the dictionaries'
// own shape, and the command-line tool's `pinyin` command.
#include <gtest/gtest.h>

#include <thread>

#include <cstdio>
#include <string>
#include <vector>

#include "helper/pinyin/lexicon.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/pinyin_dict.h"
#include "helper/utf8.h"
#include "support/pdfInspect.h"
#include "support/syllables.h"

using namespace rariro;

namespace {

using Strings = std::vector<std::string>;


}  // namespace

// Readings a child's sheet must get right: phrases that override a default
// reading, defaults that must come first, unknown characters.
TEST(PinyinTest, ReadsTextsCorrectly) {
    const struct {
        const char* text;
        const char* syllables;  // separated by single spaces
    } cases[] = {
        {"银行", "yín háng"},
        {"我们去银行取钱", "wǒ men qù yín háng qǔ qián"},
        {"我去银行", "wǒ qù yín háng"},  // used to read yín xíng: the phrase was never looked up
        {"长大了", "zhǎng dà le"},
        {"好好学习", "hǎo hǎo xué xí"},  // used to cut 好|好学|习
        {"这种花", "zhè zhǒng huā"},      // used to cut 这|种花
        {"大城市", "dà chéng shì"},
        {"一会儿", "yī huìr "},           // erhua: 儿 joins the syllable before it
        {"他长大了", "tā zhǎng dà le"},
        {"长城", "cháng chéng"},
        {"长大银行处女作", "zhǎng dà yín háng chǔ nǚ zuò"},
        {"干干净净", "gān gān jìng jìng"},
        {"重庆", "chóng qìng"},
        {"重要", "zhòng yào"},
        {"行人", "xíng rén"},
        {"还书", "huán shū"},
        {"我还没有还书", "wǒ hái méi yǒu huán shū"},
        {"音乐会", "yīn yuè huì"},
        {"快乐", "kuài lè"},
        {"睡觉", "shuì jiào"},
        {"觉得", "jué de"},
        {"爱好", "ài hào"},
        {"朝代", "cháo dài"},
        {"种子", "zhǒng zi"},
        {"人行道", "rén xíng dào"},  // guarded against 行道 háng dao
        {"喜怒哀乐", "xǐ nù āi lè"},  // guarded against 哀乐 āi yuè
        {"一个人", "yī gè rén"},  // 本音: 一 in its citation tone
        {"中国", "zhōng guó"},
        {"〇", "líng"},
    };
    for (const auto& c : cases) EXPECT_EQ(Pinyin(c.text), testsupport::SplitSyllables(c.syllables)) << c.text;
}

TEST(PinyinTest, CharactersWithoutReadingGiveEmptySyllables) {
    EXPECT_EQ(Pinyin("a1"), (Strings{"", ""}));
    EXPECT_EQ(Pinyin("中a"), (Strings{"zhōng", ""}));
    EXPECT_EQ(Pinyin("你好，世界"), (Strings{"nǐ", "hǎo", "", "shì", "jiè"}));
    EXPECT_EQ(Pinyin(""), Strings{});
}

TEST(PinyinTest, SinglePinyinGivesAllReadingsDefaultFirst) {
    const struct {
        char32_t cp;
        Strings readings;
    } cases[] = {
        {U'行', {"xíng", "háng", "hàng", "héng"}},
        {U'还', {"hái", "huán"}},
        {U'了', {"le", "liǎo"}},
        {U'着', {"zhe", "zhuó", "zháo", "zhāo"}},
        {U'〇', {"líng", "xīng"}},
        {U'A', {""}},
        {U'，', {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SinglePinyin(c.cp), c.readings) << EncodeUtf8(c.cp);
    EXPECT_FALSE(SinglePinyin(0x20000)[0].empty());  // Extension B is covered too
}

// The generated lists: aligned, no repeated keys, the promised coverage.
TEST(PinyinTest, CharacterDictionaryShape) {
    const CharReadingMap& dict = PinyinDict();
    EXPECT_EQ(dict.size(), PinyinDictSize());
    size_t unified = 0;
    for (char32_t cp = 0x4E00; cp <= 0x9FFF; ++cp) unified += dict.count(cp);
    EXPECT_GE(unified, 20800u);
    size_t extA = 0;
    for (char32_t cp = 0x3400; cp <= 0x4DBF; ++cp) extA += dict.count(cp);
    EXPECT_GE(extA, 5000u);
    for (const auto& [cp, readings] : dict) {
        ASSERT_FALSE(readings.empty()) << EncodeUtf8(cp);
        ASSERT_EQ(CharReadings(cp), readings) << EncodeUtf8(cp);  // the searched lists agree with the map
        ASSERT_EQ(readings.find(' '), std::string_view::npos) << EncodeUtf8(cp);
        ASSERT_EQ(readings.find(",,"), std::string_view::npos) << EncodeUtf8(cp);
    }
}

// The lexicon: every word's own syllables fit its characters (one each), and
// a word carries syllables only where they differ from the defaults.
TEST(PinyinTest, LexiconShape) {
    const std::vector<Word> words = LoadLexicon();
    EXPECT_EQ(words.size(), LexiconSize());
    EXPECT_GT(words.size(), 100000u);
    size_t withFreq = 0;
    for (const Word& w : words) {
        const std::vector<char32_t> chars = DecodeUtf8(w.Text);
        ASSERT_FALSE(chars.empty());
        withFreq += w.Freq > 0;
        if (w.PY.empty()) continue;
        const Strings syllables = testsupport::SplitSyllables(w.PY);
        ASSERT_EQ(syllables.size(), chars.size()) << w.Text;
        bool differs = false;
        for (size_t i = 0; i < chars.size(); ++i) {
            ASSERT_FALSE(syllables[i].empty()) << w.Text;
            differs = differs || syllables[i] != SinglePinyin(chars[i])[0];
        }
        ASSERT_TRUE(differs) << w.Text << " repeats the default readings";
    }
    EXPECT_GT(withFreq, words.size() / 2);  // the frequency rule has real weights
}

// The ready-made table the program looks words up in agrees with the
// lexicon's words one by one (the build tool and the program hash alike),
// cuts text as a map of the same words does, finds nothing that is not a
// word, and gives every thread the same word for the same text.
TEST(PinyinTest, CompiledLexiconTableAgreesWithItsWords) {
    const std::vector<Word> words = LoadLexicon();
    const Segment table = Segment::Lexicon();
    const Segment map(words);
    EXPECT_EQ(table.Size(), words.size());
    for (const Word& w : words) {
        const WordPtr found = table.Get(w.Text);
        ASSERT_TRUE(found) << w.Text;
        ASSERT_EQ(found->Text, w.Text);
        ASSERT_EQ(found->Freq, w.Freq) << w.Text;
        ASSERT_EQ(found->PY, w.PY) << w.Text;
    }
    for (const char* notAWord : {"", "天地人你我他", "xyz", "\xE4\xB8"}) EXPECT_FALSE(table.Get(notAWord)) << notAWord;
    const std::string text = "我们的学校在一条小河边上。他长大了想当一名科学家，头发长长了。小草从地下钻出来";
    EXPECT_EQ(table.Cut(text), map.Cut(text));

    const Segment fresh = Segment::Lexicon();
    std::vector<const Word*> seen[2];
    auto look = [&](int k) {
        for (const Word& w : words) seen[k].push_back(fresh.Get(w.Text).get());
    };
    std::thread a(look, 0), b(look, 1);
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(PinyinTest, CliPrintsSyllables) {
    int status = -1;
    EXPECT_EQ(testsupport::RunCli("pinyin 我去银行", &status), "wǒ qù yín háng\n");
    EXPECT_EQ(status, 0);
    // A wrong command line says why and where the usage is; --help shows it.
    EXPECT_EQ(testsupport::RunCli("pinyin", &status), "rariro-cli pinyin: missing TEXT\nTry 'rariro-cli pinyin --help'\n");
    EXPECT_EQ(status, 2);
    const std::string usage = testsupport::RunCli("pinyin --help", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(usage.find("Usage: rariro-cli pinyin TEXT"), std::string::npos) << usage;
}
