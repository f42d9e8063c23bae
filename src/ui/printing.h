// Printing a sheet: every page drawn at the printer's resolution and laid
// on the paper at its true A4 size, never scaled to fit.
#pragma once

#include "helper/jobRunner.h"
#include "helper/sheet.h"

class QPrinter;

namespace rariro {

// The finest resolution pages are drawn in for a printer: beyond it a page
// image grows past 100 MB for no visible gain.
inline constexpr int maxPrintDpi = 600;

// Sets A4 portrait, no margins, the page at the paper's corner.
void PreparePrinter(QPrinter& printer);

// Prints pages `from`..`to` (from 1, inclusive; clamped to the sheet's
// `pageCount` pages) of the sheet: each page drawn min(printer resolution,
// maxPrintDpi) dots per inch and placed at 210 × 297 mm from the paper's
// corner. Reports progress (pages printed of those asked) and stops when
// cancelled (SheetCancelled). Throws SheetError when the printer cannot be
// started or a page cannot be drawn. May run on a worker thread; the
// printer must not be used elsewhere meanwhile.
void PrintSheetPages(QPrinter& printer, const SheetRequest& req, int pageCount, int from, int to,
                     const JobControl& control);

}  // namespace rariro
