// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mathEval.h"

#include "helper/utf8.h"

namespace testsupport {

namespace {

class Evaluator {
public:
    explicit Evaluator(const std::string& text) : s_(rariro::DecodeUtf8(text)) {}

    Worked run() {
        Worked w;
        w.value = expr(w);
        w.ok = ok_ && i_ == s_.size();
        if (divisions_ == 1 && operators_ == 1) w.remainder = lastRemainder_;
        return w;
    }

private:
    int64_t expr(Worked& w) {
        int64_t v = term(w);
        while (i_ < s_.size() && (s_[i_] == U'+' || s_[i_] == U'-')) {
            const char32_t op = s_[i_++];
            ++operators_;
            const int64_t r = term(w);
            v = op == U'+' ? v + r : v - r;
        }
        return v;
    }
    int64_t term(Worked& w) {
        int64_t v = factor(w);
        while (i_ < s_.size() && (s_[i_] == U'×' || s_[i_] == U'x' || s_[i_] == U'÷')) {
            const char32_t op = s_[i_++];
            ++operators_;
            const int64_t r = factor(w);
            if (op != U'÷') {
                v *= r;
            } else if (r == 0) {
                ok_ = false;
            } else {
                ++divisions_;
                lastRemainder_ = v % r;
                if (v % r != 0) w.evenDivisions = false;
                v /= r;
            }
        }
        return v;
    }
    int64_t factor(Worked& w) {
        if (i_ < s_.size() && s_[i_] == U'(') {
            ++i_;
            const int64_t v = expr(w);
            if (i_ >= s_.size() || s_[i_] != U')') ok_ = false;
            ++i_;
            return v;
        }
        if (i_ >= s_.size() || s_[i_] < U'0' || s_[i_] > U'9') {
            ok_ = false;
            return 0;
        }
        int64_t v = 0;
        while (i_ < s_.size() && s_[i_] >= U'0' && s_[i_] <= U'9') v = v * 10 + (s_[i_++] - U'0');
        w.numbers.push_back(v);
        return v;
    }

    std::vector<char32_t> s_;
    size_t i_ = 0;
    bool ok_ = true;
    int operators_ = 0, divisions_ = 0;
    int64_t lastRemainder_ = 0;
};

}  // namespace

Worked WorkOut(const std::string& text) { return Evaluator(text).run(); }

}  // namespace testsupport
