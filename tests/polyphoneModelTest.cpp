// SPDX-License-Identifier: GPL-3.0-or-later
// The context model for polyphonic characters: the shipped file loads and
// gives pinned answers on fixed sentences, a damaged or foreign file is refused
// with a message naming it, and Pinyin lets the model decide only what no
// word, rule or teacher's word settled.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/polyphoneModel.h"
#include "helper/pinyin/wordList.h"
#include "helper/utf8.h"
#include "support/syllables.h"
#include "support/tempRoot.h"

using namespace rariro;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeTemp(const std::string& name, const std::string& bytes) {
    const std::string path = testsupport::TestRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

}  // namespace

TEST(PolyphoneModel, ShippedModelGivesPinnedAnswers) {
    const PolyphoneModel* model = PolyphoneModel::Shared();
    ASSERT_NE(model, nullptr) << PolyphoneModel::DefaultPath();
    // Pinned to three decimals: a change in the weights, the file layout or
    // the arithmetic shows here.
    const auto scores = model->Scores(DecodeUtf8("他只吃了一个苹果。"), 1);
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores[0].first, "zhǐ");
    EXPECT_NEAR(scores[0].second, 1.0, 0.001);

    struct Case {
        const char* text;
        size_t at;
        const char* readings;  // the candidates, separated by spaces
        const char* best;
    };
    const Case cases[] = {
        {"他只吃了一个苹果。", 1, "zhī zhǐ", "zhǐ"},
        // Alone the model misreads the word; that is why lexicon words come first.
        {"银行在路的东边。", 1, "xíng háng", "xíng"},
        {"他很快就长大了。", 4, "cháng zhǎng", "zhǎng"},
        {"我们都会唱这首歌。", 2, "dū dōu", "dōu"},
        {"他还没有回家。", 1, "hái huán", "hái"},
        {"他们来了。", 2, "xyz", ""},  // no reading the model knows
    };
    for (const Case& c : cases) {
        const std::vector<std::string> readings = testsupport::SplitSyllables(c.readings);
        const auto choice = model->Choose(DecodeUtf8(c.text), {c.at}, {readings});
        EXPECT_EQ(choice[0].reading, c.best) << c.text;
    }
    EXPECT_TRUE(model->Knows(U'只'));
    EXPECT_FALSE(model->Knows(U'们'));  // always read alike in its training data
}

TEST(PolyphoneModel, DamagedOrForeignFilesAreRefusedNamingTheFile) {
    const std::string good = readAll(PolyphoneModel::DefaultPath());
    ASSERT_GT(good.size(), 1000u);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"flipped.model", flipped, "damaged"},
        {"cut.model", good.substr(0, good.size() / 3), "damaged"},
        {"empty.model", "", "not a polyphone model"},
        {"text.model", "银行 yín háng\n", "not a polyphone model"},
    };
    for (const Case& c : cases) {
        const std::string path = writeTemp(c.name, c.bytes);
        std::string error;
        EXPECT_EQ(PolyphoneModel::Load(path, &error), nullptr) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(PolyphoneModel::Load(testsupport::TestRoot() + "/missing.model", &error), nullptr);
    EXPECT_NE(error.find("missing.model"), std::string::npos) << error;
    EXPECT_NE(PolyphoneModel::Load(writeTemp("copy.model", good), &error), nullptr) << error;
}

TEST(PolyphoneModel, DecidesOnlyWhatNothingFirmerSettled) {
    PinyinOptions without;
    without.contextModel = false;
    // A character standing alone: the model reads the sentence.
    EXPECT_EQ(joined(Pinyin("他只吃了一个", PinyinOptions())), "tā zhǐ chī le yī gè");
    // A lexicon word is kept whatever the model thinks (为了 is wèi le).
    EXPECT_EQ(joined(Pinyin("为了参加比赛", PinyinOptions())), joined(Pinyin("为了参加比赛", without)));
    EXPECT_EQ(joined(Pinyin("银行在路的东边。", PinyinOptions())), "yín háng zài lù de dōng biān ");
    // The teacher's word comes first.
    UserWord w;
    ASSERT_EQ(CheckUserWord("只吃", "zhī chī", &w), "");
    PinyinOptions teacher;
    teacher.words = WordListSegment({w});
    EXPECT_EQ(joined(Pinyin("他只吃了一个", teacher)), "tā zhī chī le yī gè");
}
