// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/sheetPreview.h"

#include <cairo.h>

#include <algorithm>

#include "helper/previewPng.h"
#include "helper/sheetPages.h"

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

}  // namespace

void GenerateSheet(const SheetRequest& req, const std::string& path, const SheetProgress& progress) {
    throwIfCancelled(progress.cancel);
    const std::atomic<bool>* cancel = progress.cancel;
    const int total = progress.onPage ? MeasureSheet(req).pages : 0;
    PdfTarget target;
    target.onPage = [&progress, cancel, total](int done) {
        if (cancel && cancel->load()) return false;
        if (progress.onPage && done > 0) progress.onPage(done, std::max(done, total));
        return true;
    };
    runSheet(req, path, target);
}

SheetPageImage DrawSheetPage(const SheetRequest& req, int pageIndex, int widthPx, PageBackground background,
                             const std::atomic<bool>* cancel) {
    const PdfTarget page = drawPage(req, pageIndex, widthPx, cancel);
    SheetPageImage out{page.image, background == PageBackground::AsTheRasteriser && page.imageUsesAlpha};
    if (!out.transparent) whiteUnder(out.surface.get());
    return out;
}

bool EncodeSheetPreviewPng(const SheetRequest& req, int pageIndex, const std::atomic<bool>* cancel,
                           std::string& png) {
    const SheetPageImage page = DrawSheetPage(req, pageIndex, kPreviewWidth, PageBackground::AsTheRasteriser, cancel);
    cairo_surface_t* s = page.surface.get();
    // cairo's ARGB32 words; an opaque page's alpha bytes are all 0xff.
    const PixelRows rows{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                         cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s),
                         page.transparent ? PixelLayout::Argb32Premultiplied : PixelLayout::Xrgb32};
    return EncodePng(rows, png, 1);
}

}  // namespace rariro
