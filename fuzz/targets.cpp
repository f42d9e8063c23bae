// SPDX-License-Identifier: GPL-3.0-or-later
#include "targets.h"

#include <QImage>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "cli/batchJobs.h"
#include "helper/db.h"
#include "helper/drawStrokes.h"
#include "helper/fontCheck.h"
#include "helper/hanziRured.h"
#include "helper/pdfWriter.h"
#include "helper/pdfium.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/wordList.h"
#include "helper/settings.h"
#include "helper/sheet.h"
#include "helper/terms.h"
#include "helper/textFile.h"
#include "helper/utf8.h"
#include "helper/utils.h"

namespace rariro {
namespace fuzz {

namespace {

namespace fs = std::filesystem;

void check(bool ok, const std::string& what) {
    if (!ok) throw CheckError(what);
}

std::string text(const uint8_t* data, size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

bool validUtf8(const std::string& s) {
    const std::vector<char32_t> cps = DecodeUtf8Lenient(s);
    return EncodeUtf8(cps) == s;
}

// One folder per process for the files the targets write; removed at exit.
// A run that crashed (the input libFuzzer keeps) leaves its folder: the
// folders of processes that are gone are removed when the next one starts.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        const std::string prefix = "rariro-fuzz-";
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
            const std::string digits = name.substr(prefix.size());
            if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
            const pid_t pid = static_cast<pid_t>(std::stol(digits));
            if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        path_ = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

const ScratchDir& scratch() {
    static const ScratchDir dir;
    return dir;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    check(static_cast<bool>(out), "cannot write the scratch file " + path);
}

// ---- terms ----

void checkLayout(const std::vector<Term>& terms, int cells, int rows, double gap) {
    const std::vector<TermBlock> blocks = splitTermsByPage(terms, cells, rows, gap);
    const int a = std::max(1, cells), b = std::max(1, rows);
    std::vector<char32_t> wantChars, gotChars;
    std::vector<std::string> wantPinyins, gotPinyins;
    std::vector<bool> wantFlags, gotFlags;
    for (const Term& t : terms) {
        wantChars.insert(wantChars.end(), t.chars.begin(), t.chars.end());
        wantPinyins.insert(wantPinyins.end(), t.pinyins.begin(), t.pinyins.end());
        wantFlags.insert(wantFlags.end(), t.printFlag.begin(), t.printFlag.end());
    }
    const std::string where = " (cells " + std::to_string(cells) + ", rows " + std::to_string(rows) +
                              ", gap " + std::to_string(gap) + ")";
    const TermBlock* prev = nullptr;
    for (const TermBlock& blk : blocks) {
        const Term& t = blk.term;
        const double len = static_cast<double>(t.chars.size());
        check(t.pinyins.size() == t.chars.size() && t.printFlag.size() == t.chars.size(),
              "a block's lists differ in length" + where);
        check(blk.page() >= 0 && blk.row() >= 0 && blk.row() < b, "a block outside the page's rows" + where);
        check(blk.column() >= 0 && std::ceil(blk.column()) + len <= a, "a block outside its row" + where);
        if (prev) {
            const bool samePage = blk.page() == prev->page();
            check(blk.page() > prev->page() || (samePage && blk.row() >= prev->row()),
                  "blocks out of order" + where);
            if (samePage && blk.row() == prev->row())
                check(blk.column() >= prev->column() + static_cast<double>(prev->term.chars.size()),
                      "blocks overlap in a row" + where);
        }
        prev = &blk;
        gotChars.insert(gotChars.end(), t.chars.begin(), t.chars.end());
        gotPinyins.insert(gotPinyins.end(), t.pinyins.begin(), t.pinyins.end());
        gotFlags.insert(gotFlags.end(), t.printFlag.begin(), t.printFlag.end());
    }
    check(gotChars == wantChars && gotPinyins == wantPinyins && gotFlags == wantFlags,
          "the blocks do not hold the terms' characters in order" + where);
    check(pageCountOf(blocks) >= 1, "no page" + where);
}

// ---- strokes ----

// Counts what the steps draw and whether they stopped on a command.
class CountingCanvas : public StrokeCanvas {
public:
    size_t fills = 0;
    std::string error;
    void SetAlpha(double) override {}
    void SetFillColor(int, int, int) override {}
    void MoveTo(double, double) override {}
    void LineTo(double, double) override {}
    void CurveTo(double, double, double, double, double, double) override {}
    void FillPath() override { ++fills; }
    void SetError(const std::string& message) override {
        if (error.empty()) error = message;
    }
};

int numbersNeeded(unsigned char cmd) {
    switch (std::toupper(cmd)) {
        case 'M': case 'L': return 2;
        case 'Q': return 4;
        case 'C': return 6;
        case 'Z': return 0;
        default: return -1;
    }
}

// Whether drawing `steps` steps must stop on an unsupported command.
bool stopsOnCommand(const std::vector<StrokeOutline>& strokes, size_t steps) {
    for (size_t i = 0; i < std::min(steps, strokes.size()); ++i)
        for (const SVGBasicSegmentType& seg : strokes[i])
            if (numbersNeeded(seg.Cmd) < 0) return true;
    return false;
}

}  // namespace

void Terms(const uint8_t* data, size_t size) {
    const std::vector<Term> terms = parserTerms(text(data, size));
    check(!terms.empty(), "no term at all");
    for (const Term& t : terms) {
        check(t.pinyins.size() == t.chars.size() && t.printFlag.size() == t.chars.size(),
              "a term's lists differ in length");
        for (char32_t c : t.chars) check(builtinHanzi().count(EncodeUtf8(c)) == 1, "a character outside the table");
        for (const std::string& p : t.pinyins) check(validUtf8(p), "pinyin that is no UTF-8");
    }
    // The sheets' layouts, and some that later sheets may use or a caller
    // may get wrong.
    struct Layout {
        int cells, rows;
        double gap;
    };
    static const Layout layouts[] = {
        {1, 12, 0.5}, {1, 18, 0.5}, {1, 2, 0.5}, {12, 10, 0.5}, {8, 1, 1},
        {3, 4, 0},    {5, 3, 2.5},  {0, -1, 0.5}, {2, 2, 7},   {4, 3, -1.5},
        {6, 2, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Layout& l : layouts) checkLayout(terms, l.cells, l.rows, l.gap);
}

void ParserPinyin(const uint8_t* data, size_t size) {
    const std::string out = parserPinyin(text(data, size));
    check(validUtf8(out), "parserPinyin gave no UTF-8");
    check(DecodeUtf8Lenient(out).size() <= 7, "parserPinyin gave more than 7 characters");
}

void Pinyin(const uint8_t* data, size_t size) {
    const std::string s = text(data, size);
    const std::vector<std::string> pieces = SharedSegment().Cut(s);
    std::string joined;
    for (const std::string& p : pieces) {
        check(!p.empty(), "Cut gave an empty word");
        joined += p;
    }
    check(joined == s, "Cut lost or changed bytes");
    for (const std::string& syllable : rariro::Pinyin(s)) check(validUtf8(syllable), "a syllable that is no UTF-8");
    const std::vector<char32_t> cps = DecodeUtf8Lenient(s);
    for (size_t i = 0; i < std::min<size_t>(cps.size(), 64); ++i)
        check(!SinglePinyin(cps[i]).empty(), "SinglePinyin gave nothing");
}

void Strokes(const uint8_t* data, size_t size) {
    std::vector<StrokeOutline> strokes;
    if (!DecodeStrokes(text(data, size), strokes)) {
        check(strokes.empty(), "a rejected outline left strokes behind");
        return;
    }
    for (const StrokeOutline& stroke : strokes)
        for (const SVGBasicSegmentType& seg : stroke)
            check(static_cast<int>(seg.Arg.size()) >= numbersNeeded(seg.Cmd), "a segment short of numbers");

    // Every step, as the row templates and the large template lay them out.
    struct Steps {
        int perLine, maxSteps;
    };
    for (const Steps& st : {Steps{0, 27}, Steps{12, 24}, Steps{19, 0}}) {
        CountingCanvas canvas;
        DrawStrokeSteps(canvas, strokes, 50, 5, st.perLine, st.maxSteps);
        const size_t n = st.maxSteps > 0 ? std::min(strokes.size(), static_cast<size_t>(st.maxSteps)) : strokes.size();
        const bool stops = stopsOnCommand(strokes, n);
        check(stops == !canvas.error.empty(), "the steps stopped without cause, or went on past a bad command");
        if (!stops) check(canvas.fills == n * (n + 1) / 2, "the steps filled the wrong number of paths");
    }
    // A few steps into a real page: the writer must keep any trouble as its
    // error, never crash.
    PdfWriter pdf;
    pdf.AddPage();
    PdfStrokeCanvas canvas(pdf);
    DrawStrokeSteps(canvas, strokes, 167, 76, 19, 4);
    const std::string bytes = pdf.OutputBytes();
    check(bytes.empty() != pdf.Ok(), "the writer gave bytes and an error, or neither");
}

void Utf8(const uint8_t* data, size_t size) {
    const std::string s = text(data, size);
    const std::vector<char32_t> cps = DecodeUtf8Lenient(s);
    check(cps.size() <= s.size(), "more code points than bytes");
    bool replaced = false;
    for (char32_t cp : cps) {
        check(cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF), "decoded a code point that is none");
        replaced = replaced || cp == 0xFFFD;
    }
    const std::string encoded = EncodeUtf8(cps);
    check(DecodeUtf8Lenient(encoded) == cps, "decoding the encoded text changes it");
    check(Utf8Length(encoded) == cps.size(), "Utf8Length disagrees with decoding");
    if (!replaced) check(encoded == s, "valid UTF-8 did not survive decoding and encoding");

    for (int maximum : {0, 1, 28, 100, -3}) {
        const std::string f = filterChars(s, maximum);
        const std::vector<char32_t> kept = DecodeUtf8Lenient(f);
        check(EncodeUtf8(kept) == f, "filterChars gave no UTF-8");
        check(maximum <= 0 || kept.size() <= static_cast<size_t>(maximum), "filterChars kept too many");
        check(std::all_of(kept.begin(), kept.end(), [](char32_t c) { return c < 0x10000; }),
              "filterChars kept a character beyond U+FFFF");
        check(filterChars(f, maximum) == f, "filterChars is not stable");
    }
}

void Settings(const uint8_t* data, size_t size) {
    // A fresh name each time: QSettings caches what it read per file name.
    static unsigned long counter = 0;
    const std::string path = scratch().file("app" + std::to_string(++counter) + ".dat");
    writeFile(path, text(data, size));
    const rariro::Settings s = ReadSettingsFile(path);
    std::remove(path.c_str());
    auto inRange = [](const RGB& c) {
        auto ok = [](int v) { return v >= 0 && v <= 255; };
        return ok(c.R) && ok(c.G) && ok(c.B);
    };
    check(inRange(s.GridColor) && inRange(s.StrokeColor), "a colour outside 0-255");
}

void WordListText(const uint8_t* data, size_t size) {
    const std::string bytes = text(data, size);
    DecodedText decoded;
    const std::string error = DecodeText(bytes, decoded);
    if (!error.empty()) {
        check(decoded.utf8.empty() && error.find("(byte ") != std::string::npos, "a refusal without its byte");
        return;
    }
    check(EncodeUtf8(DecodeUtf8Lenient(decoded.utf8)) == decoded.utf8, "decoded text that is not UTF-8");
    const WordList list = ParseWordList(decoded.utf8);
    for (const UserWord& w : list.words)
        check(Utf8Length(w.text) == w.syllables.size(), "a word whose syllables do not match its characters");
    for (const WordListProblem& p : list.problems) check(p.line >= 1 && !p.message.empty(), "a problem without a line");
}

void BatchJobs(const uint8_t* data, size_t size) {
    static const bool dbOpen = InitDB().empty();
    check(dbOpen, "cannot open the character database");
    BatchContext context;
    context.roots = {"/nonexistent-fuzz-root"};  // every path refused: no file is read or written
    context.makeFolders = false;
    const std::string lines = text(data, size);
    std::vector<BatchJob> jobs;
    std::vector<BatchFailure> failures;
    ParseBatchJobs(lines, context, jobs, failures);
    const long count = std::count(lines.begin(), lines.end(), '\n') + 1;
    for (const BatchFailure& f : failures) check(f.line >= 1 && f.line <= count && !f.message.empty(), "a failure without its line");
    check(jobs.empty(), "a job outside the allowed folder");
}

// Anyone may drop a file under a font's name into the fonts folder: the
// check of its tables must hold up against any bytes, and a font it
// passes must not take FreeType anywhere unsafe either.
void FontTables(const uint8_t* data, size_t size) {
    const std::string bytes = text(data, size);
    if (CheckFontTables(bytes).empty()) CheckFontGlyphs(bytes);
}

void Rasteriser(const uint8_t* data, size_t size) {
    const std::string bytes = text(data, size);  // must outlive the document
    pdfium::FPDF_InitLibrary();
    pdfium::Document doc;
    if (!pdfium::NewDocument(bytes, doc).empty()) {
        check(doc.handle == nullptr, "a failed load left a document");
        pdfium::FPDF_DestroyLibrary();
        return;
    }
    QImage image;
    const std::string err = pdfium::RenderCoverPage(doc, 200, image);
    pdfium::CloseDocument(doc);
    pdfium::FPDF_DestroyLibrary();
    if (err.empty()) {
        check(image.width() == 200 && image.height() >= 1, "a rendered page of the wrong size");
        check(image.format() == QImage::Format_RGBA8888 || image.format() == QImage::Format_RGBX8888,
              "a rendered page in the wrong format");
    } else {
        check(image.isNull(), "a failed render left an image");
    }
}

void Sheet(const uint8_t* data, size_t size) {
    static const std::string dbError = InitDB();
    check(dbError.empty(), "the character database cannot be opened: " + dbError);
    if (size == 0) return;
    const uint8_t how = data[0];
    const std::string rest = text(data + 1, size - 1);
    const size_t lf = rest.find('\n');
    const std::string title = rest.substr(0, lf);
    const std::string body = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
    const bool binding = (how & 4) != 0;
    // Colours from outside the dialog's range must be clamped, not fail.
    const RGB grid = (how & 8) ? RGB{-7, 300, 128} : gridColorBlue;
    const RGB stroke = (how & 8) ? RGB{256, -1, 40} : defaultStrokeColor;
    const std::string path = scratch().file("sheet.pdf");
    std::remove(path.c_str());
    try {
        switch (how & 3) {
            case 0: { RuredGeneratorHanziTemp1 g; g.OutputFileName = path; g.SaveAdv(title, body, binding, grid, stroke); break; }
            case 1: { RuredGeneratorHanziTemp2 g; g.OutputFileName = path; g.SaveAdv(title, body, binding, grid, stroke); break; }
            case 2: { RuredGeneratorHanziTemp3 g; g.OutputFileName = path; g.SaveAdv(title, body, binding, grid, stroke); break; }
            default: { RuredGeneratorHanziTemp4 g; g.OutputFileName = path; g.SaveAdv(title, body, binding, grid, stroke); break; }
        }
    } catch (const SheetError&) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    check(in && std::string(head, 5) == "%PDF-", "a saved sheet that is no PDF");
}

void Request(const uint8_t* data, size_t size) {
    static const std::string dbError = InitDB();
    check(dbError.empty(), "the character database cannot be opened: " + dbError);
    if (size < 4) return;
    SheetRequest req;
    req.kind = static_cast<SheetKind>(data[0] % 6);
    req.templateIndex = data[1] % 6 - 1;  // -1 .. 4: one past every list, and one before
    req.fontIndex = data[2] % 6 - 1;
    req.blankLines = (data[2] / 6) % 5 - 1;
    req.pagesIndex = data[3] % 4;  // math: 1, 3 or 10 pages, or an index out of range
    req.bookBinding = (data[3] & 4) != 0;
    if (data[3] & 8) {
        req.gridColor = RGB{-7, 300, 128};
        req.strokeColor = RGB{256, -1, 40};
    }
    const std::string rest = text(data + 4, size - 4);
    const size_t a = rest.find('\n');
    const size_t b = a == std::string::npos ? a : rest.find('\n', a + 1);
    req.title = rest.substr(0, a);
    if (a != std::string::npos) req.subtitle = rest.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    if (b != std::string::npos) req.text = rest.substr(b + 1);
    const std::string path = scratch().file("request.pdf");
    std::remove(path.c_str());
    try {
        GenerateSheet(req, path);
    } catch (const SheetError&) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    check(in && std::string(head, 5) == "%PDF-", "a saved sheet that is no PDF");
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"terms", Terms},   {"parserPinyin", ParserPinyin}, {"pinyin", Pinyin},         {"strokes", Strokes},
        {"utf8", Utf8},     {"settings", Settings},         {"rasteriser", Rasteriser}, {"sheet", Sheet},
        {"request", Request},   {"fontTables", FontTables}, {"wordList", WordListText},
        {"batchJobs", BatchJobs},
    };
    return targets;
}

const Target* FindTarget(const std::string& name) {
    for (const Target& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace fuzz
}  // namespace rariro
