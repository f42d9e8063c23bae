#include "helper/pdfWriter.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Buffer.hh>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

#include "helper/fileUtils.h"
#include "helper/utf8.h"

namespace rariro {

namespace {

// FreeType library and the faces made from font bytes live for the whole
// process: fonts are served from a process-wide cache, so a face can be
// shared by every document that registers the same bytes.
struct FaceCache {
    FT_Library lib = nullptr;
    std::map<const std::string*, cairo_font_face_t*> faces;
    std::string initError;
    FaceCache() {
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
            initError = "Cannot initialise FreeType";
        }
    }
};

FaceCache& faceCache() {
    static FaceCache* cache = new FaceCache();  // never destroyed: faces may outlive statics
    return *cache;
}

const cairo_user_data_key_t kFaceKey{};

cairo_font_face_t* faceFor(const std::shared_ptr<const std::string>& bytes, std::string& err) {
    FaceCache& c = faceCache();
    if (!c.lib) {
        err = c.initError;
        return nullptr;
    }
    auto it = c.faces.find(bytes.get());
    if (it != c.faces.end()) return it->second;
    FT_Face face = nullptr;
    FT_Error fe = FT_New_Memory_Face(c.lib, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                     static_cast<FT_Long>(bytes->size()), 0, &face);
    if (fe != 0 || !face) {
        err = "not a usable TrueType font";
        return nullptr;
    }
    if (!FT_IS_SFNT(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        err = "font has no Unicode character map";
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        err = "cannot create font face";
        return nullptr;
    }
    // The cairo face owns the FT face; keep the bytes alive with it.
    cairo_font_face_set_user_data(cf, &kFaceKey, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    c.faces.emplace(bytes.get(), cf);
    return cf;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return s;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// UTF-16BE with a byte-order mark: how a PDF text string carries Unicode.
std::string utf16beText(const std::string& utf8) {
    std::string out = "\xFE\xFF";
    for (char32_t cp : DecodeUtf8Lenient(utf8)) {
        auto put = [&out](unsigned v) {
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
            out.push_back(static_cast<char>(v & 0xFF));
        };
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

}  // namespace

struct PdfWriter::Font {
    std::string key;  // lower-case family
    std::shared_ptr<const std::string> bytes;
    cairo_font_face_t* face = nullptr;
};

PdfWriter::PdfWriter() {
    surface_ = cairo_pdf_surface_create_for_stream(appendToString, &buffer_, PageWidth, PageHeight);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        SetError(std::string("Cannot create PDF: ") + cairo_status_to_string(cairo_surface_status(surface_)));
        return;
    }
    cr_ = cairo_create(surface_);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_set_line_width(cr_, 0.567);
}

PdfWriter::~PdfWriter() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) {
        if (!finished_) cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
}

void PdfWriter::SetError(const std::string& message) {
    if (err_.empty()) err_ = message.empty() ? "PDF error" : message;
}

bool PdfWriter::ready() {
    if (!err_.empty() || !cr_ || finished_) return false;
    cairo_status_t st = cairo_status(cr_);
    if (st != CAIRO_STATUS_SUCCESS) {
        SetError(std::string("PDF drawing failed: ") + cairo_status_to_string(st));
        return false;
    }
    if (pages_ == 0) {
        SetError("No page added before drawing");
        return false;
    }
    return true;
}

void PdfWriter::SetCreator(const std::string& utf8) { creator_ = utf8; }
void PdfWriter::SetProducer(const std::string& utf8) { producer_ = utf8; }

void PdfWriter::AddUTF8FontFromBytes(const std::string& family, std::shared_ptr<const std::string> bytes) {
    if (!err_.empty()) return;
    if (!bytes || bytes->empty()) {
        SetError("Font [" + family + "]: empty font data");
        return;
    }
    std::string why;
    cairo_font_face_t* face = faceFor(bytes, why);
    if (!face) {
        SetError("Font [" + family + "]: " + why);
        return;
    }
    auto f = std::make_unique<Font>();
    f->key = lower(family);
    f->bytes = std::move(bytes);
    f->face = face;
    fonts_.push_back(std::move(f));
}

PdfWriter::Font* PdfWriter::findFont(const std::string& family) {
    const std::string key = lower(family);
    for (auto& f : fonts_)
        if (f->key == key) return f.get();
    return nullptr;
}

void PdfWriter::flushLines() {
    if (!linesPending_) return;
    linesPending_ = false;
    if (!cr_) return;
    if (!err_.empty()) {
        cairo_new_path(cr_);
        return;
    }
    cairo_stroke(cr_);
}

void PdfWriter::AddPage() {
    flushLines();
    if (!err_.empty() || !cr_ || finished_) return;
    if (pages_ > 0) cairo_show_page(cr_);
    ++pages_;
}

void PdfWriter::SetFont(const std::string& family, double sizePt) {
    if (!err_.empty() || !cr_) return;
    Font* f = findFont(family);
    if (!f) {
        SetError("Undefined font: " + family);
        return;
    }
    font_ = f;
    fontSize_ = sizePt;
    cairo_set_font_face(cr_, f->face);
    cairo_set_font_size(cr_, sizePt);
}

double PdfWriter::GetStringWidth(const std::string& utf8) {
    if (!err_.empty() || !cr_) return 0;
    if (!font_) {
        SetError("No font selected");
        return 0;
    }
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    return ext.x_advance;
}

void PdfWriter::Text(double x, double y, const std::string& utf8) {
    flushLines();
    if (!ready()) return;
    if (!font_) {
        SetError("No font selected");
        return;
    }
    if (utf8.empty()) return;
    applyColor(text_);
    // Shape the text ourselves so that glyph 0 (.notdef) can be left out:
    // cairo would draw its box and map every missing character to the first
    // one's text in the PDF's ToUnicode table.
    cairo_scaled_font_t* sf = cairo_get_scaled_font(cr_);
    cairo_glyph_t* glyphs = nullptr;
    int numGlyphs = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int numClusters = 0;
    cairo_text_cluster_flags_t flags{};
    const bool shaped = cairo_scaled_font_text_to_glyphs(sf, x, y, utf8.data(), static_cast<int>(utf8.size()),
                                                         &glyphs, &numGlyphs, &clusters, &numClusters,
                                                         &flags) == CAIRO_STATUS_SUCCESS;
    if (!shaped || std::none_of(glyphs, glyphs + numGlyphs, [](const cairo_glyph_t& g) { return g.index == 0; })) {
        // Every glyph present: cairo's own path, placed exactly as always.
        if (shaped) {
            cairo_glyph_free(glyphs);
            cairo_text_cluster_free(clusters);
        }
        cairo_move_to(cr_, x, y);
        cairo_show_text(cr_, utf8.c_str());
        cairo_new_path(cr_);
        return;
    }
    std::vector<cairo_glyph_t> keptGlyphs;
    std::vector<cairo_text_cluster_t> keptClusters;
    std::string keptText;
    int g = 0;
    size_t byte = 0;
    for (int i = 0; i < numClusters; ++i) {
        const cairo_text_cluster_t& c = clusters[i];
        bool missing = false;
        for (int k = 0; k < c.num_glyphs; ++k) missing = missing || glyphs[g + k].index == 0;
        if (!missing) {
            keptGlyphs.insert(keptGlyphs.end(), glyphs + g, glyphs + g + c.num_glyphs);
            keptClusters.push_back(c);
            keptText.append(utf8, byte, static_cast<size_t>(c.num_bytes));
        }
        g += c.num_glyphs;
        byte += static_cast<size_t>(c.num_bytes);
    }
    if (!keptGlyphs.empty())
        cairo_show_text_glyphs(cr_, keptText.data(), static_cast<int>(keptText.size()), keptGlyphs.data(),
                               static_cast<int>(keptGlyphs.size()), keptClusters.data(),
                               static_cast<int>(keptClusters.size()), flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
    cairo_new_path(cr_);
}

void PdfWriter::SetTextColor(int r, int g, int b) { text_ = RGB{r, g, b}; }
void PdfWriter::SetFillColor(int r, int g, int b) { fill_ = RGB{r, g, b}; }
void PdfWriter::SetDrawColor(int r, int g, int b) {
    const RGB c{r, g, b};
    if (c != draw_) flushLines();
    draw_ = c;
}

void PdfWriter::applyColor(const RGB& c) {
    auto ch = [](int v) { return std::clamp(v, 0, 255) / 255.0; };
    if (alpha_ >= 1.0)
        cairo_set_source_rgb(cr_, ch(c.R), ch(c.G), ch(c.B));
    else
        cairo_set_source_rgba(cr_, ch(c.R), ch(c.G), ch(c.B), alpha_);
}

void PdfWriter::SetLineWidth(double w) {
    if (!err_.empty() || !cr_) return;
    if (w == lineWidth_) return;
    flushLines();
    lineWidth_ = w;
    cairo_set_line_width(cr_, w);
}

void PdfWriter::SetDashPattern(const std::vector<double>& dashes, double phase) {
    if (!err_.empty() || !cr_) return;
    for (double d : dashes) {
        if (!(d >= 0)) {
            SetError("Invalid dash pattern");
            return;
        }
    }
    if (dashes == dash_ && phase == dashPhase_) return;
    flushLines();
    dash_ = dashes;
    dashPhase_ = phase;
    cairo_set_dash(cr_, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), phase);
}

void PdfWriter::SetAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha != alpha_) flushLines();
    alpha_ = alpha;
}

void PdfWriter::Line(double x1, double y1, double x2, double y2) {
    if (!ready()) return;
    if (!linesPending_) {
        cairo_new_path(cr_);
        applyColor(draw_);
        linesPending_ = true;
    }
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
}

void PdfWriter::MoveTo(double x, double y) {
    flushLines();
    if (ready()) cairo_move_to(cr_, x, y);
}
void PdfWriter::LineTo(double x, double y) {
    flushLines();
    if (ready()) cairo_line_to(cr_, x, y);
}
void PdfWriter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    flushLines();
    if (ready()) cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
}
void PdfWriter::ClosePath() {
    flushLines();
    if (ready()) cairo_close_path(cr_);
}
void PdfWriter::FillPath() {
    flushLines();
    if (!ready()) {
        if (cr_) cairo_new_path(cr_);
        return;
    }
    applyColor(fill_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

std::string PdfWriter::finish() {
    flushLines();
    if (!err_.empty()) return {};
    if (!cr_ || finished_) {
        SetError("PDF document already closed");
        return {};
    }
    finished_ = true;
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    cairo_status_t st = cairo_surface_status(surface_);
    if (st != CAIRO_STATUS_SUCCESS) {
        SetError(std::string("PDF writing failed: ") + cairo_status_to_string(st));
        return {};
    }
    // cairo writes its own Producer; qpdf rewrites the document information
    // and packs the objects into compressed object streams.
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("sheet", buffer_.data(), buffer_.size());
        QPDFObjectHandle trailer = q.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Creator", QPDFObjectHandle::newString(utf16beText(creator_)));
        info.replaceKey("/Producer", QPDFObjectHandle::newString(utf16beText(producer_)));
        QPDFWriter w(q);
        w.setOutputMemory();
        w.setObjectStreamMode(qpdf_o_generate);
        w.setCompressStreams(true);
        w.setDeterministicID(true);
        w.write();
        std::shared_ptr<Buffer> out(w.getBufferSharedPointer());
        std::string bytes(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
        buffer_.clear();
        buffer_.shrink_to_fit();
        return bytes;
    } catch (const std::exception& e) {
        SetError(std::string("PDF finishing failed: ") + e.what());
        return {};
    }
}

std::string PdfWriter::OutputBytes() { return finish(); }

std::string PdfWriter::OutputFileAndClose(const std::string& path) {
    std::string bytes = finish();
    if (!err_.empty()) return err_;
    std::string e = WriteFileAtomically(path, bytes);
    if (!e.empty()) SetError(e);
    return e;
}

}  // namespace rariro
