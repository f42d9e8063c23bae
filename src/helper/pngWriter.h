// SPDX-License-Identifier: GPL-3.0-or-later
// A PNG encoder for hand-over images: no per-row filter search and a fast
// zlib level, because the file is read back at once and then dropped.
#pragma once

#include <QImage>

#include <string>

namespace rariro {

// Encodes `image` as a PNG of 8 bits per channel: RGBA when the image has an
// alpha channel (straight, not premultiplied), RGB otherwise. Rows use
// filter type 0 (none); the data is deflated at zlib `level` (0-9).
// Returns false, with `png` empty, when the image is null or too large or
// memory runs out.
bool EncodePng(const QImage& image, std::string& png, int level = 1);

}  // namespace rariro
