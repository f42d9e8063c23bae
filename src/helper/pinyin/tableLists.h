// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-written pinyin tables (context rules, collocations) keep their
// word lists and readings as space-separated text; these read them.
#pragma once

#include <string>
#include <vector>

namespace rariro {

// "背上 背好" → {背上, 背好}; runs of spaces and an empty list give no empty words.
std::vector<std::u32string> SplitWordList(const char* list);

// "bēi shàng" → {bēi, shàng}: one syllable per space, so a count mismatch
// with the characters stays visible to the table's checks.
std::vector<std::string> SplitReading(const char* reading);

}  // namespace rariro
