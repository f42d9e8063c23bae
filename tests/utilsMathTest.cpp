// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz levels: every text is worked out again by a small evaluator and
// must give the stored answer; answers, numbers and wrong options stay in
// each level's ranges and reach both ends; the batch rule, the level keys,
// the options flag and seeding.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "helper/utf8.h"
#include "helper/utilsMath.h"
#include "support/mathEval.h"

using namespace rariro;

namespace {

using LevelFn = MathFormula (*)(QuizRandom&, bool);

using testsupport::Worked;

// The text without its closing "=" (level 18 has none).
Worked work(const MathFormula& f, bool endsWithEquals) {
    std::string t = f.Formula;
    if (endsWithEquals) {
        if (t.empty() || t.back() != '=') return {};
        t.pop_back();
    }
    return testsupport::WorkOut(t);
}

enum class Divisions { Even, Remainder, Either };

struct LevelCase {
    const char* name;
    const char* key;  // nullptr: no key of its own
    LevelFn gen;
    int64_t answerLo, answerHi;  // reached at both ends
    int64_t numberLo, numberHi;  // every number in the text, reached at both ends
    int64_t firstLo, firstHi;    // the first number of the text, reached at both ends
    int64_t wrongLo, wrongHi;    // wrong options
    bool equals;                 // text ends with "="
    Divisions divisions;
};

const LevelCase kLevels[] = {
    {"level 1", "lv1", genLevel1, 1, 5, 0, 5, 0, 5, 0, 5, true, Divisions::Even},
    {"level 2", "lv2", genLevel2, 2, 10, 1, 10, 1, 10, 0, 10, true, Divisions::Even},
    {"level 3", "lv3", genLevel3, 2, 20, 1, 20, 7, 20, 0, 20, true, Divisions::Even},
    {"level 4", "lv4", genLevel4, 2, 20, 1, 20, 7, 20, 0, 20, true, Divisions::Even},
    {"level 5", "lv5", genLevel5, 2, 20, 1, 20, 7, 20, 0, 20, true, Divisions::Even},
    {"level 6", "lv6", genLevel6, 2, 100, 1, 100, 7, 100, 0, 100, true, Divisions::Even},
    {"level 7", "lv7", genLevel7, 2, 60, 1, 20, 7, 20, 0, 100, true, Divisions::Even},
    {"level 8", "lv8", genLevel8, 1, 81, 1, 9, 1, 9, 1, 81, true, Divisions::Even},
    {"level 9", "lv9", genLevel9, 1, 9, 1, 81, 1, 81, 1, 81, true, Divisions::Even},
    {"level 10", "lv10", genLevel10, 7, 361, 1, 19, 7, 19, 7, 361, true, Divisions::Even},
    {"level 11", "lv11", genLevel11, 1, 100, 1, 100, 1, 100, 0, 100, true, Divisions::Even},
    {"level 12", nullptr, genLevel12, 2, 81, 2, 81, 2, 81, 2, 100, true, Divisions::Even},
    {"level 13", nullptr, genLevel13, 4, 72, 2, 40, 2, 40, 2, 100, true, Divisions::Even},
    {"level 14", nullptr, genLevel14, 2, 100, 1, 99, 1, 99, 0, 100, true, Divisions::Even},
    {"level 15", nullptr, genLevel15, 2, 99, 1, 100, 1, 100, 0, 100, true, Divisions::Even},
    {"level 16", "lv16", genLevel16, 2, 9, 2, 89, 5, 89, 1, 99, true, Divisions::Remainder},
    {"level 17", "lv17", genLevel17, 1, 100, 1, 100, 1, 100, 0, 100, true, Divisions::Either},
    {"level 18", "lv18", genLevel18, 2, 100, 1, 100, 1, 100, 0, 100, false, Divisions::Even},
};

constexpr int kDraws = 20000;

std::vector<MathFormula> drawMany(QuizRandom& rng, LevelFn gen, int n, bool withOptions) {
    std::vector<MathFormula> out;
    for (int i = 0; i < n; ++i) out.push_back(gen(rng, withOptions));
    return out;
}

// Texts a level makes from `seed` until it has `n` different ones: what a
// batch must hold, in whatever order.
std::set<std::string> firstDistinct(LevelFn gen, uint64_t seed, size_t n) {
    QuizRandom rng(seed);
    std::set<std::string> texts;
    while (texts.size() < n) texts.insert(gen(rng, false).Formula);
    return texts;
}

std::set<std::string> textsOf(const std::vector<MathFormula>& fs, size_t from, size_t to) {
    std::set<std::string> out;
    for (size_t i = from; i < to && i < fs.size(); ++i) out.insert(fs[i].Formula);
    return out;
}

TEST(QuizLevels, TextsGiveTheirAnswersWithinTheRanges) {
    QuizRandom rng(20240901);
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.name);
        int64_t aMin = INT64_MAX, aMax = INT64_MIN, nMin = INT64_MAX, nMax = INT64_MIN;
        int64_t fMin = INT64_MAX, fMax = INT64_MIN;
        for (const MathFormula& f : drawMany(rng, c.gen, kDraws, false)) {
            const Worked w = work(f, c.equals);
            ASSERT_TRUE(w.ok) << f.Formula;
            EXPECT_EQ(w.value, f.Answ) << f.Formula;
            if (c.divisions != Divisions::Either) {
                EXPECT_EQ(w.evenDivisions, c.divisions == Divisions::Even) << f.Formula;
            }
            EXPECT_EQ(f.Formula.find(' '), std::string::npos) << f.Formula;
            EXPECT_EQ(f.Formula.find('='), c.equals ? f.Formula.size() - 1 : std::string::npos) << f.Formula;
            aMin = std::min(aMin, f.Answ);
            aMax = std::max(aMax, f.Answ);
            fMin = std::min(fMin, w.numbers.front());
            fMax = std::max(fMax, w.numbers.front());
            for (int64_t n : w.numbers) {
                nMin = std::min(nMin, n);
                nMax = std::max(nMax, n);
            }
            if (HasFailure()) return;
        }
        EXPECT_EQ(aMin, c.answerLo);
        EXPECT_EQ(aMax, c.answerHi);
        EXPECT_EQ(nMin, c.numberLo);
        EXPECT_EQ(nMax, c.numberHi);
        EXPECT_EQ(fMin, c.firstLo);
        EXPECT_EQ(fMax, c.firstHi);
    }
}

TEST(QuizLevels, OptionsFlagDecidesTheWrongAnswer) {
    QuizRandom rng(7);
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.name);
        for (const MathFormula& f : drawMany(rng, c.gen, 2000, false)) ASSERT_EQ(f.ErrOpti, f.Answ) << f.Formula;
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (const MathFormula& f : drawMany(rng, c.gen, 2000, true)) {
            ASSERT_NE(f.ErrOpti, f.Answ) << f.Formula;
            lo = std::min(lo, f.ErrOpti);
            hi = std::max(hi, f.ErrOpti);
        }
        EXPECT_GE(lo, c.wrongLo);
        EXPECT_LE(hi, c.wrongHi);
    }
}

TEST(QuizLevels, MultiplicationIsWrittenWithTheTimesSign) {
    // The letter x reads as a letter to a pupil; no level writes it.
    QuizRandom rng(11);
    for (const LevelCase& c : kLevels) {
        for (const MathFormula& f : drawMany(rng, c.gen, 500, false))
            ASSERT_EQ(f.Formula.find('x'), std::string::npos) << c.name << " " << f.Formula;
    }
    rng = QuizRandom(11);
    const std::vector<MathFormula> table = drawMany(rng, genLevel8, kDraws, false);
    for (const MathFormula& f : table) ASSERT_NE(f.Formula.find("×"), std::string::npos) << f.Formula;
    EXPECT_EQ(textsOf(table, 0, kDraws).count("7×8="), 1u);
}

TEST(QuizLevels, LevelThreeNeverCarriesOrBorrowsLevelFourDoes) {
    auto carriesOrBorrows = [](const std::string& text) {
        const size_t at = text.find_first_of("+-");
        const int64_t a = std::stoll(text.substr(0, at)), b = std::stoll(text.substr(at + 1));
        return text[at] == '+' ? a % 10 + b % 10 > 9 : a % 10 < b % 10;
    };
    QuizRandom rng(3);
    std::set<std::string> three = textsOf(drawMany(rng, genLevel3, kDraws, false), 0, kDraws);
    for (const std::string& t : three) EXPECT_FALSE(carriesOrBorrows(t)) << t;
    EXPECT_EQ(three.count("15+5="), 0u);
    EXPECT_EQ(three.count("12-4="), 0u);
    EXPECT_EQ(three.count("13+5="), 1u);
    EXPECT_EQ(three.count("18-5="), 1u);

    std::set<std::string> four = textsOf(drawMany(rng, genLevel4, kDraws, false), 0, kDraws);
    EXPECT_EQ(four.count("15+5="), 1u);
    EXPECT_EQ(four.count("12-4="), 1u);
}

TEST(QuizLevels, LevelOneReachesZeroOperands) {
    QuizRandom rng(1);
    std::set<std::string> one = textsOf(drawMany(rng, genLevel1, kDraws, false), 0, kDraws);
    EXPECT_EQ(one.size(), 35u);  // every pair with a result from 1 to 5
    EXPECT_EQ(one.count("0+3="), 1u);
    EXPECT_EQ(one.count("5-0="), 1u);
    EXPECT_EQ(one.count("0+0="), 0u);
}

TEST(QuizLevels, LevelNineIsTheInverseOfTheTable) {
    QuizRandom rng(9);
    for (const MathFormula& f : drawMany(rng, genLevel9, 2000, false)) {
        const size_t at = f.Formula.find("÷");
        ASSERT_NE(at, std::string::npos) << f.Formula;
        const int64_t dividend = std::stoll(f.Formula.substr(0, at));
        const int64_t divisor = std::stoll(f.Formula.substr(at + std::string("÷").size()));
        EXPECT_EQ(dividend, f.Answ * divisor) << f.Formula;
    }
    rng = QuizRandom(9);
    EXPECT_EQ(textsOf(drawMany(rng, genLevel9, kDraws, false), 0, kDraws).count("56÷8="), 1u);
}

TEST(QuizLevels, LevelSixteenAlwaysLeavesARemainder) {
    QuizRandom rng(16);
    std::set<std::string> seen;
    for (const MathFormula& f : drawMany(rng, genLevel16, kDraws, false)) {
        const size_t at = f.Formula.find("÷");
        const int64_t dividend = std::stoll(f.Formula.substr(0, at));
        const int64_t divisor = std::stoll(f.Formula.substr(at + std::string("÷").size()));
        ASSERT_GE(dividend % divisor, 1) << f.Formula;
        ASSERT_LE(dividend % divisor, divisor - 1) << f.Formula;
        ASSERT_EQ(f.Answ, dividend / divisor) << f.Formula;
        ASSERT_EQ(f.Remainder, dividend % divisor) << f.Formula;
        seen.insert(f.Formula);
    }
    EXPECT_EQ(seen.count("17÷5="), 1u);
    EXPECT_EQ(seen.count("15÷5="), 0u);
}

TEST(QuizBatches, CountsAndDistinctTextsPerBatch) {
    struct Case { int count; size_t size; };
    const Case cases[] = {{0, 0}, {-3, 0}, {1, 1}, {12, 12}, {13, 13}, {18, 18}, {24, 24}, {36, 36}, {60, 60}};
    QuizRandom rng(42);
    for (const LevelCase& c : kLevels) {
        if (!c.key) continue;
        for (const Case& n : cases) {
            const std::vector<MathFormula> fs = GenMathQuiz(rng, c.key, n.count, false);
            ASSERT_EQ(fs.size(), n.size) << c.key << " " << n.count;
            // Every batch of 12 holds 12 different texts.
            for (size_t from = 0; from < fs.size(); from += 12) {
                const size_t to = std::min(from + 12, fs.size());
                EXPECT_EQ(textsOf(fs, from, to).size(), to - from) << c.key << " batch from " << from;
            }
        }
    }
}

TEST(QuizBatches, KeysSelectTheirLevelUnknownKeysLevelOne) {
    struct Case { const char* key; LevelFn gen; };
    std::vector<Case> cases;
    for (const LevelCase& c : kLevels)
        if (c.key) cases.push_back({c.key, c.gen});
    for (const char* unknown : {"", "lv0", "lv12", "lv13", "lv14", "lv15", "lv19", "LV2", "lv2 ", "2"})
        cases.push_back({unknown, genLevel1});
    for (const Case& c : cases) {
        QuizRandom rng(99);
        const std::set<std::string> batch = textsOf(GenMathQuiz(rng, c.key, 12, false), 0, 12);
        EXPECT_EQ(batch, firstDistinct(c.gen, 99, 12)) << "key '" << c.key << "'";
    }
}

TEST(QuizBatches, SeedingRepeatsARun) {
    auto run = [](uint64_t seed) {
        QuizRandom rng(seed);
        std::vector<std::string> texts;
        for (const char* key : {"lv1", "lv6", "lv17", "lv18"})
            for (const MathFormula& f : GenMathQuiz(rng, key, 36, true))
                texts.push_back(f.Formula + "|" + std::to_string(f.Answ) + "|" + std::to_string(f.ErrOpti));
        return texts;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(QuizAnswers, AnswerTextShowsTheRemainder) {
    MathFormula f;
    f.Answ = 3;
    EXPECT_EQ(MathAnswerText(f), "3");
    f.Remainder = 2;
    EXPECT_EQ(MathAnswerText(f), "3……2");
    // Only level 16 and the mix that uses it leave remainders.
    QuizRandom rng(17);
    for (const LevelCase& c : kLevels) {
        const std::string name = c.name;
        const bool remainders = name == "level 16" || name == "level 17";
        bool any = false;
        for (const MathFormula& f : drawMany(rng, c.gen, 500, false)) any |= f.Remainder != 0;
        EXPECT_EQ(any, remainders) << c.name;
    }
}

// The problems of one sheet page: how many times a text comes back within
// the page, and within one block, for the levels and block shapes the
// sheets use. A level with fewer texts than the page asks for repeats just
// the surplus; no block ever repeats a text.
TEST(QuizPages, ProblemsRepeatOnlyWhenTheLevelRunsOut) {
    struct Case { const char* key; int blocks, perBlock; size_t levelTexts; };
    const Case cases[] = {
        {"lv1", 5, 18, 35},    // 90 problems, 35 texts: 55 repeats
        {"lv2", 5, 18, 81},    // 90 problems, 81 texts: 9 repeats
        {"lv3", 3, 36, 0},     // 0: more texts than the page needs
        {"lv4", 3, 36, 0},
        {"lv6", 2, 60, 0},
        {"lv8", 2, 60, 81},    // the table: 120 problems, 81 texts
        {"lv9", 2, 60, 81},
        {"lv17", 1, 24, 0},
        {"lv18", 1, 24, 0},
    };
    for (const Case& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            QuizRandom rng(seed);
            MathQuizPool pool;
            std::map<std::string, int> page;
            for (int b = 0; b < c.blocks; ++b) {
                const std::vector<MathFormula> block = GenDistinctMathQuiz(rng, c.key, c.perBlock, pool);
                ASSERT_EQ(block.size(), static_cast<size_t>(c.perBlock));
                EXPECT_EQ(textsOf(block, 0, block.size()).size(), block.size()) << c.key << " block " << b;
                for (const MathFormula& f : block) ++page[f.Formula];
            }
            const size_t total = static_cast<size_t>(c.blocks * c.perBlock);
            const size_t repeats = total - page.size();
            const size_t expected = c.levelTexts && total > c.levelTexts ? total - c.levelTexts : 0;
            EXPECT_EQ(repeats, expected) << c.key << " seed " << seed;
            // Repeats are spread: no text twice before every text was used once.
            int most = 0;
            for (const auto& [text, n] : page) most = std::max(most, n);
            const size_t texts = c.levelTexts ? c.levelTexts : total;
            EXPECT_EQ(most, static_cast<int>((total + texts - 1) / texts)) << c.key;
        }
    }
}

TEST(QuizPages, TheSameSeedGivesTheSamePage) {
    auto page = [](uint64_t seed) {
        QuizRandom rng(seed);
        MathQuizPool pool;
        std::vector<std::string> texts;
        for (const char* key : {"lv1", "lv9", "lv17", "lv18"})
            for (const MathFormula& f : GenDistinctMathQuiz(rng, key, 60, pool)) texts.push_back(f.Formula);
        return texts;
    };
    EXPECT_EQ(page(77), page(77));
    EXPECT_NE(page(77), page(78));
}

TEST(QuizOptions, WrongOptionDiffersWhereItCan) {
    struct Case { int64_t answer, low, high; bool differs; };
    const Case cases[] = {
        {5, 0, 6, true},     // the usual case
        {0, 0, 2, true},     // one other value: always that one
        {7, 1, 82, true},
        {99, 0, 10, true},   // answer outside the range
        {3, 3, 4, false},    // the range holds only the answer
        {3, 5, 5, false},    // empty range
        {3, 9, 2, false},    // reversed range
    };
    QuizRandom rng(17);
    for (const Case& c : cases) {
        for (int i = 0; i < 500; ++i) {
            const int64_t v = genErrOpti(rng, c.answer, c.low, c.high);
            if (!c.differs) {
                ASSERT_EQ(v, c.answer) << c.answer << " in " << c.low << ".." << c.high;
                continue;
            }
            ASSERT_NE(v, c.answer) << c.answer << " in " << c.low << ".." << c.high;
            ASSERT_GE(v, c.low);
            ASSERT_LT(v, c.high);
        }
    }
}

TEST(QuizOperators, TableWorksTheThreeOperations) {
    const auto& ops = quizOperators();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops.at("+")(7, 5), 12);
    EXPECT_EQ(ops.at("-")(5, 7), -2);
    EXPECT_EQ(ops.at("*")(7, 5), 35);
}

}  // namespace
