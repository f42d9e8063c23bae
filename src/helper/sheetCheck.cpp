// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/sheetCheck.h"

#include <QChar>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "helper/accentMarks.h"
#include "helper/db.h"
#include "helper/fontCoverage.h"
#include "helper/textCut.h"
#include "helper/utf8.h"
#include "helper/utils.h"

namespace rariro {

namespace {

// The templates' title limits (their frames' titleMax): the English sheets
// take 48 characters, the passage sheets have no title, all others 28.
int titleLimit(SheetKind kind) {
    switch (kind) {
        case SheetKind::Article: return 0;
        case SheetKind::English: return 48;
        default: return 28;
    }
}

// The width a template centres its title on (the frames' W).
double titleWidthLimit(const SheetRequest& req) {
    switch (req.kind) {
        case SheetKind::Hanzi: return req.templateIndex == 2 ? 520 : 504;
        case SheetKind::Terms: return 510;
        case SheetKind::Phonetic: return req.templateIndex == 0 ? 522 : 504;
        default: return 504;
    }
}

// Titles are set in "kaiti" (the page furniture).
constexpr const char* titleFont = "kaiti";

// The English sheets write what their handwriting font lacks in this font.
constexpr const char* englishFallbackFont = "kaiti";

// Whether text set in `family` shows `c`: in its own glyph or the fallback
// face's, as the sheets draw it.
bool covers(const std::string& family, char32_t c) {
    try {
        return CanDraw(family, c);
    } catch (const std::exception&) {
        return true;  // the write itself reports a font it cannot load
    }
}

bool isPunctuation(char32_t c) {
    return c < 0x10000 && QChar(static_cast<char16_t>(c)).isPunct();
}

// Parts of the text that are syntax or layout, not characters to show.
bool ignorable(char32_t c) { return isUnicodeSpace(c) || isInvisibleChar(c); }

class Unshown {
public:
    void add(char32_t c) {
        if (seen_.insert(c).second) list_.push_back(c);
    }
    std::vector<char32_t> take() { return std::move(list_); }

private:
    std::unordered_set<char32_t> seen_;
    std::vector<char32_t> list_;
};

// Character, word and pinyin sheets: only characters of the built-in table
// reach the sheet; braces hold custom pinyin, "+" flags a character.
void checkTerms(const std::vector<char32_t>& cps, Unshown& unshown, std::vector<std::string>& bad, bool& shown) {
    const HanziTable& table = builtinHanzi();
    std::string lastChar;  // the character a brace follows, as typed
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == U'{' || c == U'｛') {
            size_t j = i + 1;
            while (j < cps.size() && cps[j] != U'}' && cps[j] != U'｝') ++j;
            std::vector<char32_t> inside(cps.begin() + i + 1, cps.begin() + std::min(j, cps.size()));
            const std::string typed = EncodeUtf8(inside);
            if (j >= cps.size()) {
                bad.push_back(lastChar + EncodeUtf8(c) + typed);
                return;
            }
            if (!IsTypedPinyin(typed)) bad.push_back(lastChar + EncodeUtf8(c) + typed + EncodeUtf8(cps[j]));
            i = j;
            continue;
        }
        if (c == U'}' || c == U'｝' || c == U'+' || c == U',' || c == U'，' || ignorable(c)) continue;
        const std::string u = EncodeUtf8(c);
        if (table.count(u) != 0) {
            lastChar = u;
            shown = true;
            continue;
        }
        if (!isPunctuation(c)) unshown.add(c);
    }
}

void checkFont(const std::vector<char32_t>& cps, const std::string& family, const char* fallback, Unshown& unshown,
               bool& shown) {
    for (char32_t c : cps) {
        if (ignorable(c)) continue;
        if (covers(family, c) || (fallback && covers(fallback, c))) {
            shown = true;
            continue;
        }
        unshown.add(c);
    }
}

}  // namespace

bool IsTypedPinyin(const std::string& typed) {
    if (typed == " " || typed.empty()) return true;
    static const QRegularExpression pinyin(QStringLiteral(
        "^[a-zA-ZüÜāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜńňǹḿ]+[0-5]?$"));
    static const QRegularExpression vowel(QStringLiteral("[aeiouvüAEIOUVÜāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ]|^[mMnN]g?[0-5]?$|^[ńňǹḿ]"));
    const QString s = QString::fromStdString(typed);
    return pinyin.match(s).hasMatch() && vowel.match(s).hasMatch();
}

SheetCheck CheckSheet(const SheetRequest& req) {
    SheetCheck out;
    Unshown unshown;
    bool shown = false;
    const std::vector<char32_t> text = DecodeUtf8Lenient(req.text);
    switch (req.kind) {
        case SheetKind::Hanzi:
        case SheetKind::Terms:
        case SheetKind::Phonetic:
            checkTerms(text, unshown, out.badPinyin, shown);
            break;
        case SheetKind::Article: {
            const auto& keys = ArticleFontKeys();
            if (req.fontIndex >= 0 && req.fontIndex < static_cast<int>(keys.size()))
                checkFont(text, keys[req.fontIndex], nullptr, unshown, shown);
            break;
        }
        case SheetKind::English: {
            // Both English templates' handwriting fonts, by template.
            const char* font = req.templateIndex == 1 ? "hengshuiti" : "handwriting";
            std::vector<char32_t> rest;
            Unshown accents;
            for (char32_t c : text) {
                AccentedLetter a;
                if (!covers(font, c) && SplitAccentedLetter(c, &a) && covers(font, a.base)) {
                    accents.add(c);
                    shown = true;
                } else {
                    rest.push_back(c);
                }
            }
            out.drawnAccents = accents.take();
            checkFont(rest, font, englishFallbackFont, unshown, shown);
            break;
        }
        case SheetKind::Math:
            shown = true;
            break;
    }

    const int limit = titleLimit(req.kind);
    if (limit > 0) {
        const std::vector<char32_t> title = DecodeUtf8Lenient(req.title);
        std::vector<char32_t> kept;  // as the templates keep it
        for (char32_t c : title) {
            if (ignorable(c) && !isUnicodeSpace(c)) continue;
            if (c >= 0x10000 || (!isUnicodeSpace(c) && !covers(titleFont, c))) {
                unshown.add(c);
                if (c >= 0x10000) continue;
            }
            kept.push_back(c);
        }
        if (static_cast<int>(kept.size()) > limit) {
            kept.resize(limit);
            out.cutTitle = EncodeUtf8(kept);
            out.titleMax = limit;
        }
        // What is left must also fit the page's width: 48 Chinese
        // characters of an English sheet's title are far wider than it.
        try {
            PdfWriter scratch;
            const std::string whole = EncodeUtf8(kept);
            const std::string fitted = FitTitle(scratch, whole, titleWidthLimit(req));
            if (fitted != whole) {
                out.cutTitle = fitted;
                out.titleTooWide = true;
            }
        } catch (const std::exception&) {
            // A font that cannot be read is reported by the write itself.
        }
    }
    out.unshown = unshown.take();
    out.blankOnly = !req.text.empty() &&
                    std::all_of(text.begin(), text.end(), [](char32_t c) { return ignorable(c); });
    out.nothingShown = !shown && !out.blankOnly && !req.text.empty();
    return out;
}

std::string DescribeSheetCheck(const SheetCheck& check) {
    std::string out;
    auto line = [&out](const std::string& s) {
        if (!out.empty()) out += '\n';
        out += s;
    };
    if (!check.unshown.empty()) line("以下字无法显示：" + EncodeUtf8(check.unshown));
    if (!check.drawnAccents.empty())
        line("手写字体没有这些字母，以基本字母加补画的附加符号写出：" + EncodeUtf8(check.drawnAccents));
    if (!check.badPinyin.empty()) {
        std::string list;
        for (const std::string& b : check.badPinyin) list += (list.empty() ? "" : "、") + b;
        line("以下拼音无法识别，按字的读音注音：" + list);
    }
    if (!check.cutTitle.empty() && check.titleTooWide)
        line("标题超过页宽，将截为：" + check.cutTitle);
    else if (!check.cutTitle.empty())
        line("标题超过 " + std::to_string(check.titleMax) + " 个字，将截为：" + check.cutTitle);
    return out;
}

std::string NothingToPractise(const SheetCheck& check) {
    if (check.blankOnly) return kBlankOnlyMessage;
    if (!check.nothingShown) return {};
    const std::string what = DescribeSheetCheck(check);
    return std::string(kNothingShownMessage) + (what.empty() ? "" : " " + what);
}

}  // namespace rariro
