// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin for a list of characters, as the character sheets print it. A list of
// lesson characters (清晴眼睛保护害事情让) is no running text: each character is
// printed in its own full tone, never in a light tone it takes inside a
// neighbouring word (眼睛 yǎn jing, 事情 shì qing). Where the text is a word the
// words still settle the polyphones (银行 yín háng, 快乐 kuài lè).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rariro {

// One syllable per character of the UTF-8 text (empty for a character without
// a reading): Pinyin(text) with every light syllable of a character whose own
// default reading has a tone given that character's toned reading of the same
// letters (睛 jīng; 们 men and 了 le are light on their own and stay so, 地 de
// has no toned de), an erhua r back on its 儿 (会 huì, 儿 ér), and 一, 不 in
// their citation tones. Uses CurrentPinyinOptions(). Never fails.
std::vector<std::string> CharacterListPinyin(std::string_view text);

}  // namespace rariro
