// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin with tone marks for Chinese text. The shared segmenter cuts the text
// into the words of the lexicon (a word keeps its own syllables, any other
// character its default reading), the context rules reread the words whose
// reading depends on their neighbours (地/得, verbs with an object, measure
// words after numerals), and the chosen convention settles 一, 不 and erhua:
//
//   本音 (PinyinStyle::Dictionary, the default): as the dictionary writes
//     words: 一 yī and 不 bù in their citation tones, light tones where the
//     dictionary makes them obligatory (péng you), erhua joined (一会儿 →
//     yī huìr with no syllable of its own for 儿).
//   课文 (PinyinStyle::Textbook): as the first readers annotate running text:
//     一 yí before a fourth tone, yì before the others, yī when counting, as an
//     ordinal and at the end of a word; 不 bú before a fourth tone; the rest as
//     本音, and a 儿 standing alone after a word joins it as r too (花儿 huār).
//
// Who decides a character's syllable, first wins:
//   1. pinyin typed after the character in a term (terms.h), outside Pinyin;
//   2. the teacher's own word list: its words are cut first and keep exactly
//      the syllables the teacher wrote;
//   3. family names where the text shows a name (names.h: 叫任小雨, 任老师);
//   4. collocations, verbs read by their object or result (collocations.h:
//      系鞋带 jì, 鞋带散了 sǎn);
//   5. the context rules (contextRules.h), which also reread a lexicon word
//      where its neighbours say otherwise (还给它培了土);
//   6. the lexicon word the segmenter cut;
//   7. the context model, for a character standing alone that nothing above
//      settled (polyphoneModel.h);
//   8. the character's default reading.
// The convention (一, 不, erhua) then applies to whatever was chosen.
//
// Loading: the character dictionary, the lexicon and the shared segmenter are
// built once, on first use, by function-local statics (thread-safe); after that
// everything is read-only, and any number of threads may call Pinyin and
// SinglePinyin at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helper/pinyin/contextRules.h"
#include "helper/pinyin/mmseg.h"
#include "helper/pinyin/pinyinStyle.h"

namespace rariro {

struct PinyinOptions {
    PinyinStyle style = PinyinStyle::Dictionary;
    // The teacher's own words (see wordList.h), or null for none.
    std::shared_ptr<const Segment> words;
    // Whether the context model may choose among a polyphonic character's
    // readings (off only to measure what it adds).
    bool contextModel = true;
};

// Sets the options Pinyin(text) uses on the calling thread until the scope
// ends (the sheets open one per sheet, from the sheet's request).
class PinyinOptionsScope {
public:
    explicit PinyinOptionsScope(PinyinOptions options);
    ~PinyinOptionsScope();
    PinyinOptionsScope(const PinyinOptionsScope&) = delete;
    PinyinOptionsScope& operator=(const PinyinOptionsScope&) = delete;

private:
    PinyinOptions saved_;
};

// The options of the calling thread: the innermost scope's, else the defaults.
const PinyinOptions& CurrentPinyinOptions();

// Builds the dictionaries and the shared segmenter now. Idempotent; never fails.
void InitPinyin();

// The segmenter over the lexicon that Pinyin uses.
const Segment& SharedSegment();

// The syllables of a UTF-8 text, one per character, in order; an empty string
// for a character without a syllable (Latin letters, digits, punctuation,
// spaces, and the 儿 whose r joins the syllable before it). Empty for an empty
// text. Never fails. The first form uses CurrentPinyinOptions().
std::vector<std::string> Pinyin(std::string_view text);
std::vector<std::string> Pinyin(std::string_view text, const PinyinOptions& options);

// Pinyin's slots: each character with its syllable and where the syllable
// came from (for tools that measure the sources one by one).
std::vector<PinyinSlot> PinyinDetail(std::string_view text, const PinyinOptions& options);

// All readings of one character, the default first; one empty string for a
// character without readings. Never empty, never fails.
std::vector<std::string> SinglePinyin(char32_t codePoint);

// The tone of a syllable with tone marks: 1 to 4, or 0 for a light tone or a
// text that is no syllable.
int SyllableTone(std::string_view syllable);

}  // namespace rariro
