#include "helper/pngWriter.h"

#include <QByteArray>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace rariro {

namespace {

std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

uint32_t crc32(const char* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    crc ^= 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

// Length, type, data, CRC of type and data.
void chunk(std::string& out, const char type[4], const char* data, size_t n) {
    put32(out, static_cast<uint32_t>(n));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data, n);
    put32(out, crc32(out.data() + start, n + 4));
}

}  // namespace

bool EncodePng(const QImage& source, std::string& png, int level) {
    png.clear();
    if (source.isNull()) return false;
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format want = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    const QImage image = source.format() == want ? source : source.convertToFormat(want);
    if (image.isNull()) return false;
    const int w = image.width(), h = image.height();
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = 1 + channels * static_cast<size_t>(w);
    if (rowBytes * static_cast<size_t>(h) > static_cast<size_t>(INT_MAX)) return false;

    // Each row: filter byte 0, then the pixels (RGBX drops its filler byte).
    QByteArray raw(static_cast<int>(rowBytes * static_cast<size_t>(h)), Qt::Uninitialized);
    char* dst = raw.data();
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        *dst++ = 0;
        if (alpha) {
            std::memcpy(dst, src, 4 * static_cast<size_t>(w));
            dst += 4 * static_cast<size_t>(w);
        } else {
            for (int x = 0; x < w; ++x, src += 4) {
                dst[0] = static_cast<char>(src[0]);
                dst[1] = static_cast<char>(src[1]);
                dst[2] = static_cast<char>(src[2]);
                dst += 3;
            }
        }
    }
    // qCompress gives a zlib stream (what IDAT holds) behind a 4-byte length.
    const QByteArray z = qCompress(raw, level);
    if (z.size() <= 4) return false;

    png.reserve(static_cast<size_t>(z.size()) + 64);
    png.append("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    const char rest[5] = {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};  // depth, colour type, deflate, filter, no interlace
    ihdr.append(rest, 5);
    chunk(png, "IHDR", ihdr.data(), ihdr.size());
    chunk(png, "IDAT", z.constData() + 4, static_cast<size_t>(z.size() - 4));
    chunk(png, "IEND", "", 0);
    return true;
}

}  // namespace rariro
