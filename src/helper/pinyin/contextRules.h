// SPDX-License-Identifier: GPL-3.0-or-later
// Readings that depend on the words around a word: the particles 地 and 得,
// verbs that change their reading when they take an object (教我们 jiāo,
// 种树 zhòng), measure words after numerals (两行 háng, 一重山 chóng). They
// run after segmentation, on the words the segmenter found, as one table of
// rules (kContextRules in contextRules.cpp), each with the reason it exists.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rariro {

// Where a slot's syllable came from, in the order later steps may override it.
enum class PinyinSource : unsigned char {
    Default,  // the character's default reading (a word of its own)
    Model,    // the context model chose among the character's readings
    Word,     // a word of two or more characters in the lexicon
    Rule,     // a context rule
    Collocation,  // a verb read by its object or result (collocations.h)
    Name,     // a family name where the text shows a name (names.h): never changed
    Teacher,  // the teacher's own word list: never changed
};

// One character of a converted text and its syllable.
struct PinyinSlot {
    char32_t ch = 0;
    std::string syllable;
    size_t word = 0;      // index of the segmented word it belongs to
    bool locked = false;  // from the teacher's own word list or a name: never changed
    PinyinSource source = PinyinSource::Default;
};

// The segmented words as [from, to) ranges of slots, in order.
struct PinyinWordRange {
    size_t from = 0, to = 0;
};

// Rereads the slots by the rule table: for every place where a rule's target
// stands (as a word of its own, or anywhere for the measure-word rules) with
// the neighbours the rule asks for, the first such rule sets the syllables.
void ApplyContextRules(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words);

// Whether the character is a Chinese character (CJK ideograph or 〇).
bool IsHanChar(char32_t c);

// Number of rules in the table (the tests check each one).
size_t ContextRuleCount();

}  // namespace rariro
