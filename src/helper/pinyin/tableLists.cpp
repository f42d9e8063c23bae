// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/tableLists.h"

#include "helper/utf8.h"

namespace rariro {

std::vector<std::u32string> SplitWordList(const char* list) {
    std::vector<std::u32string> out;
    std::u32string cur;
    for (char32_t c : DecodeUtf8(list)) {
        if (c == U' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<std::string> SplitReading(const char* reading) {
    std::vector<std::string> out(1);
    for (const char* p = reading; *p; ++p) {
        if (*p == ' ')
            out.emplace_back();
        else
            out.back() += *p;
    }
    return out;
}

}  // namespace rariro
