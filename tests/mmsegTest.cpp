// SPDX-License-Identifier: GPL-3.0-or-later
// The segmenter's rules on a small hand-made phrase map, so that each case
// shows one rule at work independent of the shipped dictionary.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "helper/pinyin/mmseg.h"

using namespace rariro;

namespace {

// The phrases of the worked examples, with the syllables those examples use.
const std::unordered_map<std::string_view, std::string_view> kExamplePhrases = {
    {"银行", "yín háng"},     {"长大", "cháng dà"},    {"干干净", "gān gān jìng"},
    {"干干净净", "gān gān jìng jìng"}, {"处女", "chǔ nǚ"}, {"处女作", "chǔ nǚ zuò"},
    {"麻刀", "má dao"},       {"电子", "diàn zǐ"},     {"电子流", "diàn zǐ liú"},
    {"僧伽", "sēng qié"},     {"僧伽蓝", "sēng qié lán"}, {"炒地皮", "chǎo dì pí"},
    {"骨碌", "gū lu"},        {"骨碌碌", "gū lù lù"},  {"释卷", "shì juǎn"},
    {"一二三四五", "yī èr sān sì wǔ"},
};

const Segment& examples() {
    static const Segment s = NewSegment2(kExamplePhrases);
    return s;
}

std::vector<std::string> texts(const std::vector<WordPtr>& words) {
    std::vector<std::string> out;
    for (const WordPtr& w : words) out.push_back(w->Text);
    return out;
}

std::vector<std::vector<std::string>> texts(const std::vector<Chunk>& chunks) {
    std::vector<std::vector<std::string>> out;
    for (const Chunk& c : chunks) out.push_back(texts(c.Words));
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

// Cut of the worked examples; the comment names the rule that decides.
TEST(MmsegTest, CutsWorkedExamples) {
    const struct {
        const char* text;
        Strings words;
    } cases[] = {
        {"银行", {"银行"}},                                 // only candidate
        {"中国", {"中", "国"}},                             // no key: one character at a time
        {"长大了", {"长大", "了"}},                         // phrase, then the rest by character
        {"干干净净", {"干干净净"}},                         // rule 2: average 12 beats 6
        {"长大银行处女作", {"长大", "银行", "处女作"}},     // rule 1, then rule 2, then rule 2
        {"麻刀电子流", {"麻刀", "电子流"}},                 // rule 2
        {"僧伽蓝炒地皮", {"僧伽蓝", "炒地皮"}},             // rule 2 ([僧伽, 蓝, 炒地皮] averages 6)
        {"骨碌碌释卷", {"骨碌碌", "释卷"}},                 // rule 2: the lone 碌 lowers the average
        {"我去银行", {"我", "去", "银行"}},                 // a phrase after unknown characters
        {"一二三四五六", {"一二三四五", "六"}},             // a key as long as the longest one
        {"a1", {"a", "1"}},
        {"中a", {"中", "a"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(examples().Cut(c.text), c.words) << c.text;
}

// The old reading made an unknown start swallow the rest of the text, so the
// phrase 银行 after it was never looked up. It must be found now.
TEST(MmsegTest, PhraseAfterUnknownStartIsFound) {
    const std::vector<WordPtr> words = examples().MatchDict("我去银行");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[2]->PY, "yín háng");
    EXPECT_TRUE(words[0]->PY.empty());
    EXPECT_EQ(examples().firstWord("我去银行"), "我");
}

TEST(MmsegTest, MatchWordsShortestFirstOrOneUnmatchedCharacter) {
    const struct {
        const char* text;
        Strings words;
    } cases[] = {
        {"处女作家", {"处女", "处女作"}},
        {"干干净净", {"干干净", "干干净净"}},
        {"中国", {"中"}},
        {"\xF0\xA0\x80\x80x", {"\xF0\xA0\x80\x80"}},  // U+20000 counts four bytes
        {"\xFF\xE4\xB8\xAD", {"\xFF"}},                // an invalid byte is one character
        {"\xE4\xB8", {"\xE4"}},                        // so is a truncated sequence
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(examples().MatchWords(c.text)), c.words) << c.text;

    const std::vector<WordPtr> unmatched = examples().MatchWords("中国");
    EXPECT_EQ(unmatched[0]->Freq, 0);
    EXPECT_TRUE(unmatched[0]->PY.empty());
}

TEST(MmsegTest, ChunksInGenerationOrder) {
    using Chunked = std::vector<Strings>;
    EXPECT_EQ(texts(examples().Chunks("长大银行处女作")),
              (Chunked{{"长大", "银行", "处女"}, {"长大", "银行", "处女作"}}));
    EXPECT_EQ(texts(examples().Chunks("银行处女作")),
              (Chunked{{"银行", "处女", "作"}, {"银行", "处女作"}}));
    EXPECT_EQ(texts(examples().Chunks("僧伽蓝炒地皮")),
              (Chunked{{"僧伽", "蓝", "炒地皮"}, {"僧伽蓝", "炒地皮"}}));
    EXPECT_EQ(texts(examples().Chunks("干干净净")), (Chunked{{"干干净", "净"}, {"干干净净"}}));
    EXPECT_EQ(texts(examples().Chunks("中")), (Chunked{{"中"}}));
}

TEST(MmsegTest, ChunkMeasuresInBytes) {
    const Chunk c = NewChunk({NewWord("僧伽", 2, ""), NewWord("蓝炒地皮", 5, "")});
    EXPECT_EQ(c.Length(), 18u);
    EXPECT_DOUBLE_EQ(c.AverageLength(), 9.0);
    EXPECT_DOUBLE_EQ(c.Variance(), 3.0);  // population deviation of 6 and 12
    EXPECT_EQ(c.Freq(), 7);
    EXPECT_EQ(NewChunk({NewWord("\xF0\xA0\x80\x80", 0, "")}).Length(), 4u);
}

// Two candidates equal on length, average and spread: the first generated one
// (shorter first word) wins. 碌释卷 is a key here so that both readings of
// 骨碌碌释卷 are two phrases of 6 and 9 bytes.
TEST(MmsegTest, TieGoesToFirstCandidate) {
    auto phrases = kExamplePhrases;
    phrases.emplace("碌释卷", "lù shì juǎn");
    const Segment s = NewSegment2(phrases);
    const std::vector<Chunk> chunks = s.Chunks("骨碌碌释卷");
    ASSERT_EQ(texts(chunks), (std::vector<Strings>{{"骨碌", "碌释卷"}, {"骨碌碌", "释卷"}}));
    EXPECT_EQ(chunks[0].Variance(), chunks[1].Variance());
    EXPECT_EQ(texts(s.Filter(chunks).Words), (Strings{"骨碌", "碌释卷"}));
    EXPECT_EQ(s.Cut("骨碌碌释卷"), (Strings{"骨碌", "碌释卷"}));
}

// Each rule on hand-built candidates; the expected index is the chosen one.
TEST(MmsegTest, FilterAppliesRulesInOrder) {
    auto w = [](const char* text, int64_t freq = 0) { return NewWord(text, freq, ""); };
    const struct {
        const char* rule;
        std::vector<Chunk> candidates;
        size_t chosen;
    } cases[] = {
        {"largest length", {NewChunk({w("甲"), w("乙")}), NewChunk({w("甲乙丙")}), NewChunk({w("甲乙")})}, 1},
        {"largest average", {NewChunk({w("甲"), w("乙丙")}), NewChunk({w("甲乙丙")})}, 1},
        {"smallest spread",
         {NewChunk({w("甲"), w("乙丙丁戊"), w("己")}), NewChunk({w("甲乙"), w("丙丁"), w("戊己")})},
         1},
        {"largest frequency", {NewChunk({w("甲乙", 1)}), NewChunk({w("丙丁", 3)}), NewChunk({w("戊己", 3)})}, 1},
        {"full tie keeps order", {NewChunk({w("甲乙")}), NewChunk({w("丙丁")})}, 0},
    };
    for (const auto& c : cases) {
        const Chunk chosen = examples().Filter(c.candidates);
        EXPECT_EQ(texts(chosen.Words), texts(c.candidates[c.chosen].Words)) << c.rule;
    }
    EXPECT_THROW(examples().Filter({}), std::invalid_argument);
}

TEST(MmsegTest, GetFindsWholeKeysOnly) {
    ASSERT_NE(examples().Get("银行"), nullptr);
    EXPECT_EQ(examples().Get("银行")->PY, "yín háng");
    EXPECT_EQ(examples().Get("银"), nullptr);
    EXPECT_EQ(examples().Get("银行处"), nullptr);
    EXPECT_EQ(examples().Size(), kExamplePhrases.size());
}
