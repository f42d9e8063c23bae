// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways a sheet prints pinyin (see pinyin.h): 本音, as the dictionary
// writes words, and 课文, as the first readers annotate running text.
#pragma once

#include <string_view>

namespace rariro {

enum class PinyinStyle { Dictionary, Textbook };

// "本音" or "课文" (also "dictionary" / "textbook"); anything else gives the
// default, 本音, and sets *ok to false when ok is given.
PinyinStyle PinyinStyleFromName(std::string_view name, bool* ok = nullptr);
// "本音" or "课文".
const char* PinyinStyleName(PinyinStyle style);

}  // namespace rariro
