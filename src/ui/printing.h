// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a sheet true to size on A4. Where the print system takes PDF
// (CUPS does), it gets the sheet's own vector PDF, as a save writes it;
// printed to a file, the file is that PDF. Only elsewhere is each page
// drawn as an image at the printer's resolution.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "helper/jobRunner.h"
#include "helper/sheet.h"

class QPrinter;

namespace rariro {

// The finest resolution pages are drawn in for a printer that needs images:
// beyond it a page image grows past 100 MB for no visible gain.
inline constexpr int maxPrintDpi = 600;

// Sets A4 portrait, no margins, the page at the paper's corner.
void PreparePrinter(QPrinter& printer);

// What is to be printed, from the print dialog's choices.
struct PrintOrder {
    SheetRequest req;
    int pageCount = 0;         // the sheet's pages
    int from = 1, to = 1;      // the range asked for, from 1, inclusive
    int answerPages = 0;       // the answer pages at the sheet's end
    bool answersOnly = false;  // only those (within the range)
};

// The pages (from 0, in order) the order selects: the range clamped to the
// sheet, narrowed to the answer pages when asked. Empty when none.
std::vector<int> SelectedPages(const PrintOrder& order);

// How a printer is reached.
enum class PrintRoute {
    PdfFile,   // print to a PDF file: the sheet's PDF is the file
    SpoolPdf,  // a print queue of the system's print service, which takes PDF
    Raster,    // anything else: page images through Qt's print engine
};
PrintRoute ChoosePrintRoute(const QPrinter& printer);

// The print service's job options for the printer's choices: copies,
// collate, page-ranges (pages from 0 of a sheet of `pageCount`; left out
// when all are printed) and sides.
using SpoolOptions = std::vector<std::pair<std::string, std::string>>;
SpoolOptions PrintServiceOptions(const QPrinter& printer, int pageCount, const std::vector<int>& pages);

// Hands a PDF file to the print service's queue `printer` with options:
// an empty string when queued, else why not. CUPS unless a test replaces it.
using PdfSpooler = std::function<std::string(const QString& printer, const QString& pdfPath, const QString& title,
                                             const SpoolOptions& options)>;
PdfSpooler& pdfSpooler();
// Whether the print service can be reached to take PDF.
bool PdfSpoolingAvailable();

// Prints the order on the printer by its route. Copies and collation come
// from the printer; for a file the pages are repeated, for a queue the
// service repeats them. Reports progress and stops when cancelled
// (SheetCancelled): a file is then not written at all. Throws SheetError
// when the printer cannot be started or a page cannot be drawn. May run on
// a worker thread; the printer must not be used elsewhere meanwhile.
void PrintSheet(QPrinter& printer, const PrintOrder& order, const JobControl& control);

}  // namespace rariro
