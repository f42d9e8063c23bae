// SPDX-License-Identifier: GPL-3.0-or-later
// A sheet's pages on demand, and writing a sheet with progress and a way to
// stop. The window and the batch command use these; neither waits for a
// whole sheet just to show one page.
#pragma once

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "helper/sheet.h"

namespace rariro {

// Thrown when the work was stopped through SheetProgress::cancel. Nothing
// was written; an earlier file at the target stays as it was.
class SheetCancelled : public SheetError {
public:
    SheetCancelled() : SheetError("cancelled") {}
};

// Progress of long work. `onPage`, when set, is called from the working
// thread after each page with (pages done, pages in all). `cancel`, when
// set, is read between pages; once true the work stops with SheetCancelled.
struct SheetProgress {
    std::function<void(int done, int total)> onPage;
    const std::atomic<bool>* cancel = nullptr;
};

// Writes the sheet as GenerateSheet(req, path) does, reporting progress and
// stopping when asked (between pages). Throws SheetError, or SheetCancelled.
void GenerateSheet(const SheetRequest& req, const std::string& path, const SheetProgress& progress);

// Page `pageIndex` (from 0) of the sheet drawn onto a cairo image surface
// (ARGB32, premultiplied), `widthPx` pixels wide (height from the page's
// proportions, truncated: A4 at 1200 is 1697). Only that page is drawn, with
// the drawing calls that write it into the file. With White the page lies on
// white (opaque, as a PDF viewer shows the written file); with
// AsTheRasteriser a page on which anything is drawn with an opacity below 1
// stays on transparent black, as the preview rasteriser turns the written
// file into an image. Throws SheetError (a page index out of range
// included) or SheetCancelled. Safe to call from a worker thread. Needs no
// Qt GUI: the command-line tool encodes its previews from it.
enum class PageBackground { White, AsTheRasteriser };
struct SheetPageImage {
    std::shared_ptr<_cairo_surface> surface;
    bool transparent = false;  // see-through parts kept (else opaque)
};
SheetPageImage DrawSheetPage(const SheetRequest& req, int pageIndex, int widthPx, PageBackground background,
                             const std::atomic<bool>* cancel = nullptr);

// Draws page `pageIndex` of the sheet kPreviewWidth pixels wide as the
// preview rasteriser would show the written file (AsTheRasteriser) and
// encodes it as the preview's PNG into `png`. False when encoding failed;
// throws what DrawSheetPage throws.
bool EncodeSheetPreviewPng(const SheetRequest& req, int pageIndex, const std::atomic<bool>* cancel,
                           std::string& png);

// DrawSheetPage as a QImage (sheetPreviewImage.cpp), for the window.
// Page `pageIndex` (from 0) of the sheet, `widthPx` pixels wide (height
// from the page's proportions, truncated: A4 at 1200 is 1697), on white, as
// a PDF viewer would show the written file. Only that page is drawn, with
// the drawing calls that write it into the file, straight onto the image.
// Throws SheetError (a page index out of range included) or SheetCancelled.
// Safe to call from a worker thread.
QImage RenderSheetPage(const SheetRequest& req, int pageIndex, int widthPx,
                       const std::atomic<bool>* cancel = nullptr);

// The page as the preview rasteriser turns a written file into an image:
// on transparent black when anything on the page is drawn with an opacity
// below 1, on white otherwise.
QImage RenderSheetPreviewImage(const SheetRequest& req, int pageIndex, int widthPx,
                               const std::atomic<bool>* cancel = nullptr);

}  // namespace rariro
