// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/lexicon.h"

namespace rariro {

// Written by the build (tools/buildPinyinLexicon.cpp).
extern const char kLexiconText[];
extern const LexiconEntry kLexiconEntries[];
extern const uint32_t kLexiconSlots[];
extern const size_t kLexiconEntryCount;
extern const size_t kLexiconSlotCount;
extern const size_t kLexiconMaxBytes;
extern const size_t kLexiconMaxChars;

namespace {

std::string_view entryText(const LexiconEntry& e) { return {kLexiconText + e.offset, e.textBytes}; }

}  // namespace

std::vector<Word> LoadLexicon() {
    std::vector<Word> words;
    words.reserve(kLexiconEntryCount);
    for (size_t i = 0; i < kLexiconEntryCount; ++i) words.push_back(LexiconWord(i));
    return words;
}

size_t LexiconSize() { return kLexiconEntryCount; }

size_t LexiconFind(std::string_view text) {
    const size_t mask = kLexiconSlotCount - 1;
    for (size_t at = HashText(text) & mask; kLexiconSlots[at]; at = (at + 1) & mask) {
        const size_t i = kLexiconSlots[at] - 1;
        if (entryText(kLexiconEntries[i]) == text) return i;
    }
    return kLexiconEntryCount;
}

Word LexiconWord(size_t i) {
    const LexiconEntry& e = kLexiconEntries[i];
    Word w;
    w.Text.assign(entryText(e));
    w.Freq = e.freq;
    w.PY.assign(kLexiconText + e.offset + e.textBytes, e.syllableBytes);
    return w;
}

size_t LexiconMaxBytes() { return kLexiconMaxBytes; }
size_t LexiconMaxChars() { return kLexiconMaxChars; }

}  // namespace rariro
