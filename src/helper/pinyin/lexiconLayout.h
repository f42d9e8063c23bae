// SPDX-License-Identifier: GPL-3.0-or-later
// How the compiled-in lexicon is laid out, shared by the build tool that
// writes it (tools/buildPinyinLexicon.cpp) and the program that reads it: a
// ready-made hash table, so the program looks words up in place and pays
// nothing at start for the hundred thousand words it holds.
//
// Plain C++ only (the build tool has no other part of the program).
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace rariro {

// One word: its text and then its own syllables (empty where the default
// readings of its characters hold) lie together in the text blob.
struct LexiconEntry {
    uint32_t offset;   // of the word's text in the blob
    uint16_t freq;     // FreqWeight of its count
    uint8_t textBytes;
    uint8_t syllableBytes;
};

// The frequency weight of a word counted `count` times: 1000·ln(1 + count),
// rounded. The fourth chunk rule adds the weights of a chunk's words, which
// ranks chunks as the product of their words' frequencies would.
inline int64_t FreqWeight(int64_t count) {
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::llround(1000.0 * std::log1p(static_cast<double>(count))));
}

// The hash of a word's text (FNV-1a, high bits folded in): the slot table is
// built with it, so the tool and the program must agree on it.
inline uint64_t HashText(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

}  // namespace rariro
