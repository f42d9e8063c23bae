// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin written as one string, syllables separated by single spaces, split
// the way the sheets read it: every space separates, so two spaces give an
// empty syllable between them.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> SplitSyllables(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(' ', start);
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace testsupport
