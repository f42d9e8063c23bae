#include "helper/pinyin/pinyin.h"

#include "helper/pinyin/phrases_dict.h"
#include "helper/pinyin/pinyin_dict.h"
#include "helper/utf8.h"

namespace rariro {
namespace {

// Splits at every occurrence of sep, keeping empty pieces ("a  b" gives an
// empty middle piece, "a " an empty last one), appending them to out.
void splitInto(std::string_view s, char sep, std::vector<std::string>& out) {
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return;
        }
        out.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// The first reading of a character, or empty when it has none.
std::string_view defaultReading(char32_t cp) {
    const CharReadingMap& dict = PinyinDict();
    const auto it = dict.find(cp);
    if (it == dict.end()) return {};
    return it->second.substr(0, it->second.find(','));
}

}  // namespace

const Segment& SharedSegment() {
    static const Segment segment = NewSegment2(PhrasesDict());
    return segment;
}

void InitPinyin() {
    PinyinDict();
    SharedSegment();
}

std::vector<std::string> Pinyin(std::string_view text) {
    std::vector<std::string> syllables;
    for (const WordPtr& w : SharedSegment().MatchDict(text)) {
        if (!w->PY.empty()) {
            splitInto(w->PY, ' ', syllables);
            continue;
        }
        for (char32_t cp : DecodeUtf8Lenient(w->Text)) syllables.emplace_back(defaultReading(cp));
    }
    return syllables;
}

std::vector<std::string> SinglePinyin(char32_t codePoint) {
    std::vector<std::string> readings;
    const CharReadingMap& dict = PinyinDict();
    const auto it = dict.find(codePoint);
    if (it == dict.end()) {
        readings.emplace_back();
        return readings;
    }
    splitInto(it->second, ',', readings);
    return readings;
}

}  // namespace rariro
