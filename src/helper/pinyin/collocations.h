// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs whose reading follows their object or their result: 系鞋带 jì (xì is
// 'relate'), 鞋带散了 sǎn (sàn is 'disperse'), 看孩子 kān, 划破 huá. One row
// of a table (kCollocations in collocations.cpp) is one reading with the
// words it keeps company with and its reason.
#pragma once

#include <vector>

#include "helper/pinyin/contextRules.h"

namespace rariro {

// Rereads the verbs the table knows where their company stands next to them,
// and marks those slots as settled by a collocation. Locked slots (the
// teacher's words, names) are left alone.
void ApplyCollocations(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words);

// Number of rows in the table (the tests check each one).
size_t CollocationCount();

}  // namespace rariro
