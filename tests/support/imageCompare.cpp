// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/imageCompare.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// The image on white, as a viewer shows a page with transparent parts.
QImage onWhite(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

}  // namespace

double WorstBlock(const QImage& imageA, const QImage& imageB, int block) {
    const QImage a = onWhite(imageA);
    const QImage b = onWhite(imageB);
    double worst = 0;
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const int B = std::max(1, block);
    for (int by = 0; by + B <= h; by += B) {
        for (int bx = 0; bx + B <= w; bx += B) {
            double sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
            for (int y = by; y < by + B; ++y) {
                const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = bx; x < bx + B; ++x) {
                    sa[0] += qRed(ra[x]), sa[1] += qGreen(ra[x]), sa[2] += qBlue(ra[x]);
                    sb[0] += qRed(rb[x]), sb[1] += qGreen(rb[x]), sb[2] += qBlue(rb[x]);
                }
            }
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(sa[k] - sb[k]) / (B * B));
        }
    }
    return worst;
}

}  // namespace testsupport
