#include "helper/pinyin/mmseg.h"

#include <cmath>
#include <stdexcept>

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

Segment::Segment(const std::unordered_map<std::string_view, std::string_view>& phrases) {
    WordMap.reserve(phrases.size());
    for (const auto& [key, value] : phrases) {
        if (key.empty()) continue;
        WordPtr w = NewWord(std::string(key), 0, std::string(value));
        const std::string_view text(w->Text);  // the word owns the key's bytes
        WordMap.emplace(text, std::move(w));
        if (text.size() > maxKeyBytes) maxKeyBytes = text.size();
    }
}

Segment NewSegment2(const std::unordered_map<std::string_view, std::string_view>& phrases) {
    return Segment(phrases);
}

WordPtr Segment::Get(std::string_view text) const {
    const auto it = WordMap.find(text);
    return it == WordMap.end() ? nullptr : it->second;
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

size_t Segment::filterIndex(const std::vector<Chunk>& candidates) {
    if (candidates.empty()) throw std::invalid_argument("Filter: no candidate chunks");
    std::vector<size_t> kept(candidates.size());
    for (size_t i = 0; i < kept.size(); ++i) kept[i] = i;

    // Keeps the candidates whose measure is best, in their order; `better`
    // is strict, equal values are kept alongside. `start` seeds the running
    // best (0 for the maximum rules, the first candidate for the minimum one).
    auto keepBest = [&](auto measure, auto start, auto better) {
        auto best = start;
        std::vector<size_t> next;
        for (size_t i : kept) {
            const auto v = measure(candidates[i]);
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

    keepBest([](const Chunk& c) { return c.Length(); }, size_t{0}, greater);
    if (kept.size() == 1) return kept[0];
    keepBest([](const Chunk& c) { return c.AverageLength(); }, 0.0, greater);
    if (kept.size() == 1) return kept[0];
    keepBest([](const Chunk& c) { return c.Variance(); }, candidates[kept[0]].Variance(),
             [](double a, double b) { return a < b; });
    if (kept.size() == 1) return kept[0];
    keepBest([](const Chunk& c) { return c.Freq(); }, int64_t{0}, greater);
    return kept[0];
}

Chunk Segment::Filter(const std::vector<Chunk>& candidates) const {
    return candidates[filterIndex(candidates)];
}

std::string Segment::firstWord(std::string_view text) const {
    if (text.empty()) return std::string();
    const std::vector<Chunk> chunks = Chunks(text);
    return chunks[filterIndex(chunks)].Words.front()->Text;
}

std::vector<WordPtr> Segment::MatchDict(std::string_view text) const {
    std::vector<WordPtr> words;
    size_t pos = 0;
    while (pos < text.size()) {
        const std::vector<Chunk> chunks = Chunks(text.substr(pos));
        const WordPtr& w = chunks[filterIndex(chunks)].Words.front();
        pos += w->Text.size();
        words.push_back(w);
    }
    return words;
}

std::vector<std::string> Segment::Cut(std::string_view text) const {
    std::vector<std::string> texts;
    for (const WordPtr& w : MatchDict(text)) texts.push_back(w->Text);
    return texts;
}

}  // namespace rariro
