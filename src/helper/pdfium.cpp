// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/pdfium.h"

#include <poppler-qt5.h>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "helper/fileUtils.h"
#include "helper/pngWriter.h"

namespace rariro {
namespace pdfium {

struct DocumentData {
    std::unique_ptr<Poppler::Document> doc;
    const char* data = nullptr;
    size_t size = 0;
};

struct PageData {
    DocumentData* doc = nullptr;
    int index = 0;
    std::unique_ptr<Poppler::Page> page;
};

// The pixels live in a QImage (ARGB32, or RGB32 without alpha: both are
// 0xAARRGGBB words, i.e. blue, green, red, alpha in memory on the machines
// we build for). A fill of the whole bitmap is only remembered until the
// pixels are needed, so that a page rendered over a plain background can be
// rendered onto that background directly instead of being painted over a
// filled copy.
struct BitmapData {
    QImage image;
    bool pendingFill = true;
    QRgb fill = 0;  // 0xAARRGGBB; alpha forced to 0xFF for bitmaps without alpha
    bool hasAlpha() const { return image.format() == QImage::Format_ARGB32; }
    void materialise() {
        if (!pendingFill) return;
        image.fill(fill);
        pendingFill = false;
    }
};

namespace {

unsigned long g_lastError = FPDF_ERR_SUCCESS;

// Poppler reports every syntax problem of a damaged file on the console; the
// rasteriser's own diagnostic lines say what matters.
void quietPoppler(const QString&, const QVariant&) {}

// A blend mode counts as normal when it is /Normal or /Compatible; an array
// names the preferred mode first.
bool isNormalBlendMode(QPDFObjectHandle bm) {
    if (bm.isArray()) {
        if (bm.getArrayNItems() == 0) return true;
        bm = bm.getArrayItem(0);
    }
    if (!bm.isName()) return true;  // malformed: ignored, as a renderer would
    return bm.getName() == "/Normal" || bm.getName() == "/Compatible";
}

bool extGStateUsesTransparency(QPDFObjectHandle gs) {
    if (!gs.isDictionary()) return false;
    for (const char* key : {"/CA", "/ca"}) {
        QPDFObjectHandle a = gs.getKey(key);
        if (a.isNumber() && a.getNumericValue() < 1.0) return true;
    }
    QPDFObjectHandle smask = gs.getKey("/SMask");
    if (!smask.isNull() && !smask.isNameAndEquals("/None")) return true;
    QPDFObjectHandle bm = gs.getKey("/BM");
    if (!bm.isNull() && !isNormalBlendMode(bm)) return true;
    return false;
}

bool pageUsesTransparency(const char* data, size_t size, int index) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("preview", data, size);
    const std::vector<QPDFObjectHandle>& pages = q.getAllPages();
    if (index < 0 || static_cast<size_t>(index) >= pages.size()) return false;
    QPDFObjectHandle page = pages[static_cast<size_t>(index)];
    QPDFObjectHandle group = page.getKey("/Group");
    if (group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency")) return true;
    // Resources may be inherited from the page tree.
    QPDFObjectHandle resources = QPDFPageObjectHelper(page).getAttribute("/Resources", false);
    QPDFObjectHandle states = resources.getKeyIfDict("/ExtGState");
    if (!states.isDictionary()) return false;
    for (auto item : states.ditems())
        if (extGStateUsesTransparency(item.second)) return true;
    return false;
}

}  // namespace

void FPDF_InitLibrary() {
    Poppler::setDebugErrorFunction(quietPoppler, QVariant());
    g_lastError = FPDF_ERR_SUCCESS;
}

void FPDF_DestroyLibrary() { g_lastError = FPDF_ERR_SUCCESS; }

FPDF_DOCUMENT FPDF_LoadMemDocument(const void* data, int size, const char* password) {
    if (size < 0 || (data == nullptr && size > 0)) {
        g_lastError = FPDF_ERR_FILE;
        return nullptr;
    }
    const char* bytes = static_cast<const char*>(data);
    const QByteArray pw = password ? QByteArray(password) : QByteArray();
    std::unique_ptr<Poppler::Document> doc(
        size == 0 ? nullptr : Poppler::Document::loadFromData(QByteArray::fromRawData(bytes, size), pw, pw));
    if (!doc) {
        g_lastError = FPDF_ERR_FORMAT;
        return nullptr;
    }
    if (doc->isLocked()) {
        g_lastError = FPDF_ERR_PASSWORD;
        return nullptr;
    }
    auto* d = new DocumentData;
    d->doc = std::move(doc);
    d->data = bytes;
    d->size = static_cast<size_t>(size);
    g_lastError = FPDF_ERR_SUCCESS;
    return d;
}

unsigned long FPDF_GetLastError() { return g_lastError; }

void FPDF_CloseDocument(FPDF_DOCUMENT doc) { delete doc; }

FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT doc, int index) {
    if (!doc || index < 0 || index >= doc->doc->numPages()) {
        g_lastError = FPDF_ERR_PAGE;
        return nullptr;
    }
    std::unique_ptr<Poppler::Page> page(doc->doc->page(index));
    if (!page) {
        g_lastError = FPDF_ERR_PAGE;
        return nullptr;
    }
    auto* p = new PageData;
    p->doc = doc;
    p->index = index;
    p->page = std::move(page);
    return p;
}

void FPDF_ClosePage(FPDF_PAGE page) { delete page; }

double FPDF_GetPageWidth(FPDF_PAGE page) { return page ? page->page->pageSizeF().width() : 0.0; }

double FPDF_GetPageHeight(FPDF_PAGE page) { return page ? page->page->pageSizeF().height() : 0.0; }

int FPDFPage_HasTransparency(FPDF_PAGE page) {
    if (!page) return 0;
    try {
        return pageUsesTransparency(page->doc->data, page->doc->size, page->index) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;  // objects qpdf cannot read: treated as opaque
    }
}

FPDF_BITMAP FPDFBitmap_Create(int width, int height, int alpha) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* b = new BitmapData;
    b->image = QImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (b->image.isNull()) {
        delete b;
        return nullptr;
    }
    b->fill = alpha ? 0x00000000u : 0xFF000000u;
    return b;
}

void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) { delete bitmap; }

void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height, unsigned long color) {
    if (!bitmap) return;
    QRgb c = static_cast<QRgb>(color & 0xFFFFFFFFu);
    if (!bitmap->hasAlpha()) c |= 0xFF000000u;
    const QRect r = QRect(left, top, width, height).intersected(bitmap->image.rect());
    if (r.isEmpty()) return;
    if (r == bitmap->image.rect()) {
        bitmap->pendingFill = true;
        bitmap->fill = c;
        return;
    }
    bitmap->materialise();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap->image.scanLine(y));
        std::fill(row + r.left(), row + r.right() + 1, c);
    }
}

void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
    if (!bitmap) return nullptr;
    bitmap->materialise();
    return bitmap->image.bits();
}

int FPDFBitmap_GetStride(FPDF_BITMAP bitmap) { return bitmap ? bitmap->image.bytesPerLine() : 0; }
int FPDFBitmap_GetWidth(FPDF_BITMAP bitmap) { return bitmap ? bitmap->image.width() : 0; }
int FPDFBitmap_GetHeight(FPDF_BITMAP bitmap) { return bitmap ? bitmap->image.height() : 0; }

bool FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags) {
    if (!bitmap || !page || size_x <= 0 || size_y <= 0) return false;
    rotate &= 3;
    QSizeF pts = page->page->pageSizeF();
    if (rotate % 2) pts.transpose();
    if (!(pts.width() > 0 && pts.height() > 0)) return false;
    const double xres = size_x * 72.0 / pts.width();
    const double yres = size_y * 72.0 / pts.height();

    // The page goes straight onto the bitmap's background when the bitmap
    // is one plain colour that Poppler can render on by itself: opaque (its
    // paper colour) or transparent black (no paper at all).
    const bool covers = start_x == 0 && start_y == 0 && size_x == bitmap->image.width() &&
                        size_y == bitmap->image.height();
    const bool opaqueFill = qAlpha(bitmap->fill) == 255;
    const bool direct = covers && bitmap->pendingFill && (opaqueFill || bitmap->fill == 0);

    Poppler::Document& doc = *page->doc->doc;
    doc.setRenderHint(Poppler::Document::Antialiasing, true);
    doc.setRenderHint(Poppler::Document::TextAntialiasing, true);
    doc.setRenderHint(Poppler::Document::HideAnnotations, !(flags & FPDF_ANNOT));
    const bool onPaper = direct && opaqueFill;
    doc.setRenderHint(Poppler::Document::IgnorePaperColor, !onPaper);
    doc.setPaperColor(onPaper ? QColor::fromRgb(bitmap->fill) : QColor(Qt::white));

    static const Poppler::Page::Rotation rotations[] = {Poppler::Page::Rotate0, Poppler::Page::Rotate90,
                                                        Poppler::Page::Rotate180, Poppler::Page::Rotate270};
    QImage drawn = page->page->renderToImage(xres, yres, 0, 0, size_x, size_y, rotations[rotate]);
    if (drawn.isNull()) return false;

    if (direct && drawn.size() == bitmap->image.size()) {
        const QImage::Format want = bitmap->image.format();
        if (drawn.format() == QImage::Format_RGB32 && want == QImage::Format_ARGB32)
            drawn.reinterpretAsFormat(want);  // opaque pixels read the same either way
        else if (drawn.format() != want)
            drawn = drawn.convertToFormat(want);
        if (drawn.isNull()) return false;
        bitmap->image = std::move(drawn);
        bitmap->pendingFill = false;
        return true;
    }
    bitmap->materialise();
    QPainter painter(&bitmap->image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(start_x, start_y, size_x, size_y), drawn);
    return painter.end();
}

std::string ErrorName(unsigned long code) {
    switch (code) {
        case FPDF_ERR_SUCCESS: return "FPDF_ERR_SUCCESS";
        case FPDF_ERR_UNKNOWN: return "FPDF_ERR_UNKNOWN";
        case FPDF_ERR_FILE: return "FPDF_ERR_FILE";
        case FPDF_ERR_FORMAT: return "FPDF_ERR_FORMAT";
        case FPDF_ERR_PASSWORD: return "FPDF_ERR_PASSWORD";
        case FPDF_ERR_SECURITY: return "FPDF_ERR_SECURITY";
        case FPDF_ERR_PAGE: return "FPDF_ERR_PAGE";
        default: return "Unknown error: " + std::to_string(code);
    }
}

std::string NewDocument(const std::string& data, Document& doc, bool diagnostics) {
    doc.handle = nullptr;
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        g_lastError = FPDF_ERR_FILE;
        if (diagnostics) std::fprintf(stderr, "%s\n", ErrorName(FPDF_ERR_FILE).c_str());
        return "Error due to";
    }
    doc.handle = FPDF_LoadMemDocument(data.data(), static_cast<int>(data.size()), nullptr);
    if (doc.handle) return {};
    if (diagnostics) std::fprintf(stderr, "%s\n", ErrorName(FPDF_GetLastError()).c_str());
    return "Error due to";
}

std::string RenderCoverPage(const Document& doc, int width, QImage& image) {
    image = QImage();
    FPDF_PAGE page = FPDF_LoadPage(doc.handle, 0);
    if (!page) return ErrorName(FPDF_ERR_PAGE);
    const double w = FPDF_GetPageWidth(page);
    const double h = FPDF_GetPageHeight(page);
    const int alpha = FPDFPage_HasTransparency(page);
    // Truncated, as the page's aspect ratio gives it: A4 at 1200 is 1697.
    const double exact = static_cast<double>(width) / w * h;
    if (!(width > 0 && w > 0 && h > 0 && exact >= 1 && exact <= 32767)) {
        FPDF_ClosePage(page);
        return ErrorName(FPDF_ERR_PAGE);
    }
    const int height = static_cast<int>(exact);
    FPDF_BITMAP bitmap = FPDFBitmap_Create(width, height, alpha);
    bool ok = bitmap != nullptr;
    if (ok) {
        FPDFBitmap_FillRect(bitmap, 0, 0, width, height, alpha ? 0x00000000u : 0xFFFFFFFFu);
        ok = FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, FPDF_ANNOT);
    }
    // Without alpha the fourth byte is the bitmap's filler (0xFF).
    if (ok) image = QImage(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (ok && !image.isNull()) {
        // One pass: each 0xAARRGGBB word (blue, green, red, alpha in memory)
        // becomes red, green, blue, alpha bytes. No colour or alpha change.
        const auto* buffer = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(bitmap));
        const int stride = FPDFBitmap_GetStride(bitmap);
        for (int y = 0; y < height; ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(buffer + static_cast<ptrdiff_t>(y) * stride);
            unsigned char* dst = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const uint32_t p = src[x];
                dst[4 * x + 0] = static_cast<unsigned char>(p >> 16);
                dst[4 * x + 1] = static_cast<unsigned char>(p >> 8);
                dst[4 * x + 2] = static_cast<unsigned char>(p);
                dst[4 * x + 3] = static_cast<unsigned char>(p >> 24);
            }
        }
    } else {
        ok = false;
        image = QImage();
    }
    FPDFBitmap_Destroy(bitmap);
    FPDF_ClosePage(page);
    return ok ? std::string() : ErrorName(FPDF_ERR_PAGE);
}

void CloseDocument(Document& doc) {
    FPDF_CloseDocument(doc.handle);
    doc.handle = nullptr;
}

}  // namespace pdfium

std::string RenderCoverPageToImage(const std::string& pdfPath, QImage& image, bool diagnostics) {
    using namespace pdfium;
    image = QImage();
    std::string data;
    if (!ReadWholeFile(pdfPath, data)) {
        if (diagnostics) std::fprintf(stderr, "%s\nError due to\n", ErrorName(FPDF_ERR_FILE).c_str());
        return ErrorName(FPDF_ERR_FILE);
    }
    FPDF_InitLibrary();
    Document doc;
    std::string err = NewDocument(data, doc, diagnostics);
    if (!err.empty()) {
        const std::string name = ErrorName(FPDF_GetLastError());
        if (diagnostics) std::fprintf(stderr, "%s\n", err.c_str());
        FPDF_DestroyLibrary();
        return name;
    }
    err = RenderCoverPage(doc, kPreviewWidth, image);
    CloseDocument(doc);
    FPDF_DestroyLibrary();
    if (!err.empty()) {
        if (diagnostics) std::fprintf(stderr, "%s\nError due to\n", err.c_str());
        image = QImage();
    }
    return err;
}

std::string RenderCoverPageImage(const std::string& pdfPath, const std::string& pngPath) {
    QImage image;
    std::string err = RenderCoverPageToImage(pdfPath, image);
    return err.empty() ? WritePreviewPng(image, pngPath) : err;
}

}  // namespace rariro
