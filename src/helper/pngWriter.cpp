// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pngWriter.h"

#include <zlib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rariro {

namespace {

void put32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

// Closes the chunk whose length field sits at `start`: fills in the length
// and appends the CRC of type and data.
void endChunk(std::string& out, size_t start) {
    const size_t n = out.size() - start - 8;
    for (int i = 0; i < 4; ++i) out[start + static_cast<size_t>(i)] = static_cast<char>(n >> (24 - 8 * i));
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start + 4), static_cast<uInt>(n + 4));
    put32(out, static_cast<uint32_t>(crc));
}

void beginChunk(std::string& out, const char type[4]) {
    put32(out, 0);  // length, filled in by endChunk
    out.append(type, 4);
}

// Straight colour from premultiplied, exactly as Qt's qUnpremultiply works
// it out (the previews were compared with its results): a channel times
// 0x00ff00ff / alpha, rounded, shifted down 16 bits.
uint32_t unpremultiply(uint32_t v) {
    const uint32_t a = v >> 24;
    if (a == 255) return v;
    if (a == 0) return 0;
    const uint32_t inv = 0x00ff00ffu / a;
    auto channel = [&](int shift) { return (((((v >> shift) & 0xff) * inv + 0x8000) >> 16) & 0xff) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

bool hasAlpha(PixelLayout layout) {
    return layout == PixelLayout::Rgba8888 || layout == PixelLayout::Argb32 ||
           layout == PixelLayout::Argb32Premultiplied;
}

// One row of pixels as PNG wants them (R G B [A], straight alpha).
void packRow(const unsigned char* src, int w, PixelLayout layout, unsigned char* dst) {
    const bool alpha = hasAlpha(layout);
    switch (layout) {
        case PixelLayout::Rgba8888:  // already PNG's order
            std::memcpy(dst, src, 4 * static_cast<size_t>(w));
            return;
        case PixelLayout::Rgbx8888:
            for (int x = 0; x < w; ++x, src += 4, dst += 3) std::memcpy(dst, src, 3);
            return;
        case PixelLayout::Xrgb32:
        case PixelLayout::Argb32:
        case PixelLayout::Argb32Premultiplied: {
            // A premultiplied page (one with see-through parts) is mostly
            // fully clear or fully opaque, where the colour needs no division.
            const bool premultiplied = layout == PixelLayout::Argb32Premultiplied;
            const auto* p = reinterpret_cast<const uint32_t*>(src);
            for (int x = 0; x < w; ++x) {
                uint32_t v = p[x];
                const uint32_t a = v >> 24;
                if (premultiplied) v = unpremultiply(v);
                *dst++ = static_cast<unsigned char>(v >> 16);
                *dst++ = static_cast<unsigned char>(v >> 8);
                *dst++ = static_cast<unsigned char>(v);
                if (alpha) *dst++ = static_cast<unsigned char>(a);
            }
            return;
        }
    }
}

}  // namespace

bool EncodePng(const PixelRows& pixels, std::string& png, int level) {
    png.clear();
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return false;
    const bool alpha = hasAlpha(pixels.layout);
    const int w = pixels.width, h = pixels.height;
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = 1 + channels * static_cast<size_t>(w);
    if (rowBytes * static_cast<size_t>(h) > static_cast<size_t>(INT_MAX)) return false;

    png.append("\x89PNG\r\n\x1a\n", 8);
    size_t start = png.size();
    beginChunk(png, "IHDR");
    put32(png, static_cast<uint32_t>(w));
    put32(png, static_cast<uint32_t>(h));
    const char rest[5] = {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};  // depth, colour type, deflate, filter, no interlace
    png.append(rest, 5);
    endChunk(png, start);

    // The rows are deflated as they are packed, straight into the IDAT
    // chunk: no page-sized copy of the pixels is ever made. Filter type 0
    // (none) on every row; a page is mostly runs of one colour, which
    // deflate's own matching finds.
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) {
        png.clear();
        return false;
    }
    start = png.size();
    beginChunk(png, "IDAT");
    std::vector<unsigned char> row(rowBytes);
    std::vector<unsigned char> out(1 << 16);
    bool ok = true;
    auto drain = [&](int flush) {
        int rc;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            png.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    };
    for (int y = 0; ok && y < h; ++y) {
        row[0] = 0;
        packRow(pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stride, w, pixels.layout, row.data() + 1);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        ok = ok && drain(Z_NO_FLUSH);
    }
    ok = ok && drain(Z_FINISH);
    deflateEnd(&z);
    if (!ok) {
        png.clear();
        return false;
    }
    endChunk(png, start);
    start = png.size();
    beginChunk(png, "IEND");
    endChunk(png, start);
    return true;
}

}  // namespace rariro
