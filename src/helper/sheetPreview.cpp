// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/sheetPreview.h"

#include <cairo.h>

#include <algorithm>

namespace rariro {

namespace {

void throwIfCancelled(const std::atomic<bool>* cancel) {
    if (cancel && cancel->load()) throw SheetCancelled();
}

// Runs the sheet's template with its drawing sent to `target`. Only a File
// target writes `path`.
void runSheet(const SheetRequest& req, const std::string& path, PdfTarget& target) {
    ScopedPdfTarget scope(target);
    try {
        GenerateSheet(req, path);
    } catch (const SheetError&) {
        if (target.cancelled) throw SheetCancelled();
        throw;
    }
    if (target.cancelled) throw SheetCancelled();
}

// The page `pageIndex` drawn onto an image surface (transparent where
// nothing was drawn); throws when the sheet has no such page.
PdfTarget drawPage(const SheetRequest& req, int pageIndex, int widthPx, const std::atomic<bool>* cancel) {
    throwIfCancelled(cancel);
    if (widthPx <= 0 || widthPx > 20000) throw SheetError("Bad image width");
    if (pageIndex < 0) throw SheetError("No such page");
    PdfTarget target;
    target.mode = PdfTarget::Mode::Image;
    target.imagePage = pageIndex;
    target.imageWidthPx = widthPx;
    if (cancel) target.onPage = [cancel](int) { return !cancel->load(); };
    runSheet(req, std::string(), target);
    if (!target.image) throw SheetError("No such page");
    return target;
}

// Puts white under whatever is transparent; the image is then opaque.
void whiteUnder(cairo_surface_t* s) {
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
}

// The surface's pixels as a QImage, without a copy: the image keeps a
// reference to the surface. cairo's ARGB32 is Qt's (A)RGB32 in memory.
QImage imageOf(const std::shared_ptr<_cairo_surface>& s, QImage::Format format) {
    cairo_surface_t* surface = cairo_surface_reference(s.get());
    return QImage(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), format,
                  [](void* p) { cairo_surface_destroy(static_cast<cairo_surface_t*>(p)); }, surface);
}

}  // namespace

void GenerateSheet(const SheetRequest& req, const std::string& path, const SheetProgress& progress) {
    throwIfCancelled(progress.cancel);
    const std::atomic<bool>* cancel = progress.cancel;
    const int total = progress.onPage ? SheetPageCount(req) : 0;
    PdfTarget target;
    target.onPage = [&progress, cancel, total](int done) {
        if (cancel && cancel->load()) return false;
        if (progress.onPage && done > 0) progress.onPage(done, std::max(done, total));
        return true;
    };
    runSheet(req, path, target);
}

int SheetPageCount(const SheetRequest& req) {
    PdfTarget target;
    target.mode = PdfTarget::Mode::Count;
    runSheet(req, std::string(), target);
    return target.pages;
}

QImage RenderSheetPage(const SheetRequest& req, int pageIndex, int widthPx, const std::atomic<bool>* cancel) {
    const PdfTarget page = drawPage(req, pageIndex, widthPx, cancel);
    whiteUnder(page.image.get());
    return imageOf(page.image, QImage::Format_RGB32);
}

QImage RenderSheetPreviewImage(const SheetRequest& req, int pageIndex, int widthPx,
                               const std::atomic<bool>* cancel) {
    const PdfTarget page = drawPage(req, pageIndex, widthPx, cancel);
    if (page.imageUsesAlpha) return imageOf(page.image, QImage::Format_ARGB32_Premultiplied);
    whiteUnder(page.image.get());
    return imageOf(page.image, QImage::Format_RGB32);
}

}  // namespace rariro
