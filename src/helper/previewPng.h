// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's hand-over image: page 1 as a PNG 1200 pixels wide, encoded
// for speed and written whole. Shared by the sheet previews (drawn by the
// core; sheetPreview.h) and the PDF rasteriser (helper/pdfium.h, Poppler,
// used by `render`). The command-line tool uses only the parts that need no
// Qt GUI.
#pragma once

#include <QImage>

#include <cstdio>
#include <string>

#include "helper/pngWriter.h"

namespace rariro {

// The preview image's width in pixels.
inline constexpr int kPreviewWidth = 1200;

// Writes encoded bytes whole to `pngPath`. Returns an empty string on
// success, else the file error (also written to standard error).
std::string WritePreviewPngBytes(const std::string& png, const std::string& pngPath);

// Encodes `image` (zlib level 1: the file only hands the page over).
inline bool EncodePreviewPng(const QImage& image, std::string& png) { return EncodePng(image, png, 1); }

// Encodes `image` as PNG and writes it whole. Touches no shared state, so it
// may run on another thread. Returns an empty string on success, else
// "PNG encoding failed" or the file error (also written to standard error).
inline std::string WritePreviewPng(const QImage& image, const std::string& pngPath) {
    std::string png;
    if (!EncodePreviewPng(image, png)) {
        std::fputs("PNG encoding failed\n", stderr);
        return "PNG encoding failed";
    }
    return WritePreviewPngBytes(png, pngPath);
}

}  // namespace rariro
