#include "helper/sheetPreview.h"

#include <poppler-qt5.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace rariro {

namespace {

void throwIfCancelled(const std::atomic<bool>* cancel) {
    if (cancel && cancel->load()) throw SheetCancelled();
}

// The whole sheet written to a private temporary folder and read back.
QByteArray writeWholeSheet(const SheetRequest& req, const std::atomic<bool>* cancel) {
    throwIfCancelled(cancel);
    QTemporaryDir dir;
    if (!dir.isValid()) throw SheetError("Cannot make a temporary folder: " + dir.errorString().toStdString());
    const QString path = dir.filePath("sheet.pdf");
    GenerateSheet(req, path.toStdString());
    throwIfCancelled(cancel);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw SheetError(f.errorString().toStdString());
    return f.readAll();
}

std::unique_ptr<Poppler::Document> loadSheet(const QByteArray& pdf) {
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(pdf));
    if (!doc || doc->isLocked()) throw SheetError("The written sheet cannot be read back.");
    return doc;
}

}  // namespace

void GenerateSheet(const SheetRequest& req, const std::string& path, const SheetProgress& progress) {
    throwIfCancelled(progress.cancel);
    GenerateSheet(req, path);
    if (progress.onPage) {
        const int n = SheetPageCount(req);
        progress.onPage(n, n);
    }
}

int SheetPageCount(const SheetRequest& req) {
    return loadSheet(writeWholeSheet(req, nullptr))->numPages();
}

QImage RenderSheetPage(const SheetRequest& req, int pageIndex, int widthPx, const std::atomic<bool>* cancel) {
    const QByteArray pdf = writeWholeSheet(req, cancel);
    auto doc = loadSheet(pdf);
    if (pageIndex < 0 || pageIndex >= doc->numPages()) throw SheetError("No such page");
    std::unique_ptr<Poppler::Page> page(doc->page(pageIndex));
    if (!page) throw SheetError("No such page");
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    const double dpi = 72.0 * widthPx / page->pageSizeF().width();
    QImage img = page->renderToImage(dpi, dpi);
    throwIfCancelled(cancel);
    if (img.isNull()) throw SheetError("The page cannot be drawn.");
    return img;
}

}  // namespace rariro
