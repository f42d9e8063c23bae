// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic exercises for the quiz sheets: eighteen difficulty levels, each
// a small generator with its own operand ranges, operators, acceptance rules
// and text pattern, and the batch rule that keeps the texts of a batch apart.
//
// Every draw comes from a QuizRandom that the caller owns (one per sheet),
// so a seed gives the same formulas whatever else the process has made or is
// making on other threads (draws use their own mapping from the 64-bit
// Mersenne Twister, so a seed gives the same formulas with any standard
// library). Nothing here is shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace rariro {

// One exercise: the text the pupil sees, its correct answer (the quotient for
// a division) and a wrong answer for a choice question (equal to Answ when no
// options were asked for).
struct MathFormula {
    int64_t Answ = 0;
    std::string Formula;
    int64_t ErrOpti = 0;
    // What is left over in a division with a remainder (level 16), else 0.
    // Answer keys need it: 17÷5= is answered 3……2, not 3.
    int64_t Remainder = 0;
};

// The answer as an answer key prints it: the number, or quotient and
// remainder as 3……2.
std::string MathAnswerText(const MathFormula& f);

// The worked steps of a formula written without "=" (level 18), as pupils
// write them out: each step does one operation (what is in brackets first,
// then × and ÷, then + and −, each from the left) and the last step is the
// result. "35-(20-8)" gives {"35-12", "23"}. A text that is not such a
// formula (or whose operations do not come out whole) gives an empty list.
std::vector<std::string> MathWorkedSteps(const std::string& formula);

using QuizOperation = int64_t (*)(int64_t, int64_t);

// "+" adds, "-" subtracts, "*" multiplies. Built once, never changed.
const std::map<std::string, QuizOperation>& quizOperators();

// The random draws of one sheet: the same seed gives the same draws.
class QuizRandom {
public:
    explicit QuizRandom(uint64_t seed) : engine_(seed) {}
    // Uniform integer from 0 to n - 1 (0 for n <= 1).
    int64_t Draw(int64_t n);

private:
    std::mt19937_64 engine_;
};

// `count` formulas of the level named by `levelKey` ("lv1" … "lv11", "lv16",
// "lv17", "lv18"; any other key gives level 1), made in batches of 12
// different texts. A count below 1 gives an empty list. With `withOptions`
// every ErrOpti is a wrong answer, otherwise it equals Answ. Never fails.
std::vector<MathFormula> GenMathQuiz(QuizRandom& rng, const std::string& levelKey, int count, bool withOptions);

// The texts a sheet page has used so far, so that the page's problems do
// not repeat. Empty at the start of every page.
struct MathQuizPool {
    std::map<std::string, int> uses;  // text -> times used on the page
    int round = 1;                    // a text may be used this many times
};

// `count` formulas of the level (options off) whose texts are new to the
// page `pool` records and differ from one another. Only when the level has
// no unused text left (the page asks for more problems than it knows) does
// a text come back, and then each as rarely as possible: a second time only
// after every text it found had been used once, and so on. Texts also
// repeat within the result only when the level knows fewer texts than
// `count`. The same draws give the same result.
std::vector<MathFormula> GenDistinctMathQuiz(QuizRandom& rng, const std::string& levelKey, int count, MathQuizPool& pool);

// A value from low to high - 1 that differs from `answer`, drawn at most 102
// times. When the range holds no other value (high - low <= 1 with the
// answer in it, or an empty range) the answer itself comes back.
int64_t genErrOpti(QuizRandom& rng, int64_t answer, int64_t low, int64_t high);

// One formula of each level. Levels 11, 17 and 18 pick another level and
// pass `withOptions` on; levels 12 to 15 are reached only through level 18.
MathFormula genLevel1(QuizRandom& rng, bool withOptions);   // + and - within 5
MathFormula genLevel2(QuizRandom& rng, bool withOptions);   // + and - within 10
MathFormula genLevel3(QuizRandom& rng, bool withOptions);   // within 20, no carry or borrow in the units
MathFormula genLevel4(QuizRandom& rng, bool withOptions);   // within 20
MathFormula genLevel5(QuizRandom& rng, bool withOptions);   // three numbers within 20, left to right
MathFormula genLevel6(QuizRandom& rng, bool withOptions);   // + and - within 100
MathFormula genLevel7(QuizRandom& rng, bool withOptions);   // three numbers, with or without brackets
MathFormula genLevel8(QuizRandom& rng, bool withOptions);   // multiplication table
MathFormula genLevel9(QuizRandom& rng, bool withOptions);   // division facts of the table
MathFormula genLevel10(QuizRandom& rng, bool withOptions);  // products up to 19 x 19
MathFormula genLevel11(QuizRandom& rng, bool withOptions);  // mix of levels 7, 8, 9, 6
MathFormula genLevel12(QuizRandom& rng, bool withOptions);  // three numbers with x and ÷
MathFormula genLevel13(QuizRandom& rng, bool withOptions);  // x and ÷ in two steps
MathFormula genLevel14(QuizRandom& rng, bool withOptions);  // x with + or -
MathFormula genLevel15(QuizRandom& rng, bool withOptions);  // ÷ with + or -
MathFormula genLevel16(QuizRandom& rng, bool withOptions);  // division with a remainder
MathFormula genLevel17(QuizRandom& rng, bool withOptions);  // mix of levels 16, 9, 6
MathFormula genLevel18(QuizRandom& rng, bool withOptions);  // mix of levels 12-15 and 7, without "="

}  // namespace rariro
