// SPDX-License-Identifier: GPL-3.0-or-later
// Two renderings of one page compared as a reader would see them: by the
// mean colours of small blocks, not pixel by pixel (rasterisers smooth
// edges differently).
#pragma once

#include <QImage>

namespace testsupport {

// The largest difference (0 to 255) between the mean red, green or blue of
// two images' `block` x `block` pixel blocks, over the area both cover.
// Transparent parts are read as white, as a viewer shows them.
double WorstBlock(const QImage& a, const QImage& b, int block);

}  // namespace testsupport
