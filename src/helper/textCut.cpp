// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/textCut.h"

#include <algorithm>

#include "helper/utf8.h"

namespace rariro {

namespace {

// The paragraphs of a text: the pieces between line breaks, with the
// invisible characters dropped; empty pieces are left out.
std::vector<std::u32string> paragraphs(const std::string& text) {
    std::vector<std::u32string> out;
    std::u32string piece;
    for (char32_t c : DecodeUtf8Lenient(text)) {
        if (lineSpliter(c)) {
            if (!piece.empty()) out.push_back(std::move(piece));
            piece.clear();
        } else if (!isInvisibleChar(c)) {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

std::u32string trimmed(const std::u32string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isUnicodeSpace(s[b])) ++b;
    while (e > b && isUnicodeSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string utf8(const std::u32string& s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

bool endsWith(const std::u32string& s, const std::u32string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::u32string> words(const std::u32string& s) {
    std::vector<std::u32string> out;
    std::u32string w;
    for (char32_t c : s) {
        if (isUnicodeSpace(c)) {
            if (!w.empty()) out.push_back(std::move(w));
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty()) out.push_back(std::move(w));
    return out;
}

// Line building for CutEnstrToLines: the line so far and its measured width.
struct LineBuilder {
    std::vector<std::string>& out;
    std::string line;
    double width = 0;

    void emit(const std::string& tail = "") {
        out.push_back(line + tail);
        line.clear();
        width = 0;
    }
    void append(const std::string& s, double w) {
        line += s;
        width += w;
    }
};

}  // namespace

bool lineSpliter(char32_t c) { return c == U'\n' || c == U'\r'; }

bool isUnicodeSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isInvisibleChar(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (control) return !isUnicodeSpace(c);
    return c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

bool isClosingMark(char32_t c) {
    switch (c) {
        case U'，': case U'。': case U'、': case U'；': case U'：': case U'？': case U'！':
        case U'”': case U'’': case U'」': case U'』': case U'）': case U'》': case U'〉':
        case U'】': case U'〕': case U'〗': case U'〙': case U'〛': case U'］': case U'｝':
        case U'．': case U'､': case U'｡': case U'〞': case U'﹚':
        case U',': case U'.': case U';': case U':': case U'?': case U'!': case U')': case U']': case U'}':
            return true;
        default:
            return false;
    }
}

bool isOpeningMark(char32_t c) {
    switch (c) {
        case U'“': case U'‘': case U'「': case U'『': case U'（': case U'《': case U'〈': case U'【':
        case U'〔': case U'〖': case U'〘': case U'〚': case U'［': case U'｛': case U'〝': case U'﹙':
        case U'(': case U'[': case U'{':
            return true;
        default:
            return false;
    }
}

namespace {

// A half of the ellipsis …… or the dash ——: each is written as two of these.
bool isTwoCellMark(char32_t c) { return c == U'…' || c == U'—'; }

bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Cells of a single mark, for the rules on marks.
bool isMarkCell(const std::u32string& cell, bool (*mark)(char32_t)) { return cell.size() == 1 && mark(cell[0]); }

}  // namespace

std::vector<std::u32string> GridCells(const std::u32string& text) {
    std::vector<std::u32string> cells;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool pairs = i + 1 < text.size() && ((isAsciiDigit(c) && isAsciiDigit(text[i + 1])) ||
                                                   (isAsciiLetter(c) && isAsciiLetter(text[i + 1])));
        cells.push_back(pairs ? text.substr(i++, 2) : std::u32string(1, c));
    }
    return cells;
}

std::vector<std::string> CutByLines(const std::string& text, int width, bool indent) {
    std::vector<std::string> rows;
    for (const std::u32string& piece : paragraphs(text)) {
        std::u32string trimmedPara = trimmed(piece);
        if (trimmedPara.empty()) continue;
        if (indent) trimmedPara.insert(0, U"  ");
        if (width < 1) {
            rows.push_back(utf8(trimmedPara));
            continue;
        }
        const std::vector<std::u32string> para = GridCells(trimmedPara);
        auto rowText = [&para](size_t from, size_t to) {
            std::u32string s;
            for (size_t i = from; i < to; ++i) s += para[i];
            return utf8(s);
        };
        auto twoCellHalf = [&para](size_t i) { return para[i].size() == 1 && isTwoCellMark(para[i][0]); };
        const size_t n = static_cast<size_t>(width);
        for (size_t at = 0; at < para.size();) {
            size_t end = std::min(at + n, para.size());
            if (end < para.size() && end - 1 > at && twoCellHalf(end) && para[end - 1] == para[end]) {
                // The ellipsis …… and the dash —— fill two cells and are
                // never cut in two: one cut between its halves moves it on.
                size_t run = end - 1;
                while (run > at && para[run - 1] == para[end]) --run;
                if ((end - run) % 2 == 1 && end - 1 > at) --end;
            }
            if (end < para.size()) {
                // An opening mark stays with what it opens: the row ends
                // one cell early (unless the row would hold nothing else).
                size_t keep = end;
                while (keep - 1 > at && isMarkCell(para[keep - 1], isOpeningMark)) --keep;
                if (keep < end && !isMarkCell(para[keep - 1], isOpeningMark)) {
                    end = keep;
                } else {
                    // Closing marks that would start the next row share the
                    // row's last cell with the character they follow.
                    while (end < para.size() && isMarkCell(para[end], isClosingMark)) ++end;
                }
            }
            rows.push_back(rowText(at, end));
            at = end;
        }
    }
    return rows;
}

std::vector<std::string> RowCells(const std::string& row, int width) {
    std::vector<std::string> cells;
    const std::vector<char32_t> cps = DecodeUtf8Lenient(row);
    const std::vector<std::u32string> units = GridCells(std::u32string(cps.begin(), cps.end()));
    const size_t n = width < 1 ? units.size() : static_cast<size_t>(width);
    for (size_t i = 0; i < units.size(); ++i) {
        if (i < n || cells.empty()) cells.emplace_back();
        cells.back() += utf8(units[i]);
    }
    return cells;
}

AlignedLine SplitAlignMark(const std::string& line) {
    struct Mark { const char* text; LineAlign align; };
    // "|<" before "|" and ">|": both end with "|" too.
    static const Mark marks[] = {{kMarkFlushLeft, LineAlign::Left},
                                 {kMarkRight, LineAlign::Right},
                                 {kMarkCentre, LineAlign::Centre}};
    for (const Mark& m : marks) {
        const std::string mark = m.text;
        if (endsWith(line, mark)) return {line.substr(0, line.size() - mark.size()), m.align};
    }
    return {line, LineAlign::Left};
}

std::vector<std::string> CutEnstrToLines(const std::string& text, const std::string& prefix, PdfWriter& pdf,
                                         double width) {
    return CutEnstrToLines(text, prefix, [&pdf](const std::string& s) { return pdf.GetStringWidth(s); }, width);
}

std::vector<std::string> CutEnstrToLines(const std::string& text, const std::string& prefix, const TextWidth& measure,
                                         double width, double limit) {
    std::vector<std::string> out;
    const double wW = measure("W");
    const double wS = measure(" ");
    const double fits = limit > 0 ? std::min(width + wW, limit) : width + wW;

    for (std::u32string para : paragraphs(text)) {
        // The mark is read off the very end of the typed line, before the
        // trim: blanks after a mark make it ordinary text.
        std::string mark;
        for (const char* m : {kMarkFlushLeft, kMarkRight, kMarkCentre}) {
            const std::u32string m32(m, m + std::char_traits<char>::length(m));
            if (endsWith(para, m32)) {
                mark = m;
                para.resize(para.size() - m32.size());
                break;
            }
        }
        const std::vector<std::u32string> ws = words(trimmed(para));
        if (ws.empty()) continue;

        LineBuilder b{out, {}, 0};
        for (size_t k = 0; k < ws.size(); ++k) {
            std::string word = utf8(ws[k]);
            if (k == 0 && mark != kMarkFlushLeft) word = prefix + word;
            const double ww = measure(word);
            if (ww > fits) {
                // No line holds it: cut it into pieces, each ending with "-".
                if (!b.line.empty()) b.emit();
                for (char32_t c : DecodeUtf8Lenient(word)) {
                    const std::string ch = EncodeUtf8(c);
                    const double cw = measure(ch);
                    // A piece holds at least one character, however narrow the width.
                    if (!b.line.empty() && b.width + cw > width) b.emit("-");
                    b.append(ch, cw);
                }
                b.append(" ", wS);
            } else if (b.width + ww > fits) {
                b.emit();
                b.append(word + " ", ww + wS);
            } else {
                b.append(word + " ", ww + wS);
            }
        }
        if (!b.line.empty()) b.emit(mark);
    }
    return out;
}

std::string AsciiPunctuation(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : DecodeUtf8Lenient(text)) {
        switch (c) {
            case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: out += '\''; continue;
            case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: out += '"'; continue;
            case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
                out += '-';
                continue;
            case 0x2026: out += "..."; continue;
            case 0x3002: out += '.'; continue;
            case 0x3001: out += ','; continue;
            default: break;
        }
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFF01 - 0x21;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace rariro
