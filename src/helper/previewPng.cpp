#include "helper/previewPng.h"

#include <cairo.h>

#include <cstdio>

#include "helper/fileUtils.h"
#include "helper/sheetPreview.h"

namespace rariro {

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

std::string WritePreviewPngBytes(const std::string& png, const std::string& pngPath) {
    // The hand-over file of the preview: a link planted at its name is
    // replaced, never followed.
    std::string err = WriteFileAtomically(pngPath, png, AtLink::Replace);
    if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
    return err;
}

}  // namespace rariro
