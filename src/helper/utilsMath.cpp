// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/utilsMath.h"

#include <unordered_map>

namespace rariro {

namespace {

// ---- constants of the quiz levels ----
constexpr int kBatchSize = 12;      // different texts per batch
constexpr int kErrOptiDraws = 102;  // tries for a wrong option
const char kOperatorChars[] = "+-*";  // the +/- levels pick index 0 or 1

// Consecutive draws that found no text new to the page before the page
// allows every text once more. The last unused text of the smallest level
// (1 in 81) is missed 2000 times in a row about once in 5·10^10 tries.
constexpr int kMaxMisses = 2000;

// Signs in the texts. The multiplication table used to be written with the
// letter x, which pupils read as a letter; it takes the sign "×" too.
const std::string kTimes = "×";
const std::string kDivide = "÷";



std::string num(int64_t v) { return std::to_string(v); }

// "+" or "-" with equal chance.
std::string pickOperator(QuizRandom& rng) { return std::string(1, kOperatorChars[rng.Draw(2)]); }

int64_t apply(const std::string& op, int64_t a, int64_t b) { return quizOperators().at(op)(a, b); }

bool within(int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; }

// The formula with its wrong option drawn from lo..hi (inclusive) when
// options are asked for.
MathFormula finish(QuizRandom& rng, int64_t answer, std::string text, bool withOptions, int64_t lo, int64_t hi) {
    MathFormula f;
    f.Answ = answer;
    f.Formula = std::move(text);
    f.ErrOpti = withOptions ? genErrOpti(rng, answer, lo, hi + 1) : answer;
    return f;
}

// a op b = with a from aLo..aLo+aSpan-1, b from bLo..bLo+bSpan-1; accepted
// when the result lies in rLo..rHi and `extra` agrees.
template <typename Extra>
MathFormula twoNumbers(QuizRandom& rng, bool withOptions, int64_t aLo, int64_t aSpan, int64_t bLo, int64_t bSpan, int64_t rLo,
                       int64_t rHi, int64_t errLo, int64_t errHi, Extra extra) {
    for (;;) {
        const int64_t a = aLo + rng.Draw(aSpan);
        const int64_t b = bLo + rng.Draw(bSpan);
        const std::string op = pickOperator(rng);
        const int64_t r = apply(op, a, b);
        if (!within(r, rLo, rHi) || !extra(op, a, b)) continue;
        return finish(rng, r, num(a) + op + num(b) + "=", withOptions, errLo, errHi);
    }
}

bool always(const std::string&, int64_t, int64_t) { return true; }

// No carry in the units when adding, no borrow when subtracting.
bool unitsStayInTen(const std::string& op, int64_t a, int64_t b) { return within(apply(op, a % 10, b % 10), 0, 9); }

using LevelFn = MathFormula (*)(QuizRandom&, bool);

}  // namespace

const std::map<std::string, QuizOperation>& quizOperators() {
    static const std::map<std::string, QuizOperation> table = {
        {"+", [](int64_t a, int64_t b) -> int64_t { return a + b; }},
        {"-", [](int64_t a, int64_t b) -> int64_t { return a - b; }},
        {"*", [](int64_t a, int64_t b) -> int64_t { return a * b; }},
    };
    return table;
}

int64_t QuizRandom::Draw(int64_t n) {
    if (n <= 1) return 0;
    // Unbiased: reject the few raw values below 2^64 mod n, so the result
    // does not depend on the standard library's distribution code and a seed
    // gives the same formulas everywhere.
    const uint64_t range = static_cast<uint64_t>(n);
    const uint64_t threshold = (0 - range) % range;
    uint64_t x;
    do {
        x = engine_();
    } while (x < threshold);
    return static_cast<int64_t>(x % range);
}

int64_t genErrOpti(QuizRandom& rng, int64_t answer, int64_t low, int64_t high) {
    if (high - low < 1) return answer;
    if (high - low == 1 && low == answer) return answer;
    int64_t v = answer;
    for (int i = 0; i < kErrOptiDraws; ++i) {
        v = low + rng.Draw(high - low);
        if (v != answer) break;
    }
    return v;
}

// ---- the levels ----

MathFormula genLevel1(QuizRandom& rng, bool withOptions) {
    return twoNumbers(rng, withOptions, 0, 6, 0, 6, 1, 5, 0, 5, always);
}

MathFormula genLevel2(QuizRandom& rng, bool withOptions) {
    return twoNumbers(rng, withOptions, 1, 10, 1, 10, 2, 10, 0, 10, always);
}

MathFormula genLevel3(QuizRandom& rng, bool withOptions) {
    return twoNumbers(rng, withOptions, 7, 14, 1, 20, 2, 20, 0, 20, unitsStayInTen);
}

MathFormula genLevel4(QuizRandom& rng, bool withOptions) {
    return twoNumbers(rng, withOptions, 7, 14, 1, 20, 2, 20, 0, 20, always);
}

MathFormula genLevel5(QuizRandom& rng, bool withOptions) {
    for (;;) {
        const int64_t a = 7 + rng.Draw(14), b = 1 + rng.Draw(20), c = 1 + rng.Draw(20);
        const std::string op1 = pickOperator(rng), op2 = pickOperator(rng);
        const int64_t inner = apply(op1, a, b);
        const int64_t r = apply(op2, inner, c);
        if (!within(inner, 2, 20) || !within(r, 2, 20)) continue;
        return finish(rng, r, num(a) + op1 + num(b) + op2 + num(c) + "=", withOptions, 0, 20);
    }
}

MathFormula genLevel6(QuizRandom& rng, bool withOptions) {
    return twoNumbers(rng, withOptions, 7, 94, 1, 100, 2, 100, 0, 100, always);
}

MathFormula genLevel7(QuizRandom& rng, bool withOptions) {
    for (;;) {
        const int64_t a = 7 + rng.Draw(14), b = 1 + rng.Draw(20), c = 1 + rng.Draw(20);
        const std::string op1 = pickOperator(rng), op2 = pickOperator(rng);
        const bool brackets = rng.Draw(2) == 1;
        int64_t inner, r;
        std::string text;
        if (!brackets) {
            inner = apply(op1, a, b);
            r = apply(op2, inner, c);
            text = num(a) + op1 + num(b) + op2 + num(c) + "=";
        } else {
            inner = apply(op2, b, c);
            r = apply(op1, a, inner);
            text = num(a) + op1 + "(" + num(b) + op2 + num(c) + ")=";
        }
        if (!within(inner, 2, 100) || !within(r, 2, 100)) continue;
        return finish(rng, r, text, withOptions, 0, 100);
    }
}

MathFormula genLevel8(QuizRandom& rng, bool withOptions) {
    const int64_t a = 1 + rng.Draw(9), b = 1 + rng.Draw(9);
    return finish(rng, a * b, num(a) + kTimes + num(b) + "=", withOptions, 1, 81);
}

MathFormula genLevel9(QuizRandom& rng, bool withOptions) {
    const int64_t a = 1 + rng.Draw(9), b = 1 + rng.Draw(9);
    return finish(rng, a, num(a * b) + kDivide + num(b) + "=", withOptions, 1, 81);
}

MathFormula genLevel10(QuizRandom& rng, bool withOptions) {
    const int64_t a = 7 + rng.Draw(13), b = 1 + rng.Draw(19);
    return finish(rng, a * b, num(a) + kTimes + num(b) + "=", withOptions, 7, 361);
}

MathFormula genLevel11(QuizRandom& rng, bool withOptions) {
    const int64_t k = rng.Draw(10);
    if (k <= 3) return genLevel7(rng, withOptions);
    if (k <= 5) return genLevel8(rng, withOptions);
    if (k <= 7) return genLevel9(rng, withOptions);
    return genLevel6(rng, withOptions);
}

MathFormula genLevel12(QuizRandom& rng, bool withOptions) {
    for (;;) {
        const int64_t b = 2 + rng.Draw(3), c = 2 + rng.Draw(3), d = 2 + rng.Draw(8);
        const int64_t e = rng.Draw(2), f = rng.Draw(2);
        if (!within(b * c, 2, 9)) continue;
        const int64_t P = b * c * d;
        if (e == 1) return finish(rng, P, num(b) + kTimes + num(c) + kTimes + num(d) + "=", withOptions, 2, 100);
        if (f == 1)
            return finish(rng, d, num(P) + kDivide + "(" + num(b) + kTimes + num(c) + ")=", withOptions, 2, 100);
        return finish(rng, b, num(P) + kDivide + num(d) + kDivide + num(c) + "=", withOptions, 2, 100);
    }
}

MathFormula genLevel13(QuizRandom& rng, bool withOptions) {
    const int64_t d = 2 + rng.Draw(4), q = 2 + rng.Draw(7), c = 2 + rng.Draw(8);
    const int64_t m = q * d;
    std::string text;
    if (m <= 9) {
        // A small product reads well left to right; a larger one is divided first.
        text = c * m <= 10 ? num(c) + kTimes + num(m) + kDivide + num(d) + "="
                           : num(c) + kTimes + "(" + num(m) + kDivide + num(d) + ")=";
    } else {
        text = num(m) + kDivide + num(d) + kTimes + num(c) + "=";
    }
    return finish(rng, q * c, text, withOptions, 2, 100);
}

MathFormula genLevel14(QuizRandom& rng, bool withOptions) {
    for (;;) {
        const int64_t p = 2 + rng.Draw(8), q = 2 + rng.Draw(8), s = 1 + rng.Draw(90);
        const int64_t E = rng.Draw(3), F = rng.Draw(2);
        if (E == 2 && F == 1) {
            const int64_t t = 1 + rng.Draw(9);
            const int64_t g = q - t;
            const int64_t r = p * q;
            if (g < 2 || !within(r, 2, 100)) continue;
            const std::string text = rng.Draw(2) == 1 ? num(p) + kTimes + "(" + num(g) + "+" + num(t) + ")="
                                                  : "(" + num(g) + "+" + num(t) + ")" + kTimes + num(p) + "=";
            return finish(rng, r, text, withOptions, 0, 100);
        }
        if (E == 2) {
            const int64_t r = s + q * p;
            if (!within(r, 2, 100)) continue;
            return finish(rng, r, num(s) + "+" + num(q) + kTimes + num(p) + "=", withOptions, 0, 100);
        }
        if (F == 1) {
            const int64_t g = s + q;
            const int64_t r = p * q;
            if (!within(r, 2, 100)) continue;
            const std::string text = rng.Draw(2) == 1 ? num(p) + kTimes + "(" + num(g) + "-" + num(s) + ")="
                                                  : "(" + num(g) + "-" + num(s) + ")" + kTimes + num(p) + "=";
            return finish(rng, r, text, withOptions, 0, 100);
        }
        const int64_t r = s - q * p;
        if (!within(r, 2, 100)) continue;
        return finish(rng, r, num(s) + "-" + num(q) + kTimes + num(p) + "=", withOptions, 0, 100);
    }
}

MathFormula genLevel15(QuizRandom& rng, bool withOptions) {
    for (;;) {
        const int64_t p = 2 + rng.Draw(8), q = 2 + rng.Draw(8), s = 1 + rng.Draw(90);
        const int64_t E = rng.Draw(2), F = rng.Draw(2);
        int64_t g, r;
        std::string text;
        if (E == 1 && F == 1) {
            g = p * q - s;
            r = q;
            text = "(" + num(g) + "+" + num(s) + ")" + kDivide + num(p) + "=";
        } else if (E == 1) {
            g = p * q;
            r = s + q;
            text = num(s) + "+" + num(g) + kDivide + num(p) + "=";
        } else if (F == 1) {
            g = p * q + s;
            r = q;
            text = "(" + num(g) + "-" + num(s) + ")" + kDivide + num(p) + "=";
        } else {
            g = p * q;
            r = s - q;
            text = num(s) + "-" + num(g) + kDivide + num(p) + "=";
        }
        if (!within(g, 2, 100) || !within(r, 2, 100)) continue;
        return finish(rng, r, text, withOptions, 0, 100);
    }
}

MathFormula genLevel16(QuizRandom& rng, bool withOptions) {
    const int64_t q = 2 + rng.Draw(8);
    const int64_t k = rng.Draw(8);
    const int64_t d = k + 2;
    const int64_t m = 1 + rng.Draw(k + 1);
    MathFormula f = finish(rng, q, num(q * d + m) + kDivide + num(d) + "=", withOptions, 1, 99);
    f.Remainder = m;
    return f;
}

MathFormula genLevel17(QuizRandom& rng, bool withOptions) {
    const int64_t k = rng.Draw(10);
    if (k <= 4) return genLevel16(rng, withOptions);
    if (k <= 7) return genLevel9(rng, withOptions);
    return genLevel6(rng, withOptions);
}

MathFormula genLevel18(QuizRandom& rng, bool withOptions) {
    const int64_t k = rng.Draw(10);
    MathFormula f = k <= 1   ? genLevel12(rng, withOptions)
                    : k <= 3 ? genLevel13(rng, withOptions)
                    : k <= 5 ? genLevel14(rng, withOptions)
                    : k <= 7 ? genLevel15(rng, withOptions)
                             : genLevel7(rng, withOptions);
    // Worked out in steps below the formula, so no "=" to write after.
    f.Formula.pop_back();
    return f;
}

// ---- batches ----

namespace {

LevelFn levelOf(const std::string& levelKey) {
    static const std::map<std::string, LevelFn> levels = {
        {"lv2", genLevel2},   {"lv3", genLevel3},   {"lv4", genLevel4},   {"lv5", genLevel5},
        {"lv6", genLevel6},   {"lv7", genLevel7},   {"lv8", genLevel8},   {"lv9", genLevel9},
        {"lv10", genLevel10}, {"lv11", genLevel11}, {"lv16", genLevel16}, {"lv17", genLevel17},
        {"lv18", genLevel18},
    };
    const auto it = levels.find(levelKey);
    return it == levels.end() ? genLevel1 : it->second;
}

}  // namespace

namespace {

// A formula's text as numbers, signs and brackets.
struct MathToken {
    enum Kind { Number, Operator, Open, Close } kind;
    int64_t value = 0;
    std::string sign;
};

bool tokenize(const std::string& text, std::vector<MathToken>& out) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            int64_t v = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                if (v > 100000000) return false;
                v = v * 10 + (text[i++] - '0');
            }
            out.push_back({MathToken::Number, v, {}});
        } else if (c == '(' || c == ')') {
            out.push_back({c == '(' ? MathToken::Open : MathToken::Close, 0, {}});
            ++i;
        } else if (c == '+' || c == '-') {
            out.push_back({MathToken::Operator, 0, std::string(1, c)});
            ++i;
        } else if (text.compare(i, kTimes.size(), kTimes) == 0) {
            out.push_back({MathToken::Operator, 0, kTimes});
            i += kTimes.size();
        } else if (text.compare(i, kDivide.size(), kDivide) == 0) {
            out.push_back({MathToken::Operator, 0, kDivide});
            i += kDivide.size();
        } else {
            return false;
        }
    }
    return true;
}

std::string formulaText(const std::vector<MathToken>& tokens) {
    std::string s;
    for (const MathToken& t : tokens) {
        switch (t.kind) {
            case MathToken::Number: s += num(t.value); break;
            case MathToken::Operator: s += t.sign; break;
            case MathToken::Open: s += '('; break;
            case MathToken::Close: s += ')'; break;
        }
    }
    return s;
}

// The operator of [from, to) done first: × and ÷ before + and −, from the left.
size_t firstOperation(const std::vector<MathToken>& t, size_t from, size_t to) {
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = from + 1; i + 1 < to; ++i) {
            if (t[i].kind != MathToken::Operator) continue;
            const bool timesOrDivide = t[i].sign == kTimes || t[i].sign == kDivide;
            if ((pass == 0) == timesOrDivide && t[i - 1].kind == MathToken::Number && t[i + 1].kind == MathToken::Number)
                return i;
        }
    }
    return to;
}

// One step: the first operation done, and brackets around a lone number
// dropped. False when nothing can be done.
bool reduceOnce(std::vector<MathToken>& t) {
    // The innermost brackets first.
    size_t from = 0, to = t.size();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == MathToken::Open) from = i + 1;
        if (t[i].kind == MathToken::Close) {
            to = i;
            break;
        }
    }
    if (to < t.size() && from == 0) return false;  // a ")" without its "("
    const size_t op = firstOperation(t, from, to);
    if (op >= to) return false;
    const int64_t a = t[op - 1].value, b = t[op + 1].value;
    int64_t r;
    if (t[op].sign == "+") r = a + b;
    else if (t[op].sign == "-") r = a - b;
    else if (t[op].sign == kTimes) r = a * b;
    else if (b != 0 && a % b == 0) r = a / b;
    else return false;
    t[op - 1].value = r;
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(op), t.begin() + static_cast<std::ptrdiff_t>(op) + 2);
    // "(12)" is written 12.
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind == MathToken::Open && t[i + 1].kind == MathToken::Number && t[i + 2].kind == MathToken::Close) {
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> MathWorkedSteps(const std::string& formula) {
    std::vector<MathToken> tokens;
    std::string text = formula;
    if (!text.empty() && text.back() == '=') text.pop_back();
    if (!tokenize(text, tokens) || tokens.empty()) return {};
    std::vector<std::string> steps;
    while (tokens.size() > 1) {
        if (!reduceOnce(tokens)) return {};
        steps.push_back(formulaText(tokens));
    }
    return steps;
}

std::string MathAnswerText(const MathFormula& f) {
    std::string s = num(f.Answ);
    if (f.Remainder != 0) s += "……" + num(f.Remainder);
    return s;
}

std::vector<MathFormula> GenMathQuiz(QuizRandom& rng, const std::string& levelKey, int count, bool withOptions) {
    const LevelFn gen = levelOf(levelKey);
    std::vector<MathFormula> out;
    if (count < 1) return out;
    std::vector<MathFormula> batch;
    std::unordered_map<std::string, size_t> byText;
    while (static_cast<int>(out.size()) < count) {
        // Texts are kept apart within a batch; a repeated text replaces the
        // earlier result in its place.
        batch.clear();
        byText.clear();
        while (static_cast<int>(batch.size()) < kBatchSize) {
            MathFormula f = gen(rng, withOptions);
            auto [pos, fresh] = byText.emplace(f.Formula, batch.size());
            if (fresh)
                batch.push_back(std::move(f));
            else
                batch[pos->second] = std::move(f);
        }
        for (MathFormula& f : batch) out.push_back(std::move(f));
    }
    out.resize(static_cast<size_t>(count));
    return out;
}

std::vector<MathFormula> GenDistinctMathQuiz(QuizRandom& rng, const std::string& levelKey, int count, MathQuizPool& pool) {
    const LevelFn gen = levelOf(levelKey);
    std::vector<MathFormula> out;
    if (count < 1) return out;
    out.reserve(static_cast<size_t>(count));
    std::map<std::string, int> mine;  // texts of this result
    int misses = 0;
    bool acceptedThisRound = true;  // something was taken since the last round began
    bool repeatsInResult = false;
    while (static_cast<int>(out.size()) < count) {
        MathFormula f = gen(rng, false);
        const auto used = pool.uses.find(f.Formula);
        const int times = used == pool.uses.end() ? 0 : used->second;
        if (times < pool.round && (repeatsInResult || mine.count(f.Formula) == 0)) {
            ++pool.uses[f.Formula];
            ++mine[f.Formula];
            out.push_back(std::move(f));
            misses = 0;
            acceptedThisRound = true;
            continue;
        }
        if (++misses < kMaxMisses) continue;
        misses = 0;
        if (acceptedThisRound) {
            // Every text the level gave is used as often as the page allows.
            ++pool.round;
            acceptedThisRound = false;
        } else {
            // A new round brought nothing: the level knows fewer texts than
            // this result asks for.
            repeatsInResult = true;
        }
    }
    return out;
}

}  // namespace rariro
