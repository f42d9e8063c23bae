// SPDX-License-Identifier: GPL-3.0-or-later
// A PNG encoder for hand-over images: no per-row filter search and a fast
// zlib level, because the file is read back at once and then dropped.
//
// The encoder reads plain pixel rows and needs no Qt GUI, so the
// command-line tool can write previews without loading it; the QImage form
// below is a thin inline adapter for the window and the rasteriser.
#pragma once

#include <QImage>

#include <cstddef>
#include <string>

namespace rariro {

// The pixel layouts our pages come in. The 32-bit ones are native-endian
// 0xAARRGGBB words (cairo's ARGB32 and RGB24, Qt's (A)RGB32).
enum class PixelLayout {
    Rgba8888,             // R G B A bytes, straight alpha
    Rgbx8888,             // R G B and a filler byte; opaque
    Xrgb32,               // 0xffRRGGBB words; opaque
    Argb32,               // 0xAARRGGBB words, straight alpha
    Argb32Premultiplied,  // 0xAARRGGBB words, colour premultiplied by alpha
};

// Rows of pixels somewhere in memory, top to bottom, `stride` bytes apart.
struct PixelRows {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    PixelLayout layout = PixelLayout::Xrgb32;
};

// Encodes the pixels as a PNG of 8 bits per channel: RGBA when the layout
// has an alpha channel (written straight, not premultiplied), RGB otherwise.
// Rows use filter type 0 (none); the data is deflated at zlib `level` (0-9).
// Returns false, with `png` empty, when there are no pixels, the image is
// too large or memory runs out.
bool EncodePng(const PixelRows& pixels, std::string& png, int level = 1);

// The same for a QImage; a format the layouts do not cover is converted
// first. Returns false for a null image.
inline bool EncodePng(const QImage& source, std::string& png, int level = 1) {
    png.clear();
    if (source.isNull()) return false;
    PixelLayout layout;
    switch (source.format()) {
        case QImage::Format_RGB32: layout = PixelLayout::Xrgb32; break;
        case QImage::Format_ARGB32: layout = PixelLayout::Argb32; break;
        case QImage::Format_ARGB32_Premultiplied: layout = PixelLayout::Argb32Premultiplied; break;
        case QImage::Format_RGBA8888: layout = PixelLayout::Rgba8888; break;
        case QImage::Format_RGBX8888: layout = PixelLayout::Rgbx8888; break;
        default: {
            const bool alpha = source.hasAlphaChannel();
            const QImage converted = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            return !converted.isNull() && EncodePng(converted, png, level);
        }
    }
    return EncodePng(PixelRows{source.constBits(), source.width(), source.height(), source.bytesPerLine(), layout},
                     png, level);
}

}  // namespace rariro
