// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled-in stroke names, one entry per character of the character
// table, in its order. The build writes them from data/hanzi/stroke_names.tsv.gz
// (made by tools/make_stroke_names.py) with tools/buildDataTables.cpp.
#pragma once

namespace rariro {

// The stroke names (横 提 竖 ...), UTF-8; the build numbers the names of
// data/hanzi/stroke_names.tsv.gz by this list.
inline constexpr const char* kStrokeNames[] = {
    "横", "提", "竖", "竖钩", "撇", "点", "捺", "横折",
    "横撇", "横钩", "横折钩", "横折提", "横折弯", "横折折", "横斜钩", "横折折撇",
    "横折折折", "横折折折钩", "横撇弯钩", "竖折", "竖弯", "竖提", "竖弯钩", "竖折撇",
    "竖折折", "竖折折钩", "撇折", "撇点", "斜钩", "卧钩", "弯钩", "横折弯钩",
};
// Number of stroke names.
inline constexpr int kStrokeNameCount = static_cast<int>(sizeof kStrokeNames / sizeof kStrokeNames[0]);
// kHanziCount entries separated by one blank; an entry holds one byte per
// stroke in writing order, '0' + an index into kStrokeNames, and is empty
// when the character has no names.
extern const char* const kHanziStrokeCodes;

}  // namespace rariro
