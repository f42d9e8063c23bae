// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/hanziStrokeNames.h"

#include <cstring>
#include <unordered_map>

#include "helper/hanzi_table.h"
#include "helper/stroke_names_table.h"
#include "helper/utf8.h"

namespace rariro {

namespace {

// Character -> its entry in kHanziStrokeCodes (start and length), built on
// the first call: only the info command and the data checks ask.
struct Entry {
    const char* codes;
    size_t length;
};

const std::unordered_map<std::string, Entry>& entries() {
    static const std::unordered_map<std::string, Entry> table = [] {
        std::unordered_map<std::string, Entry> m;
        m.reserve(static_cast<size_t>(kHanziCount));
        const std::vector<char32_t> chars = DecodeUtf8(kHanziChars);
        const char* p = kHanziStrokeCodes;
        for (char32_t cp : chars) {
            const char* end = std::strchr(p, ' ');
            const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
            m.emplace(EncodeUtf8(cp), Entry{p, n});
            p += n + (end ? 1 : 0);
        }
        return m;
    }();
    return table;
}

}  // namespace

std::vector<std::string> HanziStrokeNames(const std::string& hanzi) {
    std::vector<std::string> out;
    auto it = entries().find(hanzi);
    if (it == entries().end()) return out;
    for (size_t i = 0; i < it->second.length; ++i) {
        const int k = it->second.codes[i] - '0';
        if (k >= 0 && k < kStrokeNameCount) out.emplace_back(kStrokeNames[k]);
    }
    return out;
}

std::string RadicalForText(const std::string& bushou) {
    static const std::unordered_map<std::string, std::string> forms = {
        {"\uE81D", "\u2E8B"}, {"\uE822", "\u2E8C"}, {"\uE823", "\u2E97"}, {"\uE826", "\u9FB5"},
        {"\uE833", "\u2EAA"}, {"\uE839", "\u2EB6"}, {"\uE848", "\u2ECA"}, {"\uE854", "\u9FBA"},
        {"A", "\u2E87"},
    };
    auto it = forms.find(bushou);
    return it == forms.end() ? bushou : it->second;
}

}  // namespace rariro
