// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/mmseg.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "helper/pinyin/lexicon.h"

namespace rariro {
namespace {

// Byte length of the character at s[i]. Agrees with DecodeUtf8Lenient: an
// invalid, truncated, overlong or surrogate sequence counts as one byte.
size_t charLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t cp;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
    else return 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 1;
        cp = (cp << 6) | (b & 0x3F);
    }
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    return n;
}

}  // namespace

void WordTable::reserve(size_t n) {
    size_t cap = 16;
    while (cap < 2 * n) cap *= 2;
    if (cap > slots_.size()) rehash(cap);
    words_.reserve(n);
}

void WordTable::rehash(size_t capacity) {
    slots_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < words_.size(); ++i) {
        size_t at = HashText(words_[i]->Text) & mask;
        while (slots_[at]) at = (at + 1) & mask;
        slots_[at] = static_cast<uint32_t>(i + 1);
    }
}

void WordTable::insertOrAssign(WordPtr w) {
    if (2 * (words_.size() + 1) > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const size_t mask = slots_.size() - 1;
    size_t at = HashText(w->Text) & mask;
    while (slots_[at]) {
        WordPtr& old = words_[slots_[at] - 1];
        if (old->Text == w->Text) {
            old = std::move(w);
            return;
        }
        at = (at + 1) & mask;
    }
    slots_[at] = static_cast<uint32_t>(words_.size() + 1);
    words_.push_back(std::move(w));
}

const WordPtr* WordTable::find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = HashText(text) & mask; slots_[at]; at = (at + 1) & mask) {
        const WordPtr& w = words_[slots_[at] - 1];
        if (w->Text == text) return &w;
    }
    return nullptr;
}

WordPtr NewWord(std::string text, int64_t freq, std::string py) {
    return std::make_shared<const Word>(Word{std::move(text), freq, std::move(py)});
}

Chunk NewChunk(std::vector<WordPtr> words) { return Chunk{std::move(words)}; }

size_t Chunk::Length() const {
    size_t n = 0;
    for (const WordPtr& w : Words) n += w->Text.size();
    return n;
}

double Chunk::AverageLength() const {
    return static_cast<double>(Length()) / static_cast<double>(Words.size());
}

double Chunk::Variance() const {
    const double mean = AverageLength();
    double sum = 0;
    for (const WordPtr& w : Words) {
        const double d = static_cast<double>(w->Text.size()) - mean;
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(Words.size()));
}

int64_t Chunk::Freq() const {
    int64_t f = 0;
    for (const WordPtr& w : Words) f += w->Freq;
    return f;
}

void Segment::add(WordPtr w) {
    if (w->Text.empty()) return;
    const std::string_view text(w->Text);  // the word owns the key's bytes
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); i += charLength(text, i)) ++chars;
    WordMap.insertOrAssign(std::move(w));
    if (text.size() > maxKeyBytes) maxKeyBytes = text.size();
    if (chars > maxKeyChars) maxKeyChars = chars;
}

Segment::Segment(const std::unordered_map<std::string_view, std::string_view>& phrases) {
    WordMap.reserve(phrases.size());
    for (const auto& [key, value] : phrases) add(NewWord(std::string(key), 0, std::string(value)));
}

Segment::Segment(std::vector<Word> words) {
    // One allocation holds every word; each WordPtr shares it.
    auto store = std::make_shared<const std::vector<Word>>(std::move(words));
    WordMap.reserve(store->size());
    for (const Word& w : *store) add(WordPtr(store, &w));
}

// Words of the lexicon, each made once on first use; a thread that finds a
// word being made waits for it, so every caller gets the same word. The
// slots come in blocks made when first needed: a text touches few words,
// and zeroing slots for all of them would cost start-up more than the
// lookups do.
struct Segment::LexiconWords {
    static constexpr size_t kBlock = 256;
    struct Block {
        WordPtr words[kBlock];
        std::atomic<uint8_t> state[kBlock] = {};  // 0 not made, 1 being made, 2 made
    };
    std::unique_ptr<std::atomic<Block*>[]> blocks;
    size_t blockCount;
    explicit LexiconWords(size_t n)
        : blocks(new std::atomic<Block*>[(n + kBlock - 1) / kBlock]()), blockCount((n + kBlock - 1) / kBlock) {}
    ~LexiconWords() {
        for (size_t b = 0; b < blockCount; ++b) delete blocks[b].load();
    }
    LexiconWords(const LexiconWords&) = delete;
    LexiconWords& operator=(const LexiconWords&) = delete;

    Block& block(size_t b) {
        Block* have = blocks[b].load(std::memory_order_acquire);
        if (have) return *have;
        auto fresh = std::make_unique<Block>();
        if (blocks[b].compare_exchange_strong(have, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
        return *have;  // another thread's block won
    }
    const WordPtr& get(size_t i) {
        Block& b = block(i / kBlock);
        const size_t k = i % kBlock;
        if (b.state[k].load(std::memory_order_acquire) == 2) return b.words[k];
        uint8_t expected = 0;
        if (b.state[k].compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
            b.words[k] = std::make_shared<const Word>(LexiconWord(i));
            b.state[k].store(2, std::memory_order_release);
        } else {
            while (b.state[k].load(std::memory_order_acquire) != 2) std::this_thread::yield();
        }
        return b.words[k];
    }
};

Segment Segment::Lexicon() {
    Segment s;
    s.lexicon_ = std::make_shared<LexiconWords>(LexiconSize());
    s.maxKeyBytes = LexiconMaxBytes();
    s.maxKeyChars = LexiconMaxChars();
    return s;
}

size_t Segment::Size() const { return WordMap.size() + (lexicon_ ? LexiconSize() : 0); }

const WordPtr* Segment::find(std::string_view text) const {
    if (const WordPtr* w = WordMap.find(text)) return w;
    if (!lexicon_ || text.size() > LexiconMaxBytes()) return nullptr;
    const size_t i = LexiconFind(text);
    return i < LexiconSize() ? &lexicon_->get(i) : nullptr;
}

Segment NewSegment2(const std::unordered_map<std::string_view, std::string_view>& phrases) {
    return Segment(phrases);
}

WordPtr Segment::Get(std::string_view text) const {
    const WordPtr* w = find(text);
    return w ? *w : nullptr;
}

std::vector<WordPtr> Segment::MatchWords(std::string_view text) const {
    std::vector<WordPtr> result;
    if (text.empty()) return result;
    const size_t first = charLength(text, 0);
    // Prefixes longer than the longest phrase cannot match: stop there.
    for (size_t end = first; end <= maxKeyBytes; end += charLength(text, end)) {
        if (WordPtr w = Get(text.substr(0, end))) result.push_back(std::move(w));
        if (end >= text.size()) break;
    }
    if (result.empty()) result.push_back(NewWord(std::string(text.substr(0, first)), 0, std::string()));
    return result;
}

std::vector<Chunk> Segment::Chunks(std::string_view text) const {
    std::vector<Chunk> chunks;
    const size_t total = text.size();
    for (const WordPtr& w1 : MatchWords(text)) {
        const size_t l1 = w1->Text.size();
        if (l1 >= total) {
            chunks.push_back(NewChunk({w1}));
            continue;
        }
        for (const WordPtr& w2 : MatchWords(text.substr(l1))) {
            const size_t a = l1 + w2->Text.size();
            if (a < total) {
                for (const WordPtr& w3 : MatchWords(text.substr(a))) chunks.push_back(NewChunk({w1, w2, w3}));
            } else {
                chunks.push_back(NewChunk({w1, w2}));
            }
        }
    }
    return chunks;
}

namespace {

// The four measures of one candidate chunk.
struct Measures {
    size_t length;
    double average;
    double variance;
    int64_t freq;
};

// Index of the candidate the four rules choose (see Segment::Filter).
size_t chooseIndex(const Measures* m, size_t count) {
    std::vector<size_t> kept(count);
    for (size_t i = 0; i < count; ++i) kept[i] = i;
    std::vector<size_t> next;

    // Keeps the candidates whose measure is best, in their order; `better`
    // is strict, equal values are kept alongside. `start` seeds the running
    // best (0 for the maximum rules, the first candidate for the minimum one).
    auto keepBest = [&](auto measure, auto start, auto better) {
        auto best = start;
        next.clear();
        for (size_t i : kept) {
            const auto v = measure(m[i]);
            if (better(v, best)) {
                best = v;
                next.assign(1, i);
            } else if (v == best) {
                next.push_back(i);
            }
        }
        // Only negative frequencies could leave nobody; keep the previous set then.
        if (!next.empty()) kept.swap(next);
    };
    const auto greater = [](auto a, auto b) { return a > b; };

    keepBest([](const Measures& c) { return c.length; }, size_t{0}, greater);
    if (kept.size() == 1) return kept[0];
    keepBest([](const Measures& c) { return c.average; }, 0.0, greater);
    if (kept.size() == 1) return kept[0];
    keepBest([](const Measures& c) { return c.variance; }, m[kept[0]].variance,
             [](double a, double b) { return a < b; });
    if (kept.size() == 1) return kept[0];
    keepBest([](const Measures& c) { return c.freq; }, int64_t{0}, greater);
    return kept[0];
}

// The measures of words of the given byte lengths and weights, computed as
// Chunk computes them (same order of operations, so ties stay ties).
Measures measure(const size_t* lens, const int64_t* freqs, size_t n) {
    size_t length = 0;
    int64_t freq = 0;
    for (size_t k = 0; k < n; ++k) {
        length += lens[k];
        freq += freqs[k];
    }
    const double mean = static_cast<double>(length) / static_cast<double>(n);
    double sum = 0;
    for (size_t k = 0; k < n; ++k) {
        const double d = static_cast<double>(lens[k]) - mean;
        sum += d * d;
    }
    return Measures{length, mean, std::sqrt(sum / static_cast<double>(n)), freq};
}

}  // namespace

size_t Segment::filterIndex(const std::vector<Chunk>& candidates) {
    if (candidates.empty()) throw std::invalid_argument("Filter: no candidate chunks");
    std::vector<Measures> m;
    m.reserve(candidates.size());
    for (const Chunk& c : candidates) {
        size_t lens[3];
        int64_t freqs[3];
        const size_t n = c.Words.size() < 3 ? c.Words.size() : 3;
        for (size_t k = 0; k < n; ++k) {
            lens[k] = c.Words[k]->Text.size();
            freqs[k] = c.Words[k]->Freq;
        }
        m.push_back(measure(lens, freqs, n));
    }
    return chooseIndex(m.data(), m.size());
}

Chunk Segment::Filter(const std::vector<Chunk>& candidates) const {
    return candidates[filterIndex(candidates)];
}

std::string Segment::firstWord(std::string_view text) const {
    if (text.empty()) return std::string();
    const std::vector<Chunk> chunks = Chunks(text);
    return chunks[filterIndex(chunks)].Words.front()->Text;
}

std::vector<WordPtr> Segment::MatchDict(std::string_view text) const { return MatchDict(text, nullptr); }

std::vector<WordPtr> Segment::MatchDict(std::string_view text, const Segment* overlay) const {
    // The same choice as Filter(Chunks(rest)) at every step, without building
    // the chunks: the words that begin at each character are looked up once
    // for the whole text, and the candidates are measured in place.
    std::vector<WordPtr> words;
    if (text.empty()) return words;
    std::vector<size_t> off;  // byte offset of every character, and the end
    for (size_t i = 0; i < text.size(); i += charLength(text, i)) off.push_back(i);
    const size_t n = off.size();
    off.push_back(text.size());

    // Words beginning at character i: match[first[i] .. first[i+1]), shortest
    // first, as (end character, word); a null word is the unmatched character.
    struct Match {
        size_t end;
        const WordPtr* word;
    };
    std::vector<Match> match;
    std::vector<size_t> first(n + 1);
    const size_t longest = std::max(maxKeyChars, overlay ? overlay->maxKeyChars : 0);
    for (size_t i = 0; i < n; ++i) {
        first[i] = match.size();
        for (size_t j = i + 1; j <= n && j - i <= longest; ++j) {
            const std::string_view key = text.substr(off[i], off[j] - off[i]);
            const WordPtr* w = nullptr;
            if (overlay) {
                w = overlay->find(key);
            }
            if (!w && j - i <= maxKeyChars) {
                w = find(key);
            }
            if (w) match.push_back(Match{j, w});
        }
        if (match.size() == first[i]) match.push_back(Match{i + 1, nullptr});
    }
    first[n] = match.size();

    std::vector<Measures> cands;
    std::vector<size_t> candFirst;  // the first word's match index, per candidate
    const auto bytes = [&](size_t from, size_t to) { return off[to] - off[from]; };
    const auto freqOf = [](const Match& m) { return m.word ? (*m.word)->Freq : int64_t{0}; };
    size_t i = 0;
    while (i < n) {
        cands.clear();
        candFirst.clear();
        for (size_t a = first[i]; a < first[i + 1]; ++a) {
            const Match& m1 = match[a];
            if (m1.end >= n) {
                const size_t l[1] = {bytes(i, m1.end)};
                const int64_t f[1] = {freqOf(m1)};
                cands.push_back(measure(l, f, 1));
                candFirst.push_back(a);
                continue;
            }
            for (size_t b = first[m1.end]; b < first[m1.end + 1]; ++b) {
                const Match& m2 = match[b];
                if (m2.end < n) {
                    for (size_t c = first[m2.end]; c < first[m2.end + 1]; ++c) {
                        const Match& m3 = match[c];
                        const size_t l[3] = {bytes(i, m1.end), bytes(m1.end, m2.end), bytes(m2.end, m3.end)};
                        const int64_t f[3] = {freqOf(m1), freqOf(m2), freqOf(m3)};
                        cands.push_back(measure(l, f, 3));
                        candFirst.push_back(a);
                    }
                } else {
                    const size_t l[2] = {bytes(i, m1.end), bytes(m1.end, m2.end)};
                    const int64_t f[2] = {freqOf(m1), freqOf(m2)};
                    cands.push_back(measure(l, f, 2));
                    candFirst.push_back(a);
                }
            }
        }
        const Match& chosen = match[candFirst[chooseIndex(cands.data(), cands.size())]];
        if (chosen.word) {
            words.push_back(*chosen.word);
        } else {
            words.push_back(NewWord(std::string(text.substr(off[i], off[i + 1] - off[i])), 0, std::string()));
        }
        i = chosen.end;
    }
    return words;
}

std::vector<std::string> Segment::Cut(std::string_view text) const {
    std::vector<std::string> texts;
    for (const WordPtr& w : MatchDict(text)) texts.push_back(w->Text);
    return texts;
}

}  // namespace rariro
