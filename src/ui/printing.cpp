#include "ui/printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "helper/sheetPreview.h"
#include "ui/previewPanel.h"

namespace rariro {

namespace {

constexpr double mmPerInch = 25.4;

}  // namespace

void PreparePrinter(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PrintSheetPages(QPrinter& printer, const SheetRequest& req, int pageCount, int from, int to,
                     const JobControl& control) {
    from = std::max(1, from);
    to = std::min(to, pageCount);
    if (from > to) throw SheetError("No such page");
    const int dpi = std::min(printer.resolution(), maxPrintDpi);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const int widthPx = static_cast<int>(std::lround(a4.width() / mmPerInch * dpi));
    // The A4 area in the printer's own units, from the paper's corner (full page).
    const double unit = printer.resolution() / mmPerInch;
    const QRectF target(0, 0, a4.width() * unit, a4.height() * unit);

    QPainter painter;
    if (!painter.begin(&printer)) throw SheetError("The printer cannot be started.");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int total = to - from + 1;
    for (int page = from; page <= to; ++page) {
        if (control.cancelled()) {
            printer.abort();
            painter.end();
            throw SheetCancelled();
        }
        QImage image = PreviewPanel::renderer()(req, page - 1, widthPx, control.cancel);
        if (page > from) printer.newPage();
        painter.drawImage(target, image);
        if (control.progress) control.progress(page - from + 1, total);
    }
    painter.end();
}

}  // namespace rariro
