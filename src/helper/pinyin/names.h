// SPDX-License-Identifier: GPL-3.0-or-later
// Family names that read otherwise than their character: 任 rén, 解 xiè,
// 查 zhā, 尉迟 yù chí. A character is read as a family name only where the
// text says a name stands there:
//   - after 姓, 叫 or 名叫 (他叫任小雨, 我姓查);
//   - before a title, alone or with a given name (任老师, 解小东同学);
//   - in a list of pupils' names, one of them under a common family name
//     (王明、任小雨和查东东).
// Ordinary words keep their own reading (任务, 解决, 查字典, 区别, 朴素,
// 华丽, 纪律): a family name begins a segmented word of its own.
#pragma once

#include <vector>

#include "helper/pinyin/contextRules.h"

namespace rariro {

// Reads the family names the text shows as such and marks their slots as
// settled (PinyinSource::Name, locked): later steps leave them alone.
// Slots already locked (the teacher's words) are never touched.
void ApplyNames(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words);

// Number of family names in the table (for the tests).
size_t SurnameCount();

}  // namespace rariro
