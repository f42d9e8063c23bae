// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/pinyin.h"

#include "helper/pinyin/collocations.h"
#include "helper/pinyin/contextRules.h"
#include "helper/pinyin/lexicon.h"
#include "helper/pinyin/names.h"
#include "helper/pinyin/pinyin_dict.h"
#include "helper/pinyin/polyphoneModel.h"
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

bool endsSentence(char32_t c) {
    static const std::u32string_view ends = U"。！？；!?;\n\r…";
    return ends.find(c) != std::u32string_view::npos;
}

// How sure the model must be to change a character's default reading. It was
// trained on encyclopaedia sentences, where 为 is mostly wéi and 长 zhǎng, so
// on a child's everyday text a merely likely reading is often wrong; chosen
// on the benchmark's development split together with our own development set.
constexpr float kSure = 0.99f;

// Lets the context model choose the reading of a polyphonic character that
// stands as a word of its own with no rule about it (他只吃了 zhǐ, 一只 zhī
// is a rule's). Lexicon words, rules and the teacher's words are never
// overruled: on the benchmark the model beats the lexicon inside words, but on
// everyday text it loses (为了 wéi, 自行车 xíng), and the lexicon keeps the
// dictionary's light tones (认识 rèn shi) where the model's data writes shí.
// The model reads the whole sentence the character stands in (a long one only
// around the character).
void applyContextModel(std::vector<PinyinSlot>& slots) {
    const PolyphoneModel* model = nullptr;
    // A sentence up to kLongest characters is read whole; in a longer one,
    // positions within kGroup of each other are read together with kMargin
    // characters of context on either side.
    constexpr size_t kLongest = 160, kGroup = 96, kMargin = 20;
    size_t from = 0;
    std::vector<char32_t> text;
    std::vector<size_t> at;
    std::vector<std::vector<std::string>> candidates;
    auto decide = [&](size_t begin, size_t end, const std::vector<size_t>& which) {
        text.clear();
        for (size_t k = begin; k < end; ++k) text.push_back(slots[k].ch);
        at.clear();
        candidates.clear();
        for (size_t i : which) {
            at.push_back(i - begin);
            candidates.push_back(SinglePinyin(slots[i].ch));
        }
        const std::vector<PolyphoneModel::Choice> best = model->Choose(text, at, candidates);
        for (size_t k = 0; k < which.size(); ++k) {
            PinyinSlot& s = slots[which[k]];
            const PolyphoneModel::Choice& c = best[k];
            if (c.reading.empty() || c.reading == s.syllable) continue;
            if (c.probability < kSure) continue;
            s.syllable = c.reading;
            s.source = PinyinSource::Model;
        }
    };
    std::vector<size_t> open;
    for (size_t i = 0; i <= slots.size(); ++i) {
        if (i < slots.size() && !endsSentence(slots[i].ch)) {
            const PinyinSlot& s = slots[i];
            if (s.source == PinyinSource::Default && !s.locked &&
                CharReadings(s.ch).find(',') != std::string_view::npos) {
                if (!model) model = PolyphoneModel::Shared();
                if (!model) return;
                if (model->Knows(s.ch)) open.push_back(i);
            }
            continue;
        }
        const size_t end = i < slots.size() ? i + 1 : i;  // the sentence's end mark belongs to it
        if (!open.empty()) {
            if (end - from <= kLongest) {
                decide(from, end, open);
            } else {
                // A long stretch without a sentence end: positions close together
                // share one window with some context on either side.
                for (size_t g = 0; g < open.size();) {
                    size_t h = g;
                    while (h + 1 < open.size() && open[h + 1] - open[g] < kGroup) ++h;
                    const std::vector<size_t> group(open.begin() + g, open.begin() + h + 1);
                    decide(open[g] > from + kMargin ? open[g] - kMargin : from, std::min(end, open[h] + kMargin + 1),
                           group);
                    g = h + 1;
                }
            }
            open.clear();
        }
        from = end;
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

std::vector<PinyinSlot> PinyinDetail(std::string_view text, const PinyinOptions& options) {
    std::vector<PinyinSlot> slots;
    std::vector<PinyinWordRange> ranges;
    std::vector<std::string> syllables;
    // One slot per character: room for all of them at once, not a long
    // chain of copies for a page of text.
    size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    slots.reserve(characters);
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
            if (locked)
                s.source = PinyinSource::Teacher;
            else if (chars.size() >= 2)
                s.source = PinyinSource::Word;
            slots.push_back(std::move(s));
        }
        ranges.push_back(r);
    }
    ApplyNames(slots, ranges);
    ApplyCollocations(slots, ranges);
    ApplyContextRules(slots, ranges);
    if (options.contextModel) applyContextModel(slots);
    joinErhua(slots, ranges, options.style == PinyinStyle::Textbook);
    if (options.style == PinyinStyle::Textbook) applyTextbookSandhi(slots, ranges);
    return slots;
}

std::vector<std::string> Pinyin(std::string_view text, const PinyinOptions& options) {
    std::vector<PinyinSlot> slots = PinyinDetail(text, options);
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
