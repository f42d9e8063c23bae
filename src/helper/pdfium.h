// SPDX-License-Identifier: GPL-3.0-or-later
// The page rasteriser: page 1 of a PDF file into a PNG image for the
// preview panel.
//
// It is written against a small set of FPDF-style calls (load a document
// from memory, load a page, create and fill a bitmap, render the page into
// it). Those calls are implemented here over Poppler's Qt 5 binding; whether
// a page uses transparency is decided with qpdf from the page's own objects,
// because Poppler does not say.
//
// Only the `render` program (src/render) and the tests link it: it is the one
// user of Poppler, which the other programs never load.
#pragma once

#include <QImage>

#include <string>

#include "helper/previewPng.h"

namespace rariro {
namespace pdfium {

// ---- The FPDF-style layer ----

struct DocumentData;
struct PageData;
struct BitmapData;
using FPDF_DOCUMENT = DocumentData*;
using FPDF_PAGE = PageData*;
using FPDF_BITMAP = BitmapData*;

// Load error codes, as FPDF_GetLastError reports them.
enum : unsigned long {
    FPDF_ERR_SUCCESS = 0,
    FPDF_ERR_UNKNOWN = 1,
    FPDF_ERR_FILE = 2,
    FPDF_ERR_FORMAT = 3,
    FPDF_ERR_PASSWORD = 4,
    FPDF_ERR_SECURITY = 5,
    FPDF_ERR_PAGE = 6,
};

// Render flag: draw the page's annotations.
inline constexpr int FPDF_ANNOT = 0x01;

// Makes the layer usable (silences the renderer's own console chatter) and
// clears the last error. Pair every call with FPDF_DestroyLibrary.
void FPDF_InitLibrary();
void FPDF_DestroyLibrary();

// Loads a document from `size` bytes at `data`, which must stay alive and
// unchanged until FPDF_CloseDocument. `password` may be null. Returns null
// on failure; FPDF_GetLastError then says why: FILE when `data` is null or
// `size` negative, PASSWORD for an encrypted document that `password` does
// not open, FORMAT for anything else that is not a readable PDF, zero bytes
// included.
FPDF_DOCUMENT FPDF_LoadMemDocument(const void* data, int size, const char* password);
unsigned long FPDF_GetLastError();
void FPDF_CloseDocument(FPDF_DOCUMENT doc);

// The page at `index`, or null when there is none (sets FPDF_ERR_PAGE).
FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT doc, int index);
void FPDF_ClosePage(FPDF_PAGE page);
// Page size in points, as displayed (crop box, page rotation applied).
double FPDF_GetPageWidth(FPDF_PAGE page);
double FPDF_GetPageHeight(FPDF_PAGE page);
// 1 when the page uses transparency: a page group of subtype Transparency,
// or an ExtGState in its resources with CA or ca below 1, a soft mask other
// than /None, or a blend mode other than Normal. 0 otherwise, also when the
// page's objects cannot be read.
int FPDFPage_HasTransparency(FPDF_PAGE page);

// A bitmap of 4 bytes per pixel, blue, green, red, alpha in memory (the
// fourth byte is a filler when `alpha` is 0), rows top to bottom. Null when
// the size is not positive or memory runs out.
FPDF_BITMAP FPDFBitmap_Create(int width, int height, int alpha);
void FPDFBitmap_Destroy(FPDF_BITMAP bitmap);
// Fills a rectangle with `color` given as 0xAARRGGBB.
void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height, unsigned long color);
void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap);
int FPDFBitmap_GetStride(FPDF_BITMAP bitmap);
int FPDFBitmap_GetWidth(FPDF_BITMAP bitmap);
int FPDFBitmap_GetHeight(FPDF_BITMAP bitmap);
// Draws the page scaled to size_x x size_y at (start_x, start_y) over what
// the bitmap holds; `rotate` counts quarter turns clockwise; `flags` is 0 or
// FPDF_ANNOT. Returns false when the page could not be drawn.
bool FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags);

// The diagnostic name of a load error code: "FPDF_ERR_FORMAT" …, or
// "Unknown error: <code>".
std::string ErrorName(unsigned long code);

// ---- The rasteriser over it ----

// One loaded document. The bytes it was loaded from belong to the caller
// and must outlive it.
struct Document {
    FPDF_DOCUMENT handle = nullptr;
};

// Loads a document from `data`. On failure writes the load error's name as
// one line to standard error (unless `diagnostics` is false: a caller that
// says what failed in its own words) and returns "Error due to"; returns an
// empty string on success.
std::string NewDocument(const std::string& data, Document& doc, bool diagnostics = true);

// Renders page 1 of `doc` `width` pixels wide (height from the page's aspect
// ratio, truncated) into `image`: red, green, blue, alpha bytes per pixel
// (Format_RGBA8888), or with a filler 0xFF for alpha (Format_RGBX8888) when
// the page uses no transparency. The background is transparent black when the page uses
// transparency, opaque white otherwise. Returns an empty string on success,
// else the name of what failed ("FPDF_ERR_PAGE" when there is no first page
// or it cannot be drawn at that size).
std::string RenderCoverPage(const Document& doc, int width, QImage& image);

// Releases the document.
void CloseDocument(Document& doc);

}  // namespace pdfium

// Renders page 1 of the PDF file `pdfPath` 1200 pixels wide and writes it as
// a PNG to `pngPath`, whole (a temporary file renamed over the target).
// When the PDF cannot be read or loaded, writes the error's name
// ("FPDF_ERR_FORMAT" …) and "Error due to" on standard error. On any failure
// no image is written and an existing file at `pngPath` stays as it was.
// Returns an empty string on success, else what failed: the error's name,
// "PNG encoding failed", or the file error.
std::string RenderCoverPageImage(const std::string& pdfPath, const std::string& pngPath);

// The first half of RenderCoverPageImage: page 1 into `image` (null on
// failure, with the same diagnostics unless `diagnostics` is false: the
// render program reports the failure itself, once); WritePreviewPng
// (previewPng.h) is the second.
std::string RenderCoverPageToImage(const std::string& pdfPath, QImage& image, bool diagnostics = true);

}  // namespace rariro
