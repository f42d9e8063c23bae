// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "helper/cairoGlyphCache.h"
#include "helper/fileUtils.h"
#include "helper/fontCheck.h"
#include "helper/pdfFigures.h"
#include "helper/utf8.h"

namespace rariro {

namespace {

// FreeType library and the faces made from font bytes live for the whole
// process: fonts are served from a process-wide cache, so a face can be
// shared by every document that registers the same bytes.

// The characters of a face whose glyphs were loaded once without error,
// and the face they are loaded with. That face is our own, made from the
// same bytes: cairo lets go of its lock on the face it draws with as soon
// as it hands it out, so loading glyphs there would race with another
// thread's drawing (seen as sound glyphs reported damaged in batch runs).
struct CheckedChars {
    std::mutex m;
    FT_Face probe = nullptr;
    std::unordered_set<char32_t> ok;
};

struct FaceCache {
    std::mutex mutex;  // sheets may be written on several threads at once
    FT_Library lib = nullptr;
    std::map<const FileBytes*, cairo_font_face_t*> faces;
    std::map<cairo_font_face_t*, CheckedChars> checked;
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

cairo_font_face_t* faceFor(const std::shared_ptr<const FileBytes>& bytes, std::string& err,
                           CheckedChars*& checked) {
    FaceCache& c = faceCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.lib) {
        err = c.initError;
        return nullptr;
    }
    auto it = c.faces.find(bytes.get());
    if (it != c.faces.end()) {
        checked = &c.checked[it->second];
        return it->second;
    }
    if (const std::string why = CheckFontTables(bytes->view()); !why.empty()) {
        err = "damaged font: " + why;
        return nullptr;
    }
    // Two faces of the same bytes: cairo's, and our own for the glyph check.
    auto openFace = [&](FT_Face& f) {
        if (FT_New_Memory_Face(c.lib, reinterpret_cast<const FT_Byte*>(bytes->data()),
                               static_cast<FT_Long>(bytes->size()), 0, &f) != 0 || !f) {
            f = nullptr;
            err = "not a usable TrueType font";
            return false;
        }
        if (!FT_IS_SFNT(f) || FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) {
            FT_Done_Face(f);
            f = nullptr;
            err = "font has no Unicode character map";
            return false;
        }
        return true;
    };
    FT_Face face = nullptr;
    if (!openFace(face)) return nullptr;
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        err = "cannot create font face";
        return nullptr;
    }
    FT_Face probe = nullptr;
    if (!openFace(probe)) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        return nullptr;
    }
    // The cairo face owns the FT face; keep the bytes alive with it.
    cairo_font_face_set_user_data(cf, &kFaceKey, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    c.faces.emplace(bytes.get(), cf);
    checked = &c.checked[cf];
    checked->probe = probe;  // lives as long as the cache: never freed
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

// The PDF date of SOURCE_DATE_EPOCH (seconds since 1970, UTC), or "" when
// it is unset or not a number.
std::string sourceDate() {
    const char* env = std::getenv("SOURCE_DATE_EPOCH");
    if (!env || !*env) return {};
    char* end = nullptr;
    const long long seconds = std::strtoll(env, &end, 10);
    if (*end != 0 || seconds < 0) return {};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%SZ", &utc);
    return buf;
}

}  // namespace

struct PdfWriter::Font {
    std::string key;  // lower-case family
    std::string family;
    std::string source;
    std::shared_ptr<const FileBytes> bytes;
    cairo_font_face_t* face = nullptr;
    CheckedChars* checked = nullptr;
};

namespace {
thread_local PdfTarget* tCurrentTarget = nullptr;

void setFontOptions(cairo_t* cr) {
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}
}  // namespace

// The document's figures. In a PDF each is glyph number + 1 of a font of
// our own, which cairo writes with stand-in glyphs (see pdfFigures.h).
struct PdfWriter::Figures {
    std::unordered_map<std::string, int> ids;
    std::vector<PdfFigure> list;      // image mode: drawn as paths
    std::vector<FigureGlyph> glyphs;  // PDF: the glyphs
    FigureGlyphMaker maker;
    cairo_font_face_t* face = nullptr;
    ~Figures() {
        if (face) cairo_font_face_destroy(face);
    }
};

namespace {

const cairo_user_data_key_t kFiguresKey{};

void shapePath(cairo_t* cr, const PdfShape& s, double dx, double dy) {
    size_t a = 0;
    for (PdfShape::Op op : s.ops) {
        const double* v = s.args.data() + a;
        switch (op) {
            case PdfShape::Move: cairo_move_to(cr, dx + v[0], dy + v[1]), a += 2; break;
            case PdfShape::Line: cairo_line_to(cr, dx + v[0], dy + v[1]), a += 2; break;
            case PdfShape::Curve:
                cairo_curve_to(cr, dx + v[0], dy + v[1], dx + v[2], dy + v[3], dx + v[4], dy + v[5]);
                a += 6;
                break;
        }
    }
}

// A figure's stand-in: its box, filled, and its number + 1 as its advance.
// The box keeps the glyph's ink where the figure's is, so that cairo
// places and clips the glyph as it would the figure.
cairo_status_t renderFigureGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                                 cairo_text_extents_t* extents) {
    const auto* list = static_cast<const std::vector<FigureGlyph>*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kFiguresKey));
    extents->x_advance = 0;
    if (list && glyph >= 1 && glyph <= list->size()) {
        const FigureGlyph& g = (*list)[glyph - 1];
        cairo_rectangle(cr, g.x0 / kFigureEm, g.y0 / kFigureEm, (g.x1 - g.x0) / kFigureEm, (g.y1 - g.y0) / kFigureEm);
        cairo_fill(cr);
        extents->x_advance = g.advance;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

ScopedPdfTarget::ScopedPdfTarget(PdfTarget& target) : previous_(tCurrentTarget) { tCurrentTarget = &target; }
ScopedPdfTarget::~ScopedPdfTarget() { tCurrentTarget = previous_; }
PdfTarget* ScopedPdfTarget::Current() { return tCurrentTarget; }

PdfWriter::PdfWriter() : PdfWriter(nullptr) {}

PdfWriter::PdfWriter(PdfTarget* target) : target_(target) {
    KeepGlyphCacheFrozen();  // before any text is drawn: see cairoGlyphCache.h
    if (target_) mode_ = target_->mode;
    if (mode_ == PdfTarget::Mode::File)
        surface_ = cairo_pdf_surface_create_for_stream(appendToString, &buffer_, PageWidth, PageHeight);
    else
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        SetError(std::string("Cannot create PDF: ") + cairo_status_to_string(cairo_surface_status(surface_)));
        return;
    }
    cr_ = baseCr_ = cairo_create(surface_);
    setFontOptions(cr_);
    cairo_set_line_width(cr_, 0.567);
}

PdfWriter::~PdfWriter() {
    while (!recording_.empty()) {
        cairo_destroy(cr_);
        cr_ = recording_.back();
        recording_.pop_back();
    }
    for (auto& r : reused_) cairo_surface_destroy(r.second);
    if (imageCr_) cairo_destroy(imageCr_);
    if (image_) cairo_surface_destroy(image_);
    if (baseCr_) cairo_destroy(baseCr_);
    if (surface_) {
        if (!finished_) cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
}

// The writer's styles onto the context drawing goes to now (after a switch
// of context: a new page image, a recorded drawing begun or ended).
void PdfWriter::applyState() {
    if (!cr_) return;
    setFontOptions(cr_);
    if (font_) {
        cairo_set_font_face(cr_, font_->face);
        cairo_set_font_size(cr_, fontSize_);
    }
    cairo_set_line_width(cr_, lineWidth_);
    cairo_set_dash(cr_, dash_.empty() ? nullptr : dash_.data(), static_cast<int>(dash_.size()), dashPhase_);
}

bool PdfWriter::WantsPage(int pageIndex) const {
    switch (mode_) {
        case PdfTarget::Mode::File: return true;
        case PdfTarget::Mode::Image: return pageIndex == target_->imagePage;
    }
    return true;
}

// Image mode: the wanted page gets an image of its own, white-free
// (transparent) so that the caller decides the background.
void PdfWriter::startImagePage() {
    const int w = std::max(1, target_->imageWidthPx);
    // Truncated, as the preview rasteriser computes it: A4 at 1200 is 1697.
    const int h = std::max(1, static_cast<int>(static_cast<double>(w) / PageWidth * PageHeight));
    image_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) {
        SetError("Cannot make the page image: out of memory");
        return;
    }
    imageCr_ = cairo_create(image_);
    const double scale = static_cast<double>(w) / PageWidth;
    cairo_scale(imageCr_, scale, scale);
    cr_ = imageCr_;
    applyState();
    active_ = true;
}

void PdfWriter::endImagePage() {
    if (cr_ != imageCr_) return;
    active_ = false;
    cr_ = baseCr_;
    applyState();
}

void PdfWriter::SetError(const std::string& message) {
    if (err_.empty()) err_ = message.empty() ? "PDF error" : message;
}

bool PdfWriter::ready() {
    if (!err_.empty() || !cr_ || finished_) return false;
    if (pages_ > 0 && !active_) return false;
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

void PdfWriter::AddUTF8FontFromBytes(const std::string& family, std::shared_ptr<const FileBytes> bytes,
                                     const std::string& source) {
    if (!err_.empty()) return;
    if (!bytes || bytes->empty()) {
        SetError("Font [" + family + "]: empty font data");
        return;
    }
    std::string why;
    CheckedChars* checked = nullptr;
    cairo_font_face_t* face = faceFor(bytes, why, checked);
    if (!face) {
        SetError("Font [" + family + "]: " + why);
        return;
    }
    auto f = std::make_unique<Font>();
    f->key = lower(family);
    f->family = family;
    f->source = source;
    f->bytes = std::move(bytes);
    f->face = face;
    f->checked = checked;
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
    if (target_ && target_->onPage && !target_->onPage(pages_)) {
        target_->cancelled = true;
        SetError("cancelled");
        return;
    }
    switch (mode_) {
        case PdfTarget::Mode::File:
            if (pages_ > 0) cairo_show_page(cr_);
            active_ = true;
            break;
        case PdfTarget::Mode::Image:
            endImagePage();
            if (pages_ == target_->imagePage) startImagePage();
            break;
    }
    ++pages_;
}

void PdfWriter::Reuse(const std::string& key, double dx, double dy, const std::function<void()>& draw, double x,
                      double y, double width, double height) {
    flushLines();
    if (!ready()) return;
    if (mode_ != PdfTarget::Mode::File) {
        // On an image the drawing is simply made again, in place.
        cairo_translate(cr_, dx, dy);
        draw();
        flushLines();
        if (cr_) cairo_translate(cr_, -dx, -dy);
        return;
    }
    auto it = reused_.find(key);
    if (it == reused_.end()) {
        const cairo_rectangle_t box{x, y, width, height};
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &box);
        recording_.push_back(cr_);
        cr_ = cairo_create(rec);
        applyState();
        auto endRecording = [&] {
            cairo_destroy(cr_);
            cr_ = recording_.back();
            recording_.pop_back();
            applyState();
        };
        try {
            draw();
            flushLines();
        } catch (...) {
            endRecording();
            cairo_surface_destroy(rec);
            throw;
        }
        endRecording();
        it = reused_.emplace(key, rec).first;
        if (!ready()) return;
    }
    cairo_set_source_surface(cr_, it->second, dx, dy);
    cairo_paint(cr_);
}

int PdfWriter::FigureId(const std::string& key) const {
    if (!figures_) return -1;
    auto it = figures_->ids.find(key);
    return it == figures_->ids.end() ? -1 : it->second;
}

int PdfWriter::AddFigure(const std::string& key, PdfFigure figure) {
    if (!figures_) {
        figures_ = std::make_unique<Figures>();
        figures_->face = cairo_user_font_face_create();
        cairo_user_font_face_set_render_glyph_func(figures_->face, renderFigureGlyph);
        cairo_font_face_set_user_data(figures_->face, &kFiguresKey, &figures_->glyphs, nullptr);
    }
    const int id = static_cast<int>(figures_->ids.size());
    figures_->ids.emplace(key, id);
    switch (mode_) {
        case PdfTarget::Mode::File:
            figures_->glyphs.push_back(figures_->maker.Make(figure, id));
            if (figures_->glyphs.back().failed) SetError("PDF writing failed: cannot compress a figure");
            break;
        case PdfTarget::Mode::Image: figures_->list.push_back(std::move(figure)); break;
    }
    return id;
}

void PdfWriter::DrawFigure(int id, double x, double y) {
    flushLines();
    if (!ready() || !figures_ || id < 0) return;
    if (mode_ == PdfTarget::Mode::Image) {
        // On an image each fill is made as a path, as a viewer fills the glyph's.
        if (static_cast<size_t>(id) >= figures_->list.size()) return;
        const PdfFigure& f = figures_->list[static_cast<size_t>(id)];
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        for (const PdfFigure::Fill& fill : f.fills) {
            if (fill.shape >= f.shapes.size()) continue;
            applyColor(fill.colour);
            cairo_new_path(cr_);
            shapePath(cr_, f.shapes[fill.shape], x + fill.dx, y + fill.dy);
            cairo_fill(cr_);
        }
        return;
    }
    if (static_cast<size_t>(id) >= figures_->glyphs.size() || figures_->glyphs[static_cast<size_t>(id)].program.empty())
        return;  // nothing to draw
    // The glyph carries its own colours; the opacity is the page's.
    applyColor(RGB{});
    const cairo_glyph_t glyph{static_cast<unsigned long>(id) + 1, x, y};
    cairo_set_font_face(cr_, figures_->face);
    cairo_set_font_size(cr_, kFigureEm);
    // One cluster of no text: the figure stays out of the page's text, as
    // copying or searching it finds it.
    const cairo_text_cluster_t cluster{0, 1};
    cairo_show_text_glyphs(cr_, "", 0, &glyph, 1, &cluster, 1, static_cast<cairo_text_cluster_flags_t>(0));
    if (font_) {
        cairo_set_font_face(cr_, font_->face);
        cairo_set_font_size(cr_, fontSize_);
    }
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
    if (!glyphsLoad(utf8)) return;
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

// A font cut short or overwritten can still open; FreeType then draws the
// lost glyphs as nothing. So each character's glyph is loaded once (per
// face, for the process) before it is drawn, and one that fails stops the
// document with a message naming the file.
bool PdfWriter::glyphsLoad(const std::string& utf8) {
    CheckedChars& checked = *font_->checked;
    std::lock_guard<std::mutex> guard(checked.m);
    char32_t bad = 0;
    for (char32_t cp : DecodeUtf8Lenient(utf8)) {
        if (checked.ok.count(cp)) continue;
        const FT_UInt glyph = FT_Get_Char_Index(checked.probe, cp);
        // A character the font lacks is a matter of coverage, not damage.
        if (glyph != 0 &&
            FT_Load_Glyph(checked.probe, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            bad = cp;
            break;
        }
        checked.ok.insert(cp);
    }
    if (bad == 0) return true;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
    SetError("Font [" + font_->family + "]" + (font_->source.empty() ? "" : " from [" + font_->source + "]") +
             ": the glyph of " + code + " cannot be loaded; the font file is damaged.");
    return false;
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
    if (alpha_ >= 1.0) {
        cairo_set_source_rgb(cr_, ch(c.R), ch(c.G), ch(c.B));
    } else {
        cairo_set_source_rgba(cr_, ch(c.R), ch(c.G), ch(c.B), alpha_);
        usedAlpha_ = true;
    }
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
    if (!cr_ || finished_ || !recording_.empty()) {
        SetError("PDF document already closed");
        return {};
    }
    if (target_ && target_->onPage && !target_->onPage(pages_)) {
        target_->cancelled = true;
        SetError("cancelled");
        return {};
    }
    if (mode_ != PdfTarget::Mode::File) {
        // Nothing is written: the page image and the count go to the target.
        endImagePage();
        finished_ = true;
        target_->pages = pages_;
        target_->imageUsesAlpha = usedAlpha_;
        if (image_) {
            cairo_surface_flush(image_);
            target_->image.reset(cairo_surface_reference(image_), cairo_surface_destroy);
        }
        return {};
    }
    finished_ = true;
    cairo_destroy(cr_);
    cr_ = baseCr_ = nullptr;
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
        if (figures_ && !figures_->glyphs.empty()) {
            if (const std::string why = PutFigureGlyphs(q, figures_->glyphs); !why.empty()) {
                SetError("PDF finishing failed: " + why);
                return {};
            }
        }
        // The dates are the only bytes that differ between two writes of one
        // sheet (the document ID is a digest of the file, dates included);
        // SOURCE_DATE_EPOCH fixes them, as reproducible builds expect.
        if (const std::string date = sourceDate(); !date.empty()) {
            for (const char* key : {"/CreationDate", "/ModDate"})
                if (info.hasKey(key)) info.replaceKey(key, QPDFObjectHandle::newString(date));
        }
        QPDFWriter w(q);
        w.setOutputMemory();
        w.setObjectStreamMode(qpdf_o_generate);
        w.setCompressStreams(true);
        // cairo has compressed the streams already: keep them as they are
        // instead of inflating and deflating every one again.
        w.setDecodeLevel(qpdf_dl_none);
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
    if (mode_ != PdfTarget::Mode::File) return {};
    std::string e = WriteFileAtomically(path, bytes);
    if (!e.empty()) SetError(e);
    return e;
}

}  // namespace rariro
