// SPDX-License-Identifier: GPL-3.0-or-later
// The drawn pages as QImages, for the window. Kept apart from
// sheetPreview.cpp so that what needs no Qt GUI (the command-line tool)
// does not load it.
#include <cairo.h>

#include "helper/sheetPreview.h"

namespace rariro {

namespace {

// The surface's pixels as a QImage, without a copy: the image keeps a
// reference to the surface. cairo's ARGB32 is Qt's (A)RGB32 in memory.
QImage imageOf(const SheetPageImage& page) {
    cairo_surface_t* surface = cairo_surface_reference(page.surface.get());
    return QImage(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                  page.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32,
                  [](void* p) { cairo_surface_destroy(static_cast<cairo_surface_t*>(p)); }, surface);
}

}  // namespace

QImage RenderSheetPage(const SheetRequest& req, int pageIndex, int widthPx, const std::atomic<bool>* cancel) {
    return imageOf(DrawSheetPage(req, pageIndex, widthPx, PageBackground::White, cancel));
}

QImage RenderSheetPreviewImage(const SheetRequest& req, int pageIndex, int widthPx,
                               const std::atomic<bool>* cancel) {
    return imageOf(DrawSheetPage(req, pageIndex, widthPx, PageBackground::AsTheRasteriser, cancel));
}

}  // namespace rariro
