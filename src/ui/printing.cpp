// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "helper/fileUtils.h"
#include "helper/pdfPages.h"
#include "helper/sheetPreview.h"
#include "ui/controller.h"
#include "ui/previewPanel.h"

namespace rariro {

namespace {

constexpr double mmPerInch = 25.4;

// The part of the CUPS library used here, loaded when first needed: Qt's
// own print support loads the same library, and the program runs where
// it is missing (printing then goes through Qt alone).
struct CupsOption {
    char* name;
    char* value;
};
using CupsPrintFile = int (*)(const char* name, const char* filename, const char* title, int numOptions,
                              CupsOption* options);
using CupsLastErrorString = const char* (*)();

struct Cups {
    CupsPrintFile printFile = nullptr;
    CupsLastErrorString lastError = nullptr;
};

const Cups& cups() {
    static Cups c;
    static std::once_flag once;
    std::call_once(once, [] {
        QLibrary lib(QStringLiteral("cups"), 2);
        if (!lib.load()) return;
        c.printFile = reinterpret_cast<CupsPrintFile>(lib.resolve("cupsPrintFile"));
        c.lastError = reinterpret_cast<CupsLastErrorString>(lib.resolve("cupsLastErrorString"));
    });
    return c;
}

std::string cupsSpool(const QString& printer, const QString& pdfPath, const QString& title,
                      const SpoolOptions& options) {
    const Cups& c = cups();
    if (!c.printFile) return "The printer cannot be started.";
    std::vector<std::string> texts;
    texts.reserve(options.size() * 2);
    for (const auto& [name, value] : options) {
        texts.push_back(name);
        texts.push_back(value);
    }
    std::vector<CupsOption> list;
    for (size_t i = 0; i + 1 < texts.size(); i += 2) list.push_back({texts[i].data(), texts[i + 1].data()});
    const QByteArray name = printer.toLocal8Bit();
    const QByteArray file = QFile::encodeName(pdfPath);
    const QByteArray job = title.toUtf8();
    const int id = c.printFile(name.constData(), file.constData(), job.constData(), static_cast<int>(list.size()),
                               list.data());
    if (id > 0) return {};
    const char* why = c.lastError ? c.lastError() : nullptr;
    return why && *why ? std::string("The printer cannot be started: ") + why : "The printer cannot be started.";
}

// "1-3,7" for CUPS's page-ranges, from pages counted from 0.
std::string pageRanges(const std::vector<int>& pages) {
    std::string out;
    for (size_t i = 0; i < pages.size();) {
        size_t j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(pages[i] + 1);
        if (j > i) out += '-' + std::to_string(pages[j] + 1);
        i = j + 1;
    }
    return out;
}

// The copies of a file: all pages then all again (collated), or each page
// as often as asked in turn.
std::vector<int> withCopies(const std::vector<int>& pages, int copies, bool collate) {
    std::vector<int> out;
    copies = std::max(1, copies);
    if (collate) {
        for (int c = 0; c < copies; ++c) out.insert(out.end(), pages.begin(), pages.end());
    } else {
        for (int p : pages) out.insert(out.end(), static_cast<size_t>(copies), p);
    }
    return out;
}

void stopIfCancelled(const JobControl& control) {
    if (control.cancelled()) throw SheetCancelled();
}

// The sheet written as a save writes it (by the same writer), into `path`.
void writeSheet(const SheetRequest& req, const std::string& path, const JobControl& control) {
    const SheetWriter writer = sheetWriter();
    writer(req, path, SheetProgress{control.progress, control.cancel});
}

// The selected pages (and copies) of the sheet written at `source`, as a
// file at `target`, whole.
void writeSelection(const std::string& source, const std::vector<int>& pages, const std::string& target) {
    std::string pdf, picked;
    if (!ReadWholeFile(source, pdf)) throw SheetError("The written sheet cannot be read back.");
    if (const std::string why = SelectPdfPages(pdf, pages, picked); !why.empty()) throw SheetError(why);
    if (const std::string why = CheckOutputPath(target); !why.empty()) throw SheetError(why);
    if (const std::string why = WriteFileAtomically(target, picked); !why.empty()) throw SheetError(why);
}

void printToPdfFile(QPrinter& printer, const PrintOrder& order, const std::vector<int>& pages,
                    const JobControl& control) {
    const std::string target = QFile::encodeName(printer.outputFileName()).toStdString();
    const std::vector<int> all = withCopies(pages, printer.copyCount(), printer.collateCopies());
    bool whole = static_cast<int>(all.size()) == order.pageCount;
    for (size_t i = 0; whole && i < all.size(); ++i) whole = all[i] == static_cast<int>(i);
    // The writer replaces the target only once the file is complete, so a
    // cancelled or failed print leaves no file behind (and an earlier one
    // as it was).
    if (whole) {
        writeSheet(order.req, target, control);
        return;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw SheetError("Cannot write [" + QDir::tempPath().toStdString() + "]");
    const std::string source = QFile::encodeName(scratch.filePath(QStringLiteral("sheet.pdf"))).toStdString();
    writeSheet(order.req, source, control);
    stopIfCancelled(control);
    writeSelection(source, all, target);
}

void spoolPdf(QPrinter& printer, const PrintOrder& order, const std::vector<int>& pages, const JobControl& control) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw SheetError("Cannot write [" + QDir::tempPath().toStdString() + "]");
    const QString source = scratch.filePath(QStringLiteral("sheet.pdf"));
    writeSheet(order.req, QFile::encodeName(source).toStdString(), control);
    stopIfCancelled(control);
    const SpoolOptions options = PrintServiceOptions(printer, order.pageCount, pages);
    // The service copies the file into its spool before it answers; the
    // scratch folder may go right after.
    if (const std::string why = pdfSpooler()(printer.printerName(), source, printer.docName(), options); !why.empty())
        throw SheetError(why);
}

void printRaster(QPrinter& printer, const PrintOrder& order, const std::vector<int>& pages,
                 const JobControl& control) {
    const int dpi = std::min(printer.resolution(), maxPrintDpi);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const int widthPx = static_cast<int>(std::lround(a4.width() / mmPerInch * dpi));
    // The A4 area in the printer's own units, from the paper's corner (full page).
    const double unit = printer.resolution() / mmPerInch;
    const QRectF target(0, 0, a4.width() * unit, a4.height() * unit);

    QPainter painter;
    if (!painter.begin(&printer)) throw SheetError("The printer cannot be started.");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int total = static_cast<int>(pages.size());
    for (int i = 0; i < total; ++i) {
        if (control.cancelled()) {
            printer.abort();
            painter.end();
            throw SheetCancelled();
        }
        const PreviewPanel::PageRenderer render = PreviewPanel::renderer();
        const QImage image = render(order.req, pages[static_cast<size_t>(i)], widthPx, control.cancel);
        if (i > 0) printer.newPage();
        painter.drawImage(target, image);
        if (control.progress) control.progress(i + 1, total);
    }
    painter.end();
}

}  // namespace

void PreparePrinter(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

std::vector<int> SelectedPages(const PrintOrder& order) {
    const int from = std::max(1, order.from);
    const int to = std::min(order.to, order.pageCount);
    const int answerPages = std::clamp(order.answerPages, 0, order.pageCount);
    const int firstAnswer = order.answersOnly && answerPages > 0 ? order.pageCount - answerPages + 1 : 1;
    std::vector<int> pages;
    for (int p = std::max(from, firstAnswer); p <= to; ++p) pages.push_back(p - 1);
    return pages;
}

SpoolOptions PrintServiceOptions(const QPrinter& printer, int pageCount, const std::vector<int>& pages) {
    SpoolOptions options;
    options.emplace_back("copies", std::to_string(std::max(1, printer.copyCount())));
    options.emplace_back("collate", printer.collateCopies() ? "true" : "false");
    if (static_cast<int>(pages.size()) != pageCount) options.emplace_back("page-ranges", pageRanges(pages));
    switch (printer.duplex()) {
        case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
        case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
        case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
        default: break;  // the queue's own setting
    }
    return options;
}

PdfSpooler& pdfSpooler() {
    static PdfSpooler spooler = cupsSpool;
    return spooler;
}

bool PdfSpoolingAvailable() { return cups().printFile != nullptr; }

PrintRoute ChoosePrintRoute(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return PrintRoute::PdfFile;
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
        printer.outputFileName().isEmpty() && PdfSpoolingAvailable())
        return PrintRoute::SpoolPdf;
    return PrintRoute::Raster;
}

void PrintSheet(QPrinter& printer, const PrintOrder& order, const JobControl& control) {
    const std::vector<int> pages = SelectedPages(order);
    if (pages.empty()) throw SheetError("No such page");
    switch (ChoosePrintRoute(printer)) {
        case PrintRoute::PdfFile: printToPdfFile(printer, order, pages, control); break;
        case PrintRoute::SpoolPdf: spoolPdf(printer, order, pages, control); break;
        case PrintRoute::Raster: printRaster(printer, order, pages, control); break;
    }
}

}  // namespace rariro
