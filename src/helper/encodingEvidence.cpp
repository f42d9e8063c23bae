// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/encodingEvidence.h"

#include <iconv.h>

#include <QChar>

#include <cerrno>

#include "helper/db.h"
#include "helper/utf8.h"

namespace rariro {

namespace {

// The length of the valid UTF-8 sequence at `i` (1 for ASCII), or 0.
size_t utf8SequenceAt(const unsigned char* p, size_t n, size_t i) {
    const unsigned char b = p[i];
    if (b < 0x80) return 1;
    size_t len;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
    else return 0;
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

bool isHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}
bool isKana(char32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0xFF61 && c <= 0xFF9F); }
bool isHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F); }
// Punctuation and forms a text in Chinese, Japanese or Korean uses.
bool isCjkPunctuation(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x2010 && c <= 0x206F) || c == 0xB7;
}
// What Chinese text does not hold: private-use and unassigned code points,
// kana, Hangul and box drawing (what the bytes of Big5, Shift-JIS and
// EUC-KR often turn into read as GB18030).
bool isOdd(char32_t c) {
    if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) return true;
    if (isKana(c) || isHangul(c) || (c >= 0x2500 && c <= 0x257F)) return true;
    return QChar::category(static_cast<uint>(c)) == QChar::Other_NotAssigned;
}

// `bytes` decoded strictly from `encoding`; false when any byte is not.
bool decodeStrictly(const std::string& bytes, const char* encoding, std::u32string& out) {
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string wide(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = wide.data();
    size_t outLeft = wide.size();
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok) return false;
    out.clear();
    for (const char* p = wide.data(); p + 4 <= o; p += 4) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        out.push_back(char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 | char32_t(u[3]) << 24);
    }
    return true;
}

// The share of the text's characters beyond ASCII that belong to the
// script of `name` when read in it; 0 when it does not decode.
double nativeShare(const std::string& bytes, const char* iconvName, const std::string& name) {
    std::u32string text;
    if (!decodeStrictly(bytes, iconvName, text)) return 0;
    size_t beyond = 0, native = 0, kana = 0;
    for (char32_t c : text) {
        if (c < 0x80) continue;
        ++beyond;
        if (c >= 0x3040 && c <= 0x30FF) ++kana;
        if (name == "EUC-KR" ? isHangul(c) || isCjkPunctuation(c)
                             : isHan(c) || isCjkPunctuation(c) || (name == "Shift-JIS" && isKana(c)))
            ++native;
    }
    // Japanese is never written without kana; Shift-JIS read from Big5 or
    // EUC-KR bytes gives half-width kana and kanji, no full-width kana.
    if (name == "Shift-JIS" && kana * 10 < beyond) return 0;
    return beyond == 0 ? 0 : static_cast<double>(native) / static_cast<double>(beyond);
}

// The encoding the bytes look like among the usual East Asian ones, or "?".
std::string likelyEncoding(const std::string& bytes) {
    // EUC-KR first: Big5 also reads Korean bytes, as Chinese characters
    // nobody wrote.
    const std::pair<const char*, const char*> candidates[] = {
        {"EUC-KR", "EUC-KR"}, {"SHIFT_JIS", "Shift-JIS"}, {"BIG5", "Big5"}};
    for (const auto& [iconvName, name] : candidates)
        if (nativeShare(bytes, iconvName, name) >= 0.8) return name;
    return "?";
}

}  // namespace

size_t DamagedUtf8At(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t valid = 0, damaged = 0, first = std::string::npos;
    for (size_t i = 0; i < n;) {
        const size_t len = utf8SequenceAt(p, n, i);
        if (len > 0) {
            valid += len > 1;
            i += len;
            continue;
        }
        // One damaged place: the bad byte and the stray continuation bytes after it.
        ++damaged;
        if (first == std::string::npos) first = i;
        for (++i; i < n && (p[i] & 0xC0) == 0x80; ++i) {
        }
    }
    // Chinese, Japanese and Korean text in their legacy encodings holds by
    // chance about one valid sequence for every two or three bad places;
    // damaged UTF-8 holds many for each.
    if (damaged == 0 || valid < 2 || valid < 2 * damaged) return std::string::npos;
    return first;
}

std::string ForeignToGb18030(const std::string& bytes, const std::string& decoded) {
    const std::vector<char32_t> text = DecodeUtf8Lenient(decoded);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t beyond = 0, han = 0, rare = 0, odd = 0, lateRows = 0;
    size_t at = 0;  // the GB18030 character's first byte
    for (char32_t c : text) {
        const unsigned char lead = at < bytes.size() ? p[at] : 0;
        const size_t len = lead < 0x80 ? 1 : at + 1 < bytes.size() && p[at + 1] >= 0x30 && p[at + 1] <= 0x39 ? 4 : 2;
        at += len;
        if (c < 0x80) continue;
        ++beyond;
        if (isHan(c)) {
            ++han;
            // Levels 1 and 2 hold the 8,105 characters of the standard list;
            // a text of them is what a school sheet is made from.
            const int level = HanziLevel(EncodeUtf8(c));
            if (level != 1 && level != 2) ++rare;
            if (len == 2 && lead >= 0xC9) ++lateRows;
        } else if (isOdd(c)) {
            ++odd;
        }
    }
    // EUC-KR's Hangul rows (0xB0-0xC8) are GB2312's first rows of common
    // characters, so Korean reads as plausible-looking Chinese; but Chinese
    // text draws about half its characters from the rows past 0xC8 (是, 我,
    // 在, 这, 中, 一, 有), and Korean none.
    if (han >= 20 && lateRows * 100 < han * 3 && nativeShare(bytes, "EUC-KR", "EUC-KR") >= 0.8) return "EUC-KR";
    const size_t bad = rare + odd;
    if (bad <= 2 || (bad * 10 <= beyond && odd * 50 <= beyond)) return {};
    return likelyEncoding(bytes);
}

}  // namespace rariro
