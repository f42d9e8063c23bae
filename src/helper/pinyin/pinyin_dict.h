// SPDX-License-Identifier: GPL-3.0-or-later
// The character dictionary: every character the pinyin sources know, with
// all its readings (tone marks on the vowel), the default reading first,
// separated by commas without spaces ("xíng,háng,xìng,hàng,héng" for 行).
// The data, data/pinyin/chars.tsv.gz (made by tools/genPinyinDicts.mjs), is
// compiled in by the build (tools/buildDataTables.cpp).
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace rariro {

using CharReadingMap = std::unordered_map<char32_t, std::string_view>;

// Builds a new map from the compiled-in lists, with room for every entry
// reserved before loading. Never fails. The views point into the program's
// read-only data and stay valid until it ends.
CharReadingMap LoadPinyinDict();

// The one shared dictionary, built by LoadPinyinDict on first use
// (thread-safe, once) and kept until the program ends.
const CharReadingMap& PinyinDict();

// The readings of one character ("xíng,háng,…", default first), or empty
// when the dictionary does not know it. Needs no map: the lists are
// searched where they lie (thread-safe).
std::string_view CharReadings(char32_t codePoint);

// Number of entries in the compiled-in lists (the map holds as many unless
// the lists repeat a code point).
size_t PinyinDictSize();

}  // namespace rariro
