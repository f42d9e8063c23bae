// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pinyin/characterList.h"

#include "helper/pinyin/pinyin.h"
#include "helper/utf8.h"

namespace rariro {
namespace {

// The syllable's letters without its tone mark (ü keeps its dots).
std::u32string lettersOf(std::string_view syllable) {
    static const std::u32string_view toned = U"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜńňǹḿ";
    static const std::u32string_view plain = U"aaaaeeeeiiiioooouuuuüüüünnnm";
    std::u32string out;
    for (char32_t c : DecodeUtf8Lenient(std::string(syllable))) {
        if (c == 0x0304 || c == 0x0301 || c == 0x030C || c == 0x0300) continue;  // combining tone marks
        const size_t at = toned.find(c);
        out.push_back(at == std::u32string_view::npos ? c : plain[at]);
    }
    return out;
}

// A light syllable the character has from the word it stands in, back in the
// character's own tone: only for a character whose default reading has a tone
// (们 men, 子 zi and 了 le are light on their own and stay so).
void giveFullTone(char32_t ch, std::string& s) {
    if (s.empty() || SyllableTone(s) != 0) return;
    const std::vector<std::string> readings = SinglePinyin(ch);
    if (SyllableTone(readings.front()) == 0) return;
    const std::u32string letters = lettersOf(s);
    for (const std::string& r : readings) {
        if (SyllableTone(r) != 0 && lettersOf(r) == letters) {
            s = r;
            return;
        }
    }
}

}  // namespace

std::vector<std::string> CharacterListPinyin(std::string_view text) {
    std::vector<std::string> out = Pinyin(text);
    const std::vector<char32_t> chars = DecodeUtf8Lenient(std::string(text));
    if (out.size() != chars.size()) return out;
    for (size_t k = 0; k < chars.size(); ++k) {
        std::string& s = out[k];
        if (chars[k] == U'一' || chars[k] == U'不') {
            s = SinglePinyin(chars[k]).front();
            continue;
        }
        // An erhua r joined to the syllable before goes back to its 儿.
        if (chars[k] == U'儿' && s.empty() && k > 0 && out[k - 1].size() > 1 && out[k - 1].back() == 'r') {
            out[k - 1].pop_back();
            giveFullTone(chars[k - 1], out[k - 1]);
            s = "ér";
            continue;
        }
        giveFullTone(chars[k], s);
    }
    return out;
}

}  // namespace rariro
