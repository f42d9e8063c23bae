// SPDX-License-Identifier: GPL-3.0-or-later
// Working out a quiz text again, independently of the levels that made it:
// + - × ÷ and brackets over whole numbers, × and ÷ before + and -.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Worked {
    bool ok = false;           // the whole text was read
    int64_t value = 0;         // integer quotients
    int64_t remainder = 0;     // of a text that is a single division
    bool evenDivisions = true;
    std::vector<int64_t> numbers;
};

// Works out `text` (without a closing "=").
Worked WorkOut(const std::string& text);

}  // namespace testsupport
