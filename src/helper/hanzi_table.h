// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled-in character table: parallel lists, GB2312 in code order, then
// the rest of the 通用规范汉字表 (2013) in its order. The build writes them
// from data/hanzi/table.tsv (made by tools/make_hanzi_table.py) with
// tools/buildDataTables.cpp.
#pragma once

namespace rariro {

// Number of characters in the table.
extern const int kHanziCount;
// The nine structure classes; kHanziZixing holds indexes into this list
// (the build numbers the table's class names by it).
inline constexpr const char* kHanziZixingNames[9] = {"左右", "上下", "半包围", "单一", "左中右",
                                                     "上中下", "全包围", "镶嵌", "品字"};
// kHanziCount characters, UTF-8.
extern const char* const kHanziChars;
// One ASCII digit per character: the index of its structure class.
extern const char* const kHanziZixing;
// One radical per character, UTF-8 (Private Use forms and "A" included).
extern const char* const kHanziBushou;
// Two decimal digits per character: its stroke count.
extern const char* const kHanziBihua;
// One ASCII digit per character: its level in the 通用规范汉字表 (1, 2 or 3),
// 0 for a GB2312 character the list does not hold.
extern const char* const kHanziLevel;

}  // namespace rariro
