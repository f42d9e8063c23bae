#include "helper/pinyin/lexicon.h"

#include <cmath>
#include <string_view>

namespace rariro {

// Written by the build (tools/buildPinyinLexicon.cpp): lines "word\tcount[\tsyllables]\n".
extern const char* const kLexiconChunks[];
extern const size_t kLexiconChunkCount;
extern const size_t kLexiconEntryCount;

int64_t FreqWeight(int64_t count) {
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::llround(1000.0 * std::log1p(static_cast<double>(count))));
}

std::vector<Word> LoadLexicon() {
    std::vector<Word> words;
    words.reserve(kLexiconEntryCount);
    for (size_t c = 0; c < kLexiconChunkCount; ++c) {
        const std::string_view chunk(kLexiconChunks[c]);
        size_t pos = 0;
        while (pos < chunk.size()) {
            size_t end = chunk.find('\n', pos);
            if (end == std::string_view::npos) end = chunk.size();
            const std::string_view line = chunk.substr(pos, end - pos);
            pos = end + 1;
            const size_t tab1 = line.find('\t');
            if (tab1 == std::string_view::npos || tab1 == 0) continue;
            size_t tab2 = line.find('\t', tab1 + 1);
            const std::string_view countText =
                line.substr(tab1 + 1, (tab2 == std::string_view::npos ? line.size() : tab2) - tab1 - 1);
            int64_t count = 0;
            for (char d : countText) count = count * 10 + (d >= '0' && d <= '9' ? d - '0' : 0);
            Word w;
            w.Text.assign(line.substr(0, tab1));
            w.Freq = FreqWeight(count);
            if (tab2 != std::string_view::npos) w.PY.assign(line.substr(tab2 + 1));
            words.push_back(std::move(w));
        }
    }
    return words;
}

size_t LexiconSize() { return kLexiconEntryCount; }

}  // namespace rariro
