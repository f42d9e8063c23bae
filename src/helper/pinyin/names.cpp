// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/names.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "helper/utf8.h"

namespace rariro {
namespace {

struct Surname {
    const char* text;
    const char* reading;  // syllables separated by spaces
    // Also a word of everyday grammar before a noun (应同学们的要求, 都, 过):
    // read as a name only after 姓, 叫 or 名叫.
    bool alsoFunctionWord;
    const char* source;
};

#define CEDICT_AND_XIANDAI "CC-CEDICT 'surname'; 现代汉语词典 (第7版) 姓"

// The family names of 百家姓 whose reading differs from their character's
// default reading (or is one of two common readings), with the reading that
// CC-CEDICT's surname entry and 现代汉语词典's 姓 entry agree on. Names whose
// two sources disagree or give two readings (乐 Lè/Yuè, 覃 Qín/Tán, 那 Nā/Nuó)
// are left out.
const Surname kSurnames[] = {
    {"尉迟", "yù chí", false, CEDICT_AND_XIANDAI},
    {"万俟", "mò qí", false, CEDICT_AND_XIANDAI},
    {"长孙", "zhǎng sūn", false, CEDICT_AND_XIANDAI},
    {"令狐", "líng hú", false, CEDICT_AND_XIANDAI},
    {"澹台", "tán tái", false, "现代汉语词典 (第7版) 澹台 Tántái, 复姓"},
    {"任", "rén", false, CEDICT_AND_XIANDAI},
    {"解", "xiè", false, CEDICT_AND_XIANDAI},
    {"查", "zhā", false, CEDICT_AND_XIANDAI},
    {"区", "ōu", false, CEDICT_AND_XIANDAI},
    {"朴", "piáo", false, CEDICT_AND_XIANDAI " (the Korean Park)"},
    {"缪", "miào", false, CEDICT_AND_XIANDAI},
    {"盖", "gě", false, CEDICT_AND_XIANDAI},
    {"华", "huà", false, CEDICT_AND_XIANDAI},
    {"纪", "jǐ", false, CEDICT_AND_XIANDAI},
    {"翟", "zhái", false, CEDICT_AND_XIANDAI " (dí is the pheasant)"},
    {"单", "shàn", false, CEDICT_AND_XIANDAI},
    {"曾", "zēng", false, CEDICT_AND_XIANDAI},
    {"仇", "qiú", false, CEDICT_AND_XIANDAI},
    {"召", "shào", false, CEDICT_AND_XIANDAI},
    {"曲", "qū", false, CEDICT_AND_XIANDAI},
    {"牟", "móu", false, CEDICT_AND_XIANDAI},
    {"繁", "pó", false, CEDICT_AND_XIANDAI},
    {"薄", "bó", false, CEDICT_AND_XIANDAI},
    {"祭", "zhài", false, CEDICT_AND_XIANDAI},
    {"都", "dū", true, CEDICT_AND_XIANDAI},
    {"过", "guō", true, CEDICT_AND_XIANDAI},
    {"应", "yīng", true, CEDICT_AND_XIANDAI},
};

// Family names common enough that a list with one of them is a list of
// names (the commonest names of the mainland, none of them polyphonic in a
// way that matters here).
constexpr std::u32string_view kCommonSurnames =
    U"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭萧田董袁潘蒋蔡余杜叶程苏魏吕丁沈姜范江"
    U"傅钟卢汪戴崔陆廖姚方金邱夏谭邹熊孟秦阎薛侯雷白龙段郝孔邵史毛常顾赖武康贺严尹钱施牛洪龚";

// Titles a name stands before (任老师, 解小东同学); with 们 after they are no
// name's (应同学们的要求).
const char* const kTitles[] = {"老师", "同学", "阿姨", "叔叔", "爷爷", "奶奶", "先生", "女士", "医生",
                               "大夫", "师傅", "伯伯", "校长", "主任", "教授", "姐姐", "哥哥", "大爷", "大妈"};

// Words after which a name may stand before its title: the start of a
// clause is the common case (任老师来了); these open a noun in the middle of
// one (我们的任老师, 我和查同学, 请解叔叔). A verb before it makes it the
// verb (去查老师的名字).
// After 叫 a pronoun may come between (我们都叫她华阿姨); elsewhere it would
// be the subject of 任 'serve as' (他任老师多年).
const char* const kBeforeTitled[] = {"的", "和", "跟", "与", "同", "给", "对", "向", "找", "问", "是",
                                     "被", "把", "位", "请", "及", "谢谢", "感谢", "叫她", "叫他", "叫我", "叫你"};

// After 叫, what cannot open a given name: 叫查一下 asks someone to look.
constexpr std::u32string_view kNotGivenName = U"一了着过到上下来去出起开完好得的地们不也都就吧吗呢啊";

struct Decoded {
    std::vector<char32_t> chars;
    std::vector<std::string> syllables;
    const Surname* row;
};

const std::vector<Decoded>& table() {
    static const std::vector<Decoded> t = [] {
        std::vector<Decoded> out;
        for (const Surname& s : kSurnames) {
            Decoded d{DecodeUtf8(s.text), {}, &s};
            std::string cur;
            for (const char* p = s.reading;; ++p) {
                if (*p == ' ' || *p == 0) {
                    d.syllables.push_back(cur);
                    cur.clear();
                    if (*p == 0) break;
                } else {
                    cur += *p;
                }
            }
            out.push_back(std::move(d));
        }
        return out;
    }();
    return t;
}

bool matchesAt(const std::vector<PinyinSlot>& s, size_t at, std::u32string_view w) {
    if (at + w.size() > s.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
        if (s[at + k].ch != w[k]) return false;
    return true;
}

bool endsWith(const std::vector<PinyinSlot>& s, size_t at, std::u32string_view w) {
    return w.size() <= at && matchesAt(s, at - w.size(), w);
}

bool han(const std::vector<PinyinSlot>& s, size_t i) { return i < s.size() && IsHanChar(s[i].ch); }


std::u32string u32(const char* utf8) {
    const std::vector<char32_t> v = DecodeUtf8(utf8);
    return std::u32string(v.begin(), v.end());
}

template <size_t N>
std::vector<std::u32string> decoded(const char* const (&words)[N]) {
    std::vector<std::u32string> out;
    for (const char* w : words) out.push_back(u32(w));
    return out;
}

const std::vector<std::u32string>& titles() {
    static const std::vector<std::u32string> t = decoded(kTitles);
    return t;
}

const std::vector<std::u32string>& beforeTitled() {
    static const std::vector<std::u32string> t = decoded(kBeforeTitled);
    return t;
}

// The table's rows by their first character, in table order.
const std::unordered_map<char32_t, std::vector<const Decoded*>>& byFirst() {
    static const std::unordered_map<char32_t, std::vector<const Decoded*>> m = [] {
        std::unordered_map<char32_t, std::vector<const Decoded*>> out;
        for (const Decoded& d : table()) out[d.chars.front()].push_back(&d);
        return out;
    }();
    return m;
}

bool surnameAt(const std::vector<PinyinSlot>& s, size_t i) {
    if (!han(s, i)) return false;
    if (kCommonSurnames.find(s[i].ch) != std::u32string_view::npos) return true;
    const auto it = byFirst().find(s[i].ch);
    if (it == byFirst().end()) return false;
    for (const Decoded* d : it->second)
        if (matchesAt(s, i, std::u32string_view(d->chars.data(), d->chars.size()))) return true;
    return false;
}

// 他叫任小雨, 名叫查东东, 我姓任.
bool afterNameWord(const std::vector<PinyinSlot>& s, size_t i, size_t end) {
    if (endsWith(s, i, U"姓")) return true;
    if (!endsWith(s, i, U"叫")) return false;
    return han(s, end) && kNotGivenName.find(s[end].ch) == std::u32string_view::npos;
}

bool startsTitle(const std::vector<PinyinSlot>& s, size_t at) {
    for (const std::u32string& t : titles())
        if (matchesAt(s, at, t)) return true;
    return false;
}

// 任老师, 我们的解叔叔, 任小雨同学: the title right after the family name or
// after a given name of one or two characters.
bool beforeTitle(const std::vector<PinyinSlot>& s, size_t i, size_t end) {
    bool opens = i == 0 || !han(s, i - 1);
    for (const std::u32string& w : beforeTitled()) opens = opens || endsWith(s, i, w);
    if (!opens) return false;
    for (size_t at = end; at <= end + 2 && at < s.size(); ++at) {
        for (const std::u32string& title : titles())
            if (matchesAt(s, at, title) && !matchesAt(s, at + title.size(), U"们")) return true;
        if (!han(s, at)) return false;
    }
    return false;
}

// The clause around i (between characters that are neither Chinese nor 、),
// at most kListReach characters either side: a list of pupils is short, and
// a long text without punctuation must not be walked again for every name.
constexpr size_t kListReach = 40;
void clauseAround(const std::vector<PinyinSlot>& s, size_t i, size_t& from, size_t& to) {
    auto inClause = [&](size_t k) { return han(s, k) || s[k].ch == U'、'; };
    from = i;
    while (from > 0 && i - from < kListReach && inClause(from - 1)) --from;
    to = i;
    while (to < s.size() && to - i < kListReach && inClause(to)) ++to;
}

// 王明、任小雨和查东东: items after 、 (and after the 和/与/跟/及 that closes
// the list), and the item before the first 、 of two or three characters.
// A list of names when two items open with a family name and one of them is
// a common one, or when three items open with one of the table's (查字典、
// 解方程 is a list of tasks).
bool inNameList(const std::vector<PinyinSlot>& s, size_t i) {
    size_t from = 0, to = 0;
    clauseAround(s, i, from, to);
    std::vector<size_t> starts;
    bool sawComma = false;
    for (size_t k = from; k < to; ++k) {
        if (s[k].ch != U'、') continue;
        if (!sawComma) {
            for (size_t len : {3, 2})
                if (k >= from + len && surnameAt(s, k - len)) {
                    starts.push_back(k - len);
                    break;
                }
        }
        sawComma = true;
        starts.push_back(k + 1);
    }
    if (!sawComma) return false;
    // The item after the last 、 may close with 和 and one more name.
    for (size_t k = starts.back(); k < to && k <= starts.back() + 3; ++k) {
        const char32_t c = s[k].ch;
        if (c == U'和' || c == U'与' || c == U'跟' || c == U'及') {
            starts.push_back(k + 1);
            break;
        }
    }
    int named = 0, common = 0;
    bool listed = false;
    for (size_t k : starts) {
        if (!surnameAt(s, k)) continue;
        ++named;
        common += kCommonSurnames.find(s[k].ch) != std::u32string_view::npos;
        listed = listed || k == i;
    }
    return listed && ((named >= 2 && common >= 1) || named >= 3);
}

}  // namespace

size_t SurnameCount() { return std::size(kSurnames); }

void ApplyNames(std::vector<PinyinSlot>& slots, const std::vector<PinyinWordRange>& words) {
    bool hasList = false;
    for (const PinyinSlot& s : slots) hasList = hasList || s.ch == U'、';
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto rows = byFirst().find(slots[i].ch);
        if (rows == byFirst().end()) continue;
        for (const Decoded* row : rows->second) {
            const Decoded& d = *row;
            const size_t end = i + d.chars.size();
            if (!matchesAt(slots, i, std::u32string_view(d.chars.data(), d.chars.size()))) continue;
            bool free = true;
            for (size_t k = i; k < end; ++k) free = free && !slots[k].locked;
            // The name begins a word of its own: 主任, 小区 and 检查 end in one,
            // 任务, 区别 and 解决 are words that begin with one. A doubled given
            // name may have joined it (查明明 cut as 查明|明).
            const PinyinWordRange& w = words[slots[i].word];
            const bool doubledGiven = han(slots, end + 1) && slots[end].ch == slots[end + 1].ch;
            const bool ownWord = w.from == i && (w.to <= end || doubledGiven);
            // 华华, 曾曾: a doubled pet name, not a family name.
            const bool petName = d.chars.size() == 1 && han(slots, end) && slots[end].ch == d.chars[0];
            if (!free || petName) continue;
            // In a list a whole item may be a word as well (解明、查文): the
            // list has shown it holds names; so may a name that ends the
            // clause after 叫 (名叫解明。).
            const bool wholeItem = w.from == i && w.to - w.from <= 3 &&
                                   (!han(slots, w.to) || std::u32string_view(U"和与跟及").find(slots[w.to].ch) !=
                                                             std::u32string_view::npos);
            const bool named =
                ((ownWord || (wholeItem && !han(slots, w.to))) && afterNameWord(slots, i, end)) ||
                (ownWord && (afterNameWord(slots, i, end) ||
                             (!d.row->alsoFunctionWord && beforeTitle(slots, i, end)))) ||
                ((ownWord || wholeItem) && !d.row->alsoFunctionWord && hasList && inNameList(slots, i));
            if (!named) continue;
            for (size_t k = 0; k < d.chars.size(); ++k) {
                slots[i + k].syllable = d.syllables[k];
                slots[i + k].source = PinyinSource::Name;
                slots[i + k].locked = true;
            }
            // The given name, up to two characters, keeps the reading it has
            // now (区家乐 lè: given names read their characters' common
            // readings, which the context model would otherwise reread).
            size_t given = end;
            while (given < end + 2 && han(slots, given) && !slots[given].locked &&
                   std::u32string_view(U"和与跟及").find(slots[given].ch) == std::u32string_view::npos &&
                   kNotGivenName.find(slots[given].ch) == std::u32string_view::npos && !startsTitle(slots, given)) {
                slots[given].source = PinyinSource::Name;
                slots[given].locked = true;
                ++given;
            }
            i = given - 1;
            break;
        }
    }
}

}  // namespace rariro
