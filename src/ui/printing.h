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
#include "helper/pdfPages.h"
#include "helper/sheet.h"

class QPrinter;
class QStringList;

namespace rariro {

// The finest resolution pages are drawn in for a printer that needs images:
// beyond it a page image grows past 100 MB for no visible gain.
inline constexpr int maxPrintDpi = 600;

// Sets A4 portrait, no margins, the page at the paper's corner.
void PreparePrinter(QPrinter& printer);

// The print dialog's choices of which pages go onto which side of paper,
// beyond the from-to range. Qt hands them to the print service as job
// options; the program applies them itself when it writes the job, so that
// a printer, a PDF file and a queue that ignores them all get the same pages.
struct PageChoices {
    // "页数" such as "1,4" or "2-3,7": ranges from 1, inclusive, in the
    // order given. Empty: the from-to range.
    std::vector<std::pair<int, int>> list;
    // Odd or even sides of what is printed (the first, third … side), so
    // that printing the odd ones, turning the stack and printing the even
    // ones gives a two-sided printout of the very pages chosen.
    enum class Set { All, Odd, Even } set = Set::All;
    bool reverse = false;  // 反向打印: the last side first
    int perSheet = 1;      // 每张页数: 1, 2, 4, 6, 9 or 16 pages on one side
    // How they fill the side: "lrtb" (left to right, then top to bottom),
    // "lrbt", "rltb", "rlbt", "tblr", "tbrl", "btlr" or "btrl".
    std::string fill = "lrtb";
};

// Parses "1,4", "2-5,7": ranges from 1; false for anything else (an empty
// text, a zero, a range running backwards).
bool ParsePageList(const std::string& text, std::vector<std::pair<int, int>>& out);

// The dialog's choices as the printer holds them after the dialog: the
// print-service options Qt keeps on a printer of the system's print
// service, and the page order.
PageChoices ReadPageChoices(const QPrinter& printer);
// The same from the service options (name, value, name, value …), the
// reverse order choice and the first page of a from-to range (0: none).
PageChoices PageChoicesFromOptions(const QStringList& options, bool reverse, int rangeFrom);
// Removes those options from the printer, so that the service does not
// apply them a second time to what the program already arranged.
void DropPageChoiceOptions(QPrinter& printer);
// The print-service options the printer holds that the program does not
// apply itself (the printer's own settings from 打印机属性), as name/value.
std::vector<std::pair<std::string, std::string>> OtherServiceOptions(const QPrinter& printer);

// What is to be printed, from the print dialog's choices.
struct PrintOrder {
    SheetRequest req;
    int pageCount = 0;         // the sheet's pages
    int from = 1, to = 1;      // the range asked for, from 1, inclusive
    int answerPages = 0;       // the answer pages at the sheet's end
    bool answersOnly = false;  // only those (within the range)
    PageChoices choices;
};

// The pages (from 0, in order) the order selects: the page list, else the
// range, clamped to the sheet, narrowed to the answer pages when asked.
// Empty when none.
std::vector<int> SelectedPages(const PrintOrder& order);

// The sides of paper printed, in order, one copy: for each side the page
// (from 0) of each of its cells, counted row by row from the top left (-1:
// an empty cell): the selected pages put perSheet to a side in the fill
// order, then the odd or even sides, then reversed when asked. Empty when
// nothing is selected.
std::vector<std::vector<int>> PrintedSides(const PrintOrder& order);

// The cells of a side of `perSheet` pages (CUPS's layouts: 2 and 6 on a
// landscape side, 4, 9 and 16 on a portrait one).
PdfGrid GridForPagesPerSheet(int perSheet);

// How a printer is reached.
enum class PrintRoute {
    PdfFile,   // print to a PDF file: the sheet's PDF is the file
    SpoolPdf,  // a print queue of the system's print service, which takes PDF
    Raster,    // anything else: page images through Qt's print engine
};
PrintRoute ChoosePrintRoute(const QPrinter& printer);

// The print service's job options for the printer's choices: copies,
// collate and sides, and the printer's other settings (OtherServiceOptions).
// The pages and their arrangement are in the file itself.
using SpoolOptions = std::vector<std::pair<std::string, std::string>>;
SpoolOptions PrintServiceOptions(const QPrinter& printer);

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
