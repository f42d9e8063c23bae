// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/terms.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "helper/db.h"
#include "helper/pinyin/characterList.h"
#include "helper/pinyin/pinyin.h"
#include "helper/sheetCheck.h"
#include "helper/utf8.h"

namespace rariro {

namespace {

// ASCII white space (blank, tab, line feed, carriage return, form feed,
// vertical tab), the ASCII comma and the full-width comma separate terms;
// the ideographic space does not.
bool isSeparator(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == U',' ||
           c == U'，';
}

const std::u32string kToned = U"āáǎàēéěèōóǒòīíǐìūúǔùǖǘǚǜḿńňǹ";

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Replaces the first occurrence of `from` in `s` by the UTF-8 text `to`.
bool replaceFirst(std::u32string& s, char32_t from, const std::string& to) {
    auto pos = s.find(from);
    if (pos == std::u32string::npos) return false;
    auto repl = DecodeUtf8(to);
    s.replace(pos, 1, std::u32string(repl.begin(), repl.end()));
    return true;
}

std::string toUtf8(const std::u32string& s) { return EncodeUtf8(std::vector<char32_t>(s.begin(), s.end())); }

}  // namespace

const std::array<std::string, 5>& toneMarks(const std::string& vowel) {
    static const std::map<std::string, std::array<std::string, 5>> table = {
        {"a", {"a", "ā", "á", "ǎ", "à"}}, {"o", {"o", "ō", "ó", "ǒ", "ò"}},
        {"e", {"e", "ē", "é", "ě", "è"}}, {"i", {"i", "ī", "í", "ǐ", "ì"}},
        {"u", {"u", "ū", "ú", "ǔ", "ù"}}, {"v", {"ü", "ǖ", "ǘ", "ǚ", "ǜ"}},
        {"ü", {"ü", "ǖ", "ǘ", "ǚ", "ǜ"}},
    };
    static const std::array<std::string, 5> none = {"", "", "", "", ""};
    auto it = table.find(vowel);
    return it == table.end() ? none : it->second;
}

std::string parserPinyin(const std::string& typed) {
    // Lower-case (ASCII and the Latin letters Qt knows) and drop blanks.
    std::string lowered = QString::fromStdString(typed).toLower().toStdString();
    std::u32string text;
    for (char32_t c : DecodeUtf8(lowered))
        if (c != U' ') text.push_back(c);

    // At most 7 bytes; a character the cut would split is dropped whole.
    std::u32string cut;
    size_t bytes = 0;
    for (char32_t c : text) {
        size_t n = EncodeUtf8(c).size();
        if (bytes + n > 7) break;
        bytes += n;
        cut.push_back(c);
    }
    if (cut.empty()) return " ";

    std::u32string noDigits;
    for (char32_t c : cut)
        if (!isDigit(c)) noDigits.push_back(c);

    if (std::any_of(cut.begin(), cut.end(), [](char32_t c) { return kToned.find(c) != std::u32string::npos; }))
        return toUtf8(noDigits);

    int tone = 0;
    auto firstDigit = std::find_if(cut.begin(), cut.end(), isDigit);
    if (firstDigit != cut.end() && *firstDigit >= U'1' && *firstDigit <= U'4') tone = static_cast<int>(*firstDigit - U'0');

    std::u32string base = noDigits;
    if (auto v = base.find(U'v'); v != std::u32string::npos) base[v] = U'ü';
    if (tone == 0) return toUtf8(base);

    auto has = [&base](const char32_t* s) { return base.find(s) != std::u32string::npos; };
    if (has(U"ui")) {
        replaceFirst(base, U'i', toneMarks("i")[tone]);
        return toUtf8(base);
    }
    if (has(U"iu")) {
        replaceFirst(base, U'u', toneMarks("u")[tone]);
        return toUtf8(base);
    }
    const bool jqxy = base.size() >= 2 && (base[0] == U'j' || base[0] == U'q' || base[0] == U'x' || base[0] == U'y') &&
                      (base[1] == U'u' || base[1] == U'ü');
    if (jqxy && !has(U"a") && !has(U"o") && !has(U"e")) {
        auto repl = DecodeUtf8(toneMarks("u")[tone]);
        base.replace(1, 1, std::u32string(repl.begin(), repl.end()));
        return toUtf8(base);
    }
    static const std::pair<char32_t, const char*> order[] = {
        {U'a', "a"}, {U'o', "o"}, {U'e', "e"}, {U'i', "i"}, {U'u', "u"}, {U'ü', "ü"}};
    for (const auto& [letter, key] : order)
        if (replaceFirst(base, letter, toneMarks(key)[tone])) return toUtf8(base);
    return toUtf8(base);
}

namespace {

// The pieces of the text between separator runs, as [from, to) of `cps`;
// empty pieces at both ends kept.
std::vector<std::pair<size_t, size_t>> splitPieces(const std::vector<char32_t>& cps) {
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t start = 0;
    size_t i = 0;
    while (i < cps.size()) {
        if (isSeparator(cps[i])) {
            pieces.emplace_back(start, i);
            while (i < cps.size() && isSeparator(cps[i])) ++i;
            start = i;
        } else {
            ++i;
        }
    }
    pieces.emplace_back(start, cps.size());
    return pieces;
}

// Whether a code point becomes a character of its term.
bool isTermCharacter(char32_t c) { return builtinHanzi().count(EncodeUtf8(c)) != 0; }

}  // namespace

std::vector<Term> parserTerms(const std::string& text, bool characterList) {
    const std::vector<char32_t> cps = DecodeUtf8(text);
    const std::vector<std::pair<size_t, size_t>> pieces = splitPieces(cps);
    std::vector<Term> terms;
    terms.reserve(pieces.size());
    for (const auto& [from, to] : pieces) {
        Term t;
        bool inBrace = false;
        std::string braceText;
        for (size_t k = from; k < to; ++k) {
            const char32_t c = cps[k];
            if (isTermCharacter(c)) {
                t.chars.push_back(c);
                t.pinyins.emplace_back();
                t.printFlag.push_back(false);
                t.typedPinyin.push_back(false);
            } else if (c == U'+') {
                if (!t.printFlag.empty()) t.printFlag.back() = true;
            } else if (c == U'{' || c == U'｛') {
                inBrace = true;
            } else if (c == U'}' || c == U'｝') {
                // What is no pinyin ("儿{r}") is not printed as if it were:
                // the character keeps its own reading (and the sheet check
                // says so).
                if (!t.pinyins.empty() && IsTypedPinyin(braceText)) {
                    t.pinyins.back() = parserPinyin(braceText);
                    t.typedPinyin.back() = true;
                }
                inBrace = false;
                braceText.clear();
            } else if (inBrace) {
                AppendUtf8(braceText, c);
            }
        }
        if (!t.chars.empty()) {
            const std::string chars = EncodeUtf8(t.chars);
            const std::vector<std::string> py = characterList ? CharacterListPinyin(chars) : Pinyin(chars);
            if (py.size() == t.chars.size()) {
                for (size_t k = 0; k < py.size(); ++k)
                    if (t.pinyins[k].empty()) t.pinyins[k] = py[k];
            } else {
                const std::string stamp =
                    QDateTime::currentDateTime().toString("yyyy/MM/dd HH:mm:ss").toStdString();
                std::fprintf(stderr, "%s Err gen pinyin.\n", stamp.c_str());
            }
        }
        terms.push_back(std::move(t));
    }
    return terms;
}

std::vector<size_t> TermLengths(const std::string& text) {
    const std::vector<char32_t> cps = DecodeUtf8(text);
    const std::vector<std::pair<size_t, size_t>> pieces = splitPieces(cps);
    std::vector<size_t> lengths;
    lengths.reserve(pieces.size());
    for (const auto& [from, to] : pieces)
        lengths.push_back(static_cast<size_t>(std::count_if(cps.begin() + static_cast<std::ptrdiff_t>(from),
                                                            cps.begin() + static_cast<std::ptrdiff_t>(to),
                                                            isTermCharacter)));
    return lengths;
}

std::vector<size_t> TermLengths(const std::vector<Term>& terms) {
    std::vector<size_t> lengths;
    lengths.reserve(terms.size());
    for (const Term& t : terms) lengths.push_back(t.chars.size());
    return lengths;
}

namespace {

Term slice(const Term& t, size_t from, size_t count) {
    Term s;
    s.chars.assign(t.chars.begin() + from, t.chars.begin() + from + count);
    s.pinyins.assign(t.pinyins.begin() + from, t.pinyins.begin() + from + count);
    s.printFlag.assign(t.printFlag.begin() + from, t.printFlag.begin() + from + count);
    // A term made by hand may leave the flags out: nothing typed then.
    if (t.typedPinyin.size() == t.chars.size())
        s.typedPinyin.assign(t.typedPinyin.begin() + from, t.typedPinyin.begin() + from + count);
    else
        s.typedPinyin.assign(count, false);
    return s;
}

size_t lengthOf(const Term& t) { return t.chars.size(); }
size_t lengthOf(size_t length) { return length; }

// The placement itself, shared by the blocks and their measure: calls
// place(term, from, count, whole, page, row, column) for every piece in
// placement order (`whole`: the piece is the whole term). Only the terms'
// lengths count, so `terms` may be terms or their lengths.
template <typename Item, typename Place>
void placeTerms(const std::vector<Item>& terms, int cellsPerRow, int rowsPerPage, double gap, Place place) {
    const int a = std::max(1, cellsPerRow);
    const int b = std::max(1, rowsPerPage);
    // A negative gap would move the cursor left of the row's start and cut
    // long terms past their end.
    if (!(gap >= 0)) gap = 0;
    double page = 0, row = 0, col = 0;
    auto nextRow = [&] {
        if (row < b - 1) {
            row += 1;
        } else {
            page += 1;
            row = 0;
        }
        col = 0;
    };

    // Empty terms (a separator at either end of the text, a word of no
    // known character) take no place on any sheet: a trailing line break
    // never adds a row or a page. A text of nothing but empty terms keeps
    // one, so that its sheet still has its first row and answer line.
    const bool anyChars = std::any_of(terms.begin(), terms.end(), [](const Item& t) { return lengthOf(t) > 0; });
    bool keptEmpty = anyChars;

    for (const Item& t : terms) {
        const size_t u = lengthOf(t);
        if (u == 0) {
            if (keptEmpty) continue;
            keptEmpty = true;
        }
        if (u <= static_cast<size_t>(a)) {
            if (a - std::ceil(col) < static_cast<double>(u)) nextRow();
            place(t, 0, u, true, page, row, col);
            const double c = col + static_cast<double>(u) + gap;
            if (std::ceil(c) == a) nextRow();
            else col = c;
        } else {
            double room = a - std::ceil(col);
            if (room < 1) {
                room = a;
                nextRow();
            }
            size_t done = static_cast<size_t>(room);
            place(t, 0, done, false, page, row, col);
            nextRow();
            while (u - done >= static_cast<size_t>(a)) {
                place(t, done, static_cast<size_t>(a), false, page, row, col);
                done += static_cast<size_t>(a);
                nextRow();
            }
            const size_t r = u - done;
            if (r > 0) {
                place(t, done, r, false, page, row, col);
                const double c = static_cast<double>(r) + gap;
                if (std::ceil(c) == a) nextRow();
                else col = c;
            }
        }
    }
}

}  // namespace

std::vector<TermBlock> splitTermsByPage(const std::vector<Term>& terms, int cellsPerRow, int rowsPerPage,
                                        double gap) {
    std::vector<TermBlock> blocks;
    blocks.reserve(terms.size());
    placeTerms(terms, cellsPerRow, rowsPerPage, gap,
               [&blocks](const Term& t, size_t from, size_t count, bool whole, double page, double row, double col) {
                   TermBlock blk;
                   blk.cursor = {page, row, col};
                   blk.term = whole ? t : slice(t, from, count);
                   blocks.push_back(std::move(blk));
               });
    return blocks;
}

TermsLayoutSize measureTermsByPage(const std::vector<size_t>& termLengths, int cellsPerRow, int rowsPerPage,
                                   double gap) {
    TermsLayoutSize size;
    double lastPage = -1, lastRow = -1;
    placeTerms(termLengths, cellsPerRow, rowsPerPage, gap,
               [&](size_t, size_t, size_t, bool, double page, double row, double) {
                   if (page != lastPage || row != lastRow) ++size.filledRows;
                   lastPage = page;
                   lastRow = row;
               });
    size.pages = lastPage < 0 ? 1 : static_cast<int>(lastPage) + 1;
    return size;
}

std::pair<std::vector<TermBlock>::const_iterator, std::vector<TermBlock>::const_iterator> BlocksOfPage(
    const std::vector<TermBlock>& blocks, int page) {
    auto first = std::partition_point(blocks.begin(), blocks.end(), [page](const TermBlock& b) { return b.page() < page; });
    auto last = std::partition_point(first, blocks.end(), [page](const TermBlock& b) { return b.page() <= page; });
    return {first, last};
}

int pageCountOf(const std::vector<TermBlock>& blocks) {
    return blocks.empty() ? 1 : blocks.back().page() + 1;
}

}  // namespace rariro
