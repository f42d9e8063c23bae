// Pinyin with tone marks for Chinese text: the shared segmenter cuts the text
// into phrases of the phrase dictionary and single characters; a phrase takes
// the dictionary's syllables, any other character its default reading.
//
// Loading: the two dictionaries and the shared segmenter are built once, on
// first use, by function-local statics (thread-safe). InitPinyin() builds
// them at once; the program calls it at start so the first sheet does not
// pay for loading. After that everything is read-only, and any number of
// threads may call Pinyin and SinglePinyin at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "helper/pinyin/mmseg.h"

namespace rariro {

// Builds both dictionaries and the shared segmenter now. Idempotent; never fails.
void InitPinyin();

// The segmenter over the phrase dictionary that Pinyin uses.
const Segment& SharedSegment();

// The syllables of a UTF-8 text, in order: a phrase gives the dictionary's
// syllables (its value split at single spaces), every other character its
// default reading, or an empty string when the character has no reading
// (Latin letters, digits, punctuation, spaces). Empty for an empty text.
// Never fails.
std::vector<std::string> Pinyin(std::string_view text);

// All readings of one character, the default first; one empty string for a
// character without readings. Never empty, never fails.
std::vector<std::string> SinglePinyin(char32_t codePoint);

}  // namespace rariro
