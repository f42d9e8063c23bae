// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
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

// The copies of a file: all sides then all again (collated), or each side
// as often as asked in turn.
template <typename Side>
std::vector<Side> withCopies(const std::vector<Side>& pages, int copies, bool collate) {
    std::vector<Side> out;
    copies = std::max(1, copies);
    if (collate) {
        for (int c = 0; c < copies; ++c) out.insert(out.end(), pages.begin(), pages.end());
    } else {
        for (const Side& p : pages) out.insert(out.end(), static_cast<size_t>(copies), p);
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

// The sides (and copies) of the sheet written at `source`, as a PDF.
std::string arrange(const std::string& source, const std::vector<std::vector<int>>& sides, int perSheet) {
    std::string pdf, out;
    if (!ReadWholeFile(source, pdf)) throw SheetError("The written sheet cannot be read back.");
    std::string why;
    if (perSheet <= 1) {
        std::vector<int> pages;
        for (const std::vector<int>& side : sides) pages.push_back(side.front());
        why = SelectPdfPages(pdf, pages, out);
    } else {
        why = ComposePdfSides(pdf, sides, GridForPagesPerSheet(perSheet), out);
    }
    if (!why.empty()) throw SheetError(why);
    return out;
}

void writeWhole(const std::string& target, const std::string& bytes) {
    if (const std::string why = CheckOutputPath(target); !why.empty()) throw SheetError(why);
    if (const std::string why = WriteFileAtomically(target, bytes); !why.empty()) throw SheetError(why);
}

// Whether the sides are the sheet's pages one to a side, all in order.
bool wholeSheet(const std::vector<std::vector<int>>& sides, int pageCount) {
    if (static_cast<int>(sides.size()) != pageCount) return false;
    for (size_t i = 0; i < sides.size(); ++i)
        if (sides[i].size() != 1 || sides[i][0] != static_cast<int>(i)) return false;
    return true;
}

void printToPdfFile(QPrinter& printer, const PrintOrder& order, const std::vector<std::vector<int>>& sides,
                    const JobControl& control) {
    const std::string target = QFile::encodeName(printer.outputFileName()).toStdString();
    const auto all = withCopies(sides, printer.copyCount(), printer.collateCopies());
    // The writer replaces the target only once the file is complete, so a
    // cancelled or failed print leaves no file behind (and an earlier one
    // as it was).
    if (wholeSheet(all, order.pageCount)) {
        writeSheet(order.req, target, control);
        return;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw SheetError("Cannot write [" + QDir::tempPath().toStdString() + "]");
    const std::string source = QFile::encodeName(scratch.filePath(QStringLiteral("sheet.pdf"))).toStdString();
    writeSheet(order.req, source, control);
    stopIfCancelled(control);
    writeWhole(target, arrange(source, all, order.choices.perSheet));
}

void spoolPdf(QPrinter& printer, const PrintOrder& order, const std::vector<std::vector<int>>& sides,
              const JobControl& control) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw SheetError("Cannot write [" + QDir::tempPath().toStdString() + "]");
    QString source = scratch.filePath(QStringLiteral("sheet.pdf"));
    writeSheet(order.req, QFile::encodeName(source).toStdString(), control);
    stopIfCancelled(control);
    // The queue gets the very sides to print, one copy; it makes the copies.
    if (!wholeSheet(sides, order.pageCount)) {
        const QString arranged = scratch.filePath(QStringLiteral("job.pdf"));
        writeWhole(QFile::encodeName(arranged).toStdString(),
                   arrange(QFile::encodeName(source).toStdString(), sides, order.choices.perSheet));
        source = arranged;
    }
    const SpoolOptions options = PrintServiceOptions(printer);
    // The service copies the file into its spool before it answers; the
    // scratch folder may go right after.
    if (const std::string why = pdfSpooler()(printer.printerName(), source, printer.docName(), options); !why.empty())
        throw SheetError(why);
}

void printRaster(QPrinter& printer, const PrintOrder& order, const std::vector<std::vector<int>>& sides,
                 const JobControl& control) {
    const PdfGrid grid = GridForPagesPerSheet(order.choices.perSheet);
    if (grid.landscape) printer.setPageOrientation(QPageLayout::Landscape);
    const int dpi = std::min(printer.resolution(), maxPrintDpi);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // The side in the printer's own units, from the paper's corner (full page).
    const double unit = printer.resolution() / mmPerInch;
    const QSizeF side = grid.landscape ? QSizeF(a4.height() * unit, a4.width() * unit)
                                       : QSizeF(a4.width() * unit, a4.height() * unit);
    const QSizeF cell(side.width() / grid.columns, side.height() / grid.rows);
    // A page fills its cell's width or height, whichever comes first.
    const double scale = std::min(cell.width() / (a4.width() * unit), cell.height() / (a4.height() * unit));
    const QSizeF pageSize(a4.width() * unit * scale, a4.height() * unit * scale);
    const int widthPx = static_cast<int>(std::lround(a4.width() / mmPerInch * dpi * std::min(1.0, scale)));

    QPainter painter;
    if (!painter.begin(&printer)) throw SheetError("The printer cannot be started.");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int total = static_cast<int>(sides.size());
    for (int i = 0; i < total; ++i) {
        const std::vector<int>& cells = sides[static_cast<size_t>(i)];
        if (i > 0) printer.newPage();
        for (size_t c = 0; c < cells.size(); ++c) {
            if (control.cancelled()) {
                printer.abort();
                painter.end();
                throw SheetCancelled();
            }
            if (cells[c] < 0) continue;
            const PreviewPanel::PageRenderer render = PreviewPanel::renderer();
            const QImage image = render(order.req, cells[c], widthPx, control.cancel);
            const int column = static_cast<int>(c) % grid.columns, row = static_cast<int>(c) / grid.columns;
            const QPointF corner(column * cell.width() + (cell.width() - pageSize.width()) / 2,
                                 row * cell.height() + (cell.height() - pageSize.height()) / 2);
            painter.drawImage(QRectF(corner, pageSize), image);
        }
        if (control.progress) control.progress(i + 1, total);
    }
    painter.end();
}

// The print-service options of a printer of the system's print service
// (Qt keeps them on the printer's engine under this key), name then value.
const QPrintEngine::PrintEnginePropertyKey kServiceOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QStringList serviceOptions(const QPrinter& printer) {
    QPrintEngine* engine = printer.printEngine();
    return engine ? engine->property(kServiceOptions).toStringList() : QStringList();
}

// The options the program applies itself.
bool isPageChoice(const QString& name) {
    static const QStringList names = {QStringLiteral("page-ranges"), QStringLiteral("page-set"),
                                      QStringLiteral("number-up"),   QStringLiteral("number-up-layout"),
                                      QStringLiteral("outputorder"), QStringLiteral("copies"),
                                      QStringLiteral("collate"),     QStringLiteral("sides")};
    return names.contains(name);
}

}  // namespace

void PreparePrinter(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

std::vector<int> SelectedPages(const PrintOrder& order) {
    const int answerPages = std::clamp(order.answerPages, 0, order.pageCount);
    const int firstAnswer = order.answersOnly && answerPages > 0 ? order.pageCount - answerPages + 1 : 1;
    std::vector<std::pair<int, int>> ranges = order.choices.list;
    if (ranges.empty()) ranges.emplace_back(std::max(1, order.from), order.to);
    std::vector<int> pages;
    for (const auto& [first, last] : ranges)
        for (int p = std::max(first, firstAnswer); p <= std::min(last, order.pageCount); ++p) pages.push_back(p - 1);
    return pages;
}

SpoolOptions PrintServiceOptions(const QPrinter& printer) {
    SpoolOptions options;
    options.emplace_back("copies", std::to_string(std::max(1, printer.copyCount())));
    options.emplace_back("collate", printer.collateCopies() ? "true" : "false");
    switch (printer.duplex()) {
        case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
        case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
        case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
        default: break;  // the queue's own setting
    }
    for (const auto& other : OtherServiceOptions(printer)) options.push_back(other);
    return options;
}

bool ParsePageList(const std::string& text, std::vector<std::pair<int, int>>& out) {
    out.clear();
    const QStringList items = QString::fromStdString(text).split(QLatin1Char(','));
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        const QStringList ends = item.split(QLatin1Char('-'));
        if (item.isEmpty() || ends.size() > 2) return false;
        bool ok1 = false, ok2 = false;
        const int first = ends[0].trimmed().toInt(&ok1);
        const int last = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : (ok2 = ok1, first);
        if (!ok1 || !ok2 || first < 1 || last < first) return false;
        out.emplace_back(first, last);
    }
    return !out.empty();
}

PageChoices PageChoicesFromOptions(const QStringList& options, bool reverse, int rangeFrom) {
    PageChoices c;
    c.reverse = reverse;
    for (int i = 0; i + 1 < options.size(); i += 2) {
        const QString& name = options[i];
        const QString value = options[i + 1].trimmed();
        if (name == QLatin1String("page-ranges")) {
            ParsePageList(value.toStdString(), c.list);
        } else if (name == QLatin1String("page-set")) {
            c.set = value == QLatin1String("odd")    ? PageChoices::Set::Odd
                    : value == QLatin1String("even") ? PageChoices::Set::Even
                                                     : PageChoices::Set::All;
        } else if (name == QLatin1String("number-up")) {
            const int n = value.toInt();
            if (n == 2 || n == 4 || n == 6 || n == 9 || n == 16) c.perSheet = n;
        } else if (name == QLatin1String("number-up-layout")) {
            c.fill = value.toStdString();
        } else if (name == QLatin1String("outputorder") && value == QLatin1String("reverse")) {
            c.reverse = true;
        }
    }
    // Qt asks the service for the other set when a from-to range starts on
    // an even page (the service counts the document's page numbers); here
    // odd and even count the sides printed, so that is undone.
    if (c.set != PageChoices::Set::All && rangeFrom > 0 && rangeFrom % 2 == 0)
        c.set = c.set == PageChoices::Set::Odd ? PageChoices::Set::Even : PageChoices::Set::Odd;
    return c;
}

PageChoices ReadPageChoices(const QPrinter& printer) {
    return PageChoicesFromOptions(serviceOptions(printer), printer.pageOrder() == QPrinter::LastPageFirst,
                                  printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0);
}

void DropPageChoiceOptions(QPrinter& printer) {
    QPrintEngine* engine = printer.printEngine();
    if (!engine) return;
    const QStringList options = serviceOptions(printer);
    if (options.isEmpty()) return;
    QStringList kept;
    for (int i = 0; i + 1 < options.size(); i += 2)
        if (!isPageChoice(options[i])) kept << options[i] << options[i + 1];
    engine->setProperty(kServiceOptions, kept);
}

std::vector<std::pair<std::string, std::string>> OtherServiceOptions(const QPrinter& printer) {
    std::vector<std::pair<std::string, std::string>> out;
    const QStringList options = serviceOptions(printer);
    for (int i = 0; i + 1 < options.size(); i += 2)
        if (!isPageChoice(options[i])) out.emplace_back(options[i].toStdString(), options[i + 1].toStdString());
    return out;
}

PdfGrid GridForPagesPerSheet(int perSheet) {
    switch (perSheet) {
        case 2: return {2, 1, true};
        case 4: return {2, 2, false};
        case 6: return {3, 2, true};
        case 9: return {3, 3, false};
        case 16: return {4, 4, false};
        default: return {1, 1, false};
    }
}

std::vector<std::vector<int>> PrintedSides(const PrintOrder& order) {
    const std::vector<int> pages = SelectedPages(order);
    const PageChoices& c = order.choices;
    const int n = std::max(1, c.perSheet);
    const PdfGrid grid = GridForPagesPerSheet(n);
    // The cell (row by row from the top left) of the k-th page of a side.
    const std::string fill = c.fill.size() == 4 ? c.fill : std::string("lrtb");
    const bool columnsFirst = fill[0] == 't' || fill[0] == 'b';
    const bool rightToLeft = fill.find("rl") != std::string::npos;
    const bool bottomUp = fill.find("bt") != std::string::npos;
    auto cellOf = [&](int k) {
        int column = columnsFirst ? k / grid.rows : k % grid.columns;
        int row = columnsFirst ? k % grid.rows : k / grid.columns;
        if (rightToLeft) column = grid.columns - 1 - column;
        if (bottomUp) row = grid.rows - 1 - row;
        return row * grid.columns + column;
    };
    std::vector<std::vector<int>> sides;
    for (size_t i = 0; i < pages.size(); i += static_cast<size_t>(n)) {
        std::vector<int> side(static_cast<size_t>(grid.columns * grid.rows), -1);
        if (n == 1) side = {pages[i]};
        else
            for (int k = 0; k < n && i + static_cast<size_t>(k) < pages.size(); ++k)
                side[static_cast<size_t>(cellOf(k))] = pages[i + static_cast<size_t>(k)];
        sides.push_back(side);
    }
    if (c.set != PageChoices::Set::All) {
        std::vector<std::vector<int>> kept;
        for (size_t i = 0; i < sides.size(); ++i)
            if ((i % 2 == 0) == (c.set == PageChoices::Set::Odd)) kept.push_back(sides[i]);
        sides.swap(kept);
    }
    if (c.reverse) std::reverse(sides.begin(), sides.end());
    return sides;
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
    const std::vector<std::vector<int>> sides = PrintedSides(order);
    if (sides.empty()) throw SheetError("No such page");
    // The pages are arranged here; the service must not do it again.
    DropPageChoiceOptions(printer);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    switch (ChoosePrintRoute(printer)) {
        case PrintRoute::PdfFile: printToPdfFile(printer, order, sides, control); break;
        case PrintRoute::SpoolPdf: spoolPdf(printer, order, sides, control); break;
        case PrintRoute::Raster: printRaster(printer, order, sides, control); break;
    }
}

}  // namespace rariro
