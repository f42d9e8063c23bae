#include "helper/pinyin/pinyin.h"

#include "helper/pinyin/contextRules.h"
#include "helper/pinyin/lexicon.h"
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
    const std::string_view readings = CharReadings(cp);
    return readings.substr(0, readings.find(','));
}

thread_local PinyinOptions t_options;

bool isNumeral(char32_t c) {
    static const std::u32string_view numerals = U"一二三四五六七八九十两百千万零〇";
    return numerals.find(c) != std::u32string_view::npos;
}

// The tone that decides the change of 一 or 不 before a syllable: its own, or
// for a light syllable the tone of the character's default reading (一个 yí ge).
int toneForSandhi(const PinyinSlot& next) {
    const int t = SyllableTone(next.syllable);
    return t != 0 ? t : SyllableTone(defaultReading(next.ch));
}

// The textbook tone changes of 一 and 不 (see pinyin.h).
void applyTextbookSandhi(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words) {
    for (size_t i = 0; i < slots.size(); ++i) {
        PinyinSlot& s = slots[i];
        if (s.locked || (s.ch != U'一' && s.ch != U'不')) continue;
        if (s.syllable != (s.ch == U'一' ? "yī" : "bù")) continue;  // light ones stay light
        const bool hasNext = i + 1 < slots.size() && IsHanChar(slots[i + 1].ch) && !slots[i + 1].syllable.empty();
        if (!hasNext) continue;
        const PinyinSlot& next = slots[i + 1];
        if (s.ch == U'不') {
            if (toneForSandhi(next) == 4) s.syllable = "bú";
            continue;
        }
        // 一 counts or orders: 第一, 十一, 一二三, 一月, 一号, 一年级; and it ends a word: 统一.
        const PinyinWordRange& w = words[s.word];
        const bool endsWord = w.to == i + 1 && w.to - w.from >= 2;
        const bool afterNumber = i > 0 && (slots[i - 1].ch == U'第' || isNumeral(slots[i - 1].ch));
        const char32_t n1 = next.ch;
        const char32_t n2 = i + 2 < slots.size() ? slots[i + 2].ch : 0;
        const bool ordinalNext = n1 == U'月' || n1 == U'号' || n1 == U'楼' || (n1 == U'年' && n2 == U'级') ||
                                 (isNumeral(n1) && n1 != U'百' && n1 != U'千' && n1 != U'万');
        if (endsWord || afterNumber || ordinalNext) continue;
        s.syllable = toneForSandhi(next) == 4 ? "yí" : "yì";
    }
}

// Joins the r of an erhua 儿 to the syllable before it; 儿 keeps no syllable.
// `freeSuffix`: also a 儿 that stands as a word of its own after a word.
void joinErhua(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words, bool freeSuffix) {
    for (size_t i = 0; i < slots.size(); ++i) {
        PinyinSlot& s = slots[i];
        if (s.ch != U'儿' || (s.locked && s.syllable != "r")) continue;
        const bool afterSyllable = i > 0 && IsHanChar(slots[i - 1].ch) && !slots[i - 1].syllable.empty();
        const PinyinWordRange& w = words[s.word];
        const bool alone = w.to - w.from == 1 && s.syllable == "ér";
        if (s.syllable == "r" || (freeSuffix && alone && afterSyllable && slots[i - 1].ch != U'儿')) {
            if (afterSyllable) {
                slots[i - 1].syllable += "r";
                s.syllable.clear();
            } else {
                s.syllable = "ér";
            }
        }
    }
}

}  // namespace

PinyinStyle PinyinStyleFromName(std::string_view name, bool* ok) {
    if (ok) *ok = true;
    if (name == "本音" || name == "dictionary") return PinyinStyle::Dictionary;
    if (name == "课文" || name == "textbook") return PinyinStyle::Textbook;
    if (ok) *ok = false;
    return PinyinStyle::Dictionary;
}

const char* PinyinStyleName(PinyinStyle style) { return style == PinyinStyle::Textbook ? "课文" : "本音"; }

PinyinOptionsScope::PinyinOptionsScope(PinyinOptions options) : saved_(std::move(t_options)) {
    t_options = std::move(options);
}

PinyinOptionsScope::~PinyinOptionsScope() { t_options = std::move(saved_); }

const PinyinOptions& CurrentPinyinOptions() { return t_options; }

const Segment& SharedSegment() {
    static const Segment segment = Segment::Lexicon();
    return segment;
}

void InitPinyin() {
    CharReadings(U'一');
    SharedSegment();
}

std::vector<std::string> Pinyin(std::string_view text) { return Pinyin(text, t_options); }

std::vector<std::string> Pinyin(std::string_view text, const PinyinOptions& options) {
    std::vector<PinyinSlot> slots;
    std::vector<PinyinWordRange> ranges;
    std::vector<std::string> syllables;
    for (const WordPtr& w : SharedSegment().MatchDict(text, options.words.get())) {
        const std::vector<char32_t> chars = DecodeUtf8Lenient(w->Text);
        const bool locked = options.words && options.words->Get(w->Text) == w;
        syllables.clear();
        if (!w->PY.empty()) splitInto(w->PY, ' ', syllables);
        PinyinWordRange r{slots.size(), slots.size() + chars.size()};
        for (size_t k = 0; k < chars.size(); ++k) {
            PinyinSlot s;
            s.ch = chars[k];
            // A word whose syllables do not fit its characters reads them by default.
            s.syllable = syllables.size() == chars.size() ? syllables[k] : std::string(defaultReading(chars[k]));
            s.word = ranges.size();
            s.locked = locked;
            slots.push_back(std::move(s));
        }
        ranges.push_back(r);
    }
    ApplyContextRules(slots, ranges);
    joinErhua(slots, ranges, options.style == PinyinStyle::Textbook);
    if (options.style == PinyinStyle::Textbook) applyTextbookSandhi(slots, ranges);
    std::vector<std::string> out;
    out.reserve(slots.size());
    for (PinyinSlot& s : slots) out.push_back(std::move(s.syllable));
    return out;
}

std::vector<std::string> SinglePinyin(char32_t codePoint) {
    std::vector<std::string> readings;
    const std::string_view known = CharReadings(codePoint);
    if (known.empty()) {
        readings.emplace_back();
        return readings;
    }
    splitInto(known, ',', readings);
    return readings;
}

int SyllableTone(std::string_view syllable) {
    static const std::u32string_view marks[4] = {U"āēīōūǖ\u0304", U"áéíóúǘḿń\u0301", U"ǎěǐǒǔǚň\u030C",
                                                 U"àèìòùǜǹ\u0300"};
    for (char32_t c : DecodeUtf8Lenient(std::string(syllable)))
        for (int t = 0; t < 4; ++t)
            if (marks[t].find(c) != std::u32string_view::npos) return t + 1;
    return 0;
}

}  // namespace rariro
