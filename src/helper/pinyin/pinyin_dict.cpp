// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/pinyin_dict.h"

#include <algorithm>
#include <vector>

#include "helper/pinyin/dict_chunks.h"

namespace rariro {

// Written by the build from data/pinyin/chars.tsv.gz (tools/buildDataTables.cpp).
extern const size_t kPinyinCharCount;
// Ascending code points; kPinyinReadingChunks holds their readings in the same order.
extern const char32_t kPinyinCodePoints[];
extern const char* const kPinyinReadingChunks[];
extern const size_t kPinyinReadingChunkCount;

namespace {

// The readings of kPinyinCodePoints[i], split from the chunks once.
const std::vector<std::string_view>& readingFields() {
    static const std::vector<std::string_view> fields = [] {
        std::vector<std::string_view> v;
        v.reserve(kPinyinCharCount);
        ForEachField(kPinyinReadingChunks, kPinyinReadingChunkCount, [&](std::string_view readings) {
            if (v.size() < kPinyinCharCount) v.push_back(readings);
        });
        return v;
    }();
    return fields;
}

}  // namespace

CharReadingMap LoadPinyinDict() {
    const std::vector<std::string_view>& fields = readingFields();
    CharReadingMap m;
    m.reserve(kPinyinCharCount);
    for (size_t i = 0; i < fields.size(); ++i) m.emplace(kPinyinCodePoints[i], fields[i]);
    return m;
}

const CharReadingMap& PinyinDict() {
    static const CharReadingMap dict = LoadPinyinDict();
    return dict;
}

std::string_view CharReadings(char32_t codePoint) {
    // The code points are sorted: found by halving, with no map to build
    // before the first character can be read.
    const std::vector<std::string_view>& fields = readingFields();
    const char32_t* end = kPinyinCodePoints + fields.size();
    const char32_t* at = std::lower_bound(kPinyinCodePoints, end, codePoint);
    return at != end && *at == codePoint ? fields[static_cast<size_t>(at - kPinyinCodePoints)] : std::string_view();
}

size_t PinyinDictSize() { return kPinyinCharCount; }

}  // namespace rariro
