// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-checked sentence sets under tests/data read as their gold says.
// They are the measure the pinyin is developed against (tools/pinyin_eval.py
// prints the errors); a data regeneration or a new rule that breaks a sentence
// fails here. The everyday set keeps a few sentences whose reading hangs on a
// meaning no rule sees (山大王 wang, 屋子里很闷 mēn, a pupil's name with nothing
// around it to say it is one), so it has a floor instead of a clean sheet.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helper/pinyin/contextRules.h"
#include "helper/pinyin/pinyin.h"
#include "helper/utf8.h"
#include "support/syllables.h"

using namespace rariro;

namespace {

struct Score {
    int syllables = 0, wrong = 0;
    std::vector<std::string> failures;
};

Score scoreSet(const std::string& name) {
    std::ifstream in(std::string(RARIRO_SOURCE_DIR) + "/tests/data/" + name);
    EXPECT_TRUE(in) << name;
    Score score;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string cls, text, gold;
        std::getline(fields, cls, '\t');
        std::getline(fields, text, '\t');
        std::getline(fields, gold);
        // One gold syllable per Chinese character ("-" for none); 一 and 不 are
        // left out, their tones being the convention's, as the evaluation tool does.
        const std::vector<char32_t> chars = DecodeUtf8(text);
        const std::vector<std::string> got = Pinyin(text);
        const std::vector<std::string> want = testsupport::SplitSyllables(gold);
        int wrong = 0;
        size_t k = 0;
        for (size_t i = 0; i < chars.size() && i < got.size(); ++i) {
            if (!IsHanChar(chars[i])) continue;
            if (k >= want.size()) {
                ++wrong;
                break;
            }
            const std::string& w = want[k++];
            if (chars[i] == U'一' || chars[i] == U'不') continue;
            ++score.syllables;
            wrong += got[i] != (w == "-" ? std::string() : w);
        }
        if (k != want.size()) ++wrong;
        if (wrong) score.failures.push_back(text);
        score.wrong += wrong;
    }
    return score;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

}  // namespace

TEST(PinyinSetsTest, DevelopmentCheckAndHeldOutSetsReadRight) {
    for (const char* name : {"pinyin_dev.tsv", "pinyin_check.tsv", "pinyin_heldout.tsv"}) {
        const Score s = scoreSet(name);
        EXPECT_GT(s.syllables, 500) << name;
        EXPECT_EQ(s.wrong, 0) << name << joined(s.failures);
    }
}

TEST(PinyinSetsTest, EverydaySetStaysAboveItsFloor) {
    const Score s = scoreSet("pinyin_everyday.tsv");
    EXPECT_GT(s.syllables, 3000);
    // 5 syllables differ today, each one hanging on the meaning: 2 of the
    // set's own and 3 names from the tenth held-out batch.
    EXPECT_LE(s.wrong, 5) << joined(s.failures);
}
