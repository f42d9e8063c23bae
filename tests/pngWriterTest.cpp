// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over PNG encoder: what Qt's reader gets back is exactly what went in.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "helper/pngWriter.h"

using namespace rariro;

namespace {

// A pattern that touches every byte value in every channel, with
// semi-transparent pixels (straight alpha must come back unchanged).
QImage pattern(int w, int h, QImage::Format format) {
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar* p = img.scanLine(y) + 4 * x;
            p[0] = static_cast<uchar>(x * 7 + y);
            p[1] = static_cast<uchar>(x * 13 + y * 3);
            p[2] = static_cast<uchar>(x + y * 11);
            p[3] = format == QImage::Format_RGBX8888 ? 255 : static_cast<uchar>(x * 5 + y * 17 + 1);
        }
    return img;
}

struct RoundTripCase {
    const char* name;
    int w, h;
    QImage::Format format;
    int level;
    bool alphaInFile;
    int tolerance = 0;  // per channel
};

TEST(EncodePng, ReadsBackPixelForPixel) {
    const RoundTripCase cases[] = {
        {"RGBA, level 1", 257, 31, QImage::Format_RGBA8888, 1, true},
        {"RGBX is written as RGB", 257, 31, QImage::Format_RGBX8888, 1, false},
        {"one pixel", 1, 1, QImage::Format_RGBA8888, 1, true},
        {"stored, no compression", 64, 9, QImage::Format_RGBA8888, 0, true},
        {"level 9", 64, 9, QImage::Format_RGBX8888, 9, false},
        {"ARGB32 (straight alpha)", 40, 40, QImage::Format_ARGB32, 1, true},
        // Undoing the premultiplication may round a colour channel of a
        // see-through pixel the other way from Qt's own conversion.
        {"premultiplied ARGB32", 40, 40, QImage::Format_ARGB32_Premultiplied, 1, true, 1},
        {"RGB32, a page as drawn", 300, 20, QImage::Format_RGB32, 1, false},
        {"other formats are converted", 40, 40, QImage::Format_RGB888, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool native = c.format == QImage::Format_RGBA8888 || c.format == QImage::Format_RGBX8888;
        const QImage in = native ? pattern(c.w, c.h, c.format)
                                 : pattern(c.w, c.h, c.alphaInFile ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888)
                                       .convertToFormat(c.format);
        std::string png;
        ASSERT_TRUE(EncodePng(in, png, c.level));
        QImage out;
        ASSERT_TRUE(out.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "png"));
        EXPECT_EQ(out.hasAlphaChannel(), c.alphaInFile);
        ASSERT_EQ(out.size(), in.size());
        const QImage a = in.convertToFormat(QImage::Format_RGBA8888);
        const QImage b = out.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < in.height(); ++y)
            for (int x = 0; x < 4 * in.width(); ++x)
                ASSERT_LE(std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]), c.tolerance)
                    << "row " << y << " byte " << x;
    }
}

// See-through pixels of a drawn page come premultiplied; the encoder undoes
// that without Qt's help, and must agree with Qt's own qUnpremultiply to the
// bit for every alpha and channel value (out-of-range values included).
TEST(EncodePng, UndoesPremultiplicationExactlyAsQt) {
    QImage in(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int a = 0; a < 256; ++a) {
        auto* row = reinterpret_cast<QRgb*>(in.scanLine(a));
        for (int c = 0; c < 256; ++c) row[c] = qRgba(c, 255 - c, c / 2, a);
    }
    std::string png;
    ASSERT_TRUE(EncodePng(in, png));
    QImage out;
    ASSERT_TRUE(out.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "png"));
    out = out.convertToFormat(QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a) {
        const auto* src = reinterpret_cast<const QRgb*>(in.constScanLine(a));
        const auto* got = reinterpret_cast<const QRgb*>(out.constScanLine(a));
        for (int c = 0; c < 256; ++c) ASSERT_EQ(got[c], qUnpremultiply(src[c])) << "alpha " << a << " value " << c;
    }
}

TEST(EncodePng, NullImageIsRefused) {
    std::string png = "old";
    EXPECT_FALSE(EncodePng(QImage(), png));
    EXPECT_TRUE(png.empty());
}

}  // namespace
