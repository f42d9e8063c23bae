// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/textFile.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "helper/encodingEvidence.h"
#include "helper/fileUtils.h"
#include "helper/utf8.h"

namespace rariro {

namespace {

bool binaryControl(char32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f'; }

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
// Returns the offset of the first byte that is not part of valid text, or
// npos when all of it is.
size_t utf8Stop(const std::string& s, size_t from) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = from; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (binaryControl(b)) return i;
            ++i;
            continue;
        }
        size_t len;
        char32_t cp;
        if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
        else return i;
        if (i + len > n) return i;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return i;
        i += len;
    }
    return std::string::npos;
}

// UTF-16 after its byte-order mark; false with `stop` set at a lone
// surrogate, an odd last byte or a control character.
bool fromUtf16(const std::string& s, bool bigEndian, std::string& out, size_t& stop) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    auto unit = [&](size_t i) -> char32_t {
        return bigEndian ? (char32_t(p[i]) << 8 | p[i + 1]) : (char32_t(p[i + 1]) << 8 | p[i]);
    };
    out.clear();
    out.reserve(s.size() * 3 / 2);
    size_t i = 2;
    for (; i + 1 < s.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 3 >= s.size()) break;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) break;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            AppendUtf8(out, c);
            i += 2;
            continue;
        }
        if ((c >= 0xDC00 && c <= 0xDFFF) || binaryControl(c)) break;
        AppendUtf8(out, c);
    }
    stop = i;
    return i == s.size();
}

// GB18030 through iconv; false with `stop` at the first byte that is not.
bool fromGb18030(const std::string& s, std::string& out, size_t& stop) {
    // No byte of a GB18030 sequence is below 0x30 but the first, so a
    // control byte anywhere is a control character: a binary file.
    for (size_t i = 0; i < s.size(); ++i)
        if (binaryControl(static_cast<unsigned char>(s[i]))) {
            stop = i;
            return false;
        }
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        stop = 0;
        return false;
    }
    out.assign(s.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    char* o = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {  // cannot happen with 2 bytes out per byte in, but be safe
            const size_t used = static_cast<size_t>(o - out.data());
            out.resize(out.size() * 2);
            o = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        ok = false;  // EILSEQ or EINVAL (cut short at the end)
        break;
    }
    iconv_close(cd);
    stop = static_cast<size_t>(in - s.data());
    out.resize(static_cast<size_t>(o - out.data()));
    return ok;
}

std::string refusal(size_t offset) {
    return "not UTF-8, UTF-16 or GB18030 text (byte " + std::to_string(offset) + ")";
}

}  // namespace

std::string DecodeText(const std::string& bytes, DecodedText& out) {
    out = {};
    const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        const bool big = b(0) == 0xFE;
        size_t stop = 0;
        if (!fromUtf16(bytes, big, out.utf8, stop)) {
            out.utf8.clear();
            return std::string("not ") + (big ? "UTF-16BE" : "UTF-16LE") + " text (byte " + std::to_string(stop) + ")";
        }
        out.encoding = big ? "UTF-16BE" : "UTF-16LE";
        return {};
    }
    const bool bom = bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF;
    const size_t utf8Bad = utf8Stop(bytes, bom ? 3 : 0);
    if (utf8Bad == std::string::npos) {
        out.utf8 = bom ? bytes.substr(3) : bytes;
        out.encoding = "UTF-8";
        return {};
    }
    if (bom) return "not UTF-8 text (byte " + std::to_string(utf8Bad) + ")";
    // A few bad bytes among much valid UTF-8 is UTF-8 that was damaged:
    // read as GB18030 it would turn every character into another one.
    if (const size_t damaged = DamagedUtf8At(bytes); damaged != std::string::npos) {
        const auto byte = static_cast<unsigned>(b(damaged));
        static const char kHex[] = "0123456789ABCDEF";
        return "damaged UTF-8 text: byte " + std::to_string(damaged) + " (0x" + kHex[byte >> 4] + kHex[byte & 15] +
               ") is not UTF-8";
    }
    size_t gbStop = 0;
    if (fromGb18030(bytes, out.utf8, gbStop)) {
        // GB18030 takes almost any bytes: take it only for what reads as Chinese.
        const std::string looks = ForeignToGb18030(bytes, out.utf8);
        if (looks.empty()) {
            out.encoding = "GB18030";
            return {};
        }
        out.utf8.clear();
        if (looks == "?")
            return "not UTF-8 text (byte " + std::to_string(utf8Bad) +
                   "), and read as GB18030 it is not Chinese: convert it to UTF-8";
        return "looks like " + looks + ": convert it to UTF-8";
    }
    out.utf8.clear();
    return refusal(std::max(utf8Bad, gbStop));
}

std::string ReadTextFile(const std::string& path, std::size_t maxBytes, DecodedText& out) {
    out = {};
    std::string bytes;
    if (std::string e = ReadFileLimited(path, maxBytes, bytes); !e.empty()) return e;
    if (std::string e = DecodeText(bytes, out); !e.empty()) return "Cannot read [" + path + "]: " + e;
    return {};
}

std::string ReadTextStdin(std::size_t maxBytes, DecodedText& out) {
    out = {};
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "Cannot read standard input: " + std::string(std::strerror(errno));
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        if (bytes.size() > maxBytes)
            return "Cannot read standard input: larger than " + std::to_string(maxBytes) + " bytes";
    }
    if (std::string e = DecodeText(bytes, out); !e.empty()) return "Cannot read standard input: " + e;
    return {};
}

std::string EncodingNote(const std::string& name, const DecodedText& text) {
    if (text.encoding.empty() || text.encoding == "UTF-8") return {};
    return "Read [" + name + "] as " + text.encoding + ".";
}

}  // namespace rariro
