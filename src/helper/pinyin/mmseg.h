// SPDX-License-Identifier: GPL-3.0-or-later
// The word segmenter that gives a Chinese text its phrases: the chunk rules
// of MMSEG (candidate chunks of up to three words, then the largest total
// length, the largest average word length, the smallest spread of word
// lengths, the largest frequency) over a phrase map.
//
// Lengths are byte counts of the UTF-8 form; texts are walked by code point.
// Where no phrase begins the text, the unmatched word is the single character
// at that position, so a phrase that follows an unknown character is still
// found (我去银行 reads 银行 as a phrase); and a match never looks further than
// the longest phrase, so segmenting costs time linear in the text's length.
//
// The shared segmenter is built from the lexicon: the common words of the
// language, so the chunk rules see where real words end, each with a
// frequency weight for the fourth rule (see FreqWeight in lexiconLayout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rariro {

// One word: a phrase of the map, or an unmatched character (empty PY).
struct Word {
    std::string Text;  // the word's characters, UTF-8
    int64_t Freq = 0;  // frequency weight for the last filter rule; 0 when unknown
    std::string PY;    // the phrase's syllables separated by spaces; empty when unmatched
};

// Words are shared: a segment owns its phrase words, results share them, and
// an unmatched word made during a call belongs to that call's result.
using WordPtr = std::shared_ptr<const Word>;

// Makes a word.
WordPtr NewWord(std::string text, int64_t freq, std::string py);

// One candidate reading of the start of a text: one to three words in text order.
struct Chunk {
    std::vector<WordPtr> Words;

    // Sum of the words' lengths in bytes.
    size_t Length() const;
    // Length() / number of words.
    double AverageLength() const;
    // Population standard deviation of the word lengths.
    double Variance() const;
    // Sum of the words' Freq.
    int64_t Freq() const;
};

// Makes a chunk of the given words.
Chunk NewChunk(std::vector<WordPtr> words);

// Words by their text: an open-addressing hash table over one array of words,
// so that loading a lexicon of a hundred thousand words allocates little.
class WordTable {
public:
    void reserve(size_t n);
    // Stores the word under its Text, replacing a word of the same text.
    void insertOrAssign(WordPtr w);
    // The word stored under exactly this text, or null.
    const WordPtr* find(std::string_view text) const;
    size_t size() const { return words_.size(); }

private:
    void rehash(size_t capacity);
    std::vector<WordPtr> words_;
    std::vector<uint32_t> slots_;  // 0 empty, else index into words_ + 1
};

// A segmenter over one phrase map. Read-only after construction, so any
// number of threads may use one segment at once.
class Segment {
public:
    // Empty segmenter: every character is its own unmatched word.
    Segment() = default;
    // Takes a word for every entry of the map (Text = key, Freq 0, PY = value);
    // empty keys are skipped.
    explicit Segment(const std::unordered_map<std::string_view, std::string_view>& phrases);
    // Takes the given words; a later word replaces an earlier one of the same
    // text; words with an empty text are skipped.
    explicit Segment(std::vector<Word> words);
    // The segmenter over the compiled-in lexicon: words are looked up where
    // the program holds them and made into Words on first use, so making it
    // costs nothing. Safe to use from any number of threads.
    static Segment Lexicon();

    // The phrase word stored under exactly this text, or null.
    WordPtr Get(std::string_view text) const;

    // The phrase words that begin the text, shortest first; when there is
    // none, one unmatched word holding the text's first character. Empty only
    // for an empty text.
    std::vector<WordPtr> MatchWords(std::string_view text) const;

    // Every candidate chunk of up to three words at the start of the text, in
    // generation order: by first word shortest first, then by second word,
    // then by third. A chunk stops early only where the text ends.
    std::vector<Chunk> Chunks(std::string_view text) const;

    // The chunk the four rules choose, in order: largest Length, largest
    // AverageLength, smallest Variance, largest Freq; after each of the first
    // three rules a single survivor wins at once, and a tie that survives all
    // four goes to the earliest candidate. Throws std::invalid_argument when
    // candidates is empty.
    Chunk Filter(const std::vector<Chunk>& candidates) const;

    // Text of the first word of the chunk Filter chooses for the text; empty
    // for an empty text.
    std::string firstWord(std::string_view text) const;

    // The text cut into words: at each position the first word of the chosen
    // chunk is taken and the rest is segmented again. Empty for an empty text.
    std::vector<WordPtr> MatchDict(std::string_view text) const;

    // MatchDict with a second segmenter whose words come first: a word of
    // `overlay` replaces this segmenter's word of the same text and joins the
    // candidates where this one has none (the teacher's own word list).
    std::vector<WordPtr> MatchDict(std::string_view text, const Segment* overlay) const;

    // The texts of MatchDict(text).
    std::vector<std::string> Cut(std::string_view text) const;

    // Number of phrases.
    size_t Size() const;

private:
    struct LexiconWords;
    // The word stored under exactly this text (own words first, then the
    // lexicon's), or null; the pointer lives as long as the segmenter.
    const WordPtr* find(std::string_view text) const;

    // Index into candidates of the chunk the four rules choose.
    static size_t filterIndex(const std::vector<Chunk>& candidates);
    void add(WordPtr w);

    // Phrase text -> its word; the keys view the words' own Text.
    WordTable WordMap;
    // The compiled-in lexicon's words made so far (shared by copies).
    std::shared_ptr<LexiconWords> lexicon_;
    // Length in bytes and in characters of the longest phrase: no longer
    // prefix can match.
    size_t maxKeyBytes = 0;
    size_t maxKeyChars = 0;
};

// Builds a segmenter from a phrase map (text -> syllables).
Segment NewSegment2(const std::unordered_map<std::string_view, std::string_view>& phrases);

}  // namespace rariro
