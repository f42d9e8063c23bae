#include "support/pdfInspect.h"
#include "support/pdfLines.h"
#include "support/tempRoot.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Buffer.hh>

#include <poppler-qt5.h>

#include <QByteArray>

#include <cmath>
#include <cstdlib>
#include <sys/wait.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace testsupport {

bool WordsApart(const Word& a, const Word& b, double eps, bool sameLineOnly) {
    if (a.x1 <= b.x0 + eps || b.x1 <= a.x0 + eps) return true;
    return sameLineOnly ? std::fabs(a.y1 - b.y1) > 1 : (a.y1 <= b.y0 + eps || b.y1 <= a.y0 + eps);
}

std::vector<Word> PdfPages::find(size_t page, const std::string& t) const {
    std::vector<Word> out;
    if (page >= pages.size()) return out;
    for (const Word& w : pages[page])
        if (w.text == t) out.push_back(w);
    return out;
}

std::string PdfPages::pageText(size_t page) const {
    std::string s;
    if (page >= pages.size()) return s;
    for (const Word& w : pages[page]) {
        if (!s.empty()) s += ' ';
        s += w.text;
    }
    return s;
}

PdfPages ReadPdfWords(const std::string& bytes) {
    PdfPages r;
    std::unique_ptr<Poppler::Document> doc(
        Poppler::Document::loadFromData(QByteArray(bytes.data(), static_cast<int>(bytes.size()))));
    if (!doc || doc->isLocked()) return r;
    for (int i = 0; i < doc->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page(doc->page(i));
        std::vector<Word> words;
        if (page) {
            for (Poppler::TextBox* tb : page->textList()) {
                QRectF b = tb->boundingBox();
                words.push_back({tb->text().toStdString(), b.left(), b.top(), b.right(), b.bottom()});
                delete tb;
            }
        }
        r.pages.push_back(std::move(words));
    }
    r.ok = true;
    return r;
}

PdfPages ReadPdfWordsFromFile(const std::string& path) { return ReadPdfWords(ReadFile(path)); }

std::string InfoEntryRaw(const std::string& pdfBytes, const std::string& key) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("t", pdfBytes.data(), pdfBytes.size());
    QPDFObjectHandle info = q.getTrailer().getKey("/Info");
    if (!info.isDictionary() || !info.hasKey(key)) return {};
    return info.getKey(key).getStringValue();
}

std::vector<FontInfo> Fonts(const std::string& pdfBytes) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("t", pdfBytes.data(), pdfBytes.size());
    std::vector<FontInfo> out;
    std::set<QPDFObjGen> seen;
    for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        if (!fonts.isDictionary()) continue;
        for (auto& key : fonts.getKeys()) {
            QPDFObjectHandle f = fonts.getKey(key);
            if (!seen.insert(f.getObjGen()).second) continue;
            FontInfo fi;
            fi.baseFont = f.getKey("/BaseFont").isName() ? f.getKey("/BaseFont").getName() : "";
            QPDFObjectHandle desc = f.getKey("/FontDescriptor");
            if (f.getKey("/DescendantFonts").isArray())
                desc = f.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor");
            fi.embedded = desc.isDictionary() && (desc.hasKey("/FontFile2") || desc.hasKey("/FontFile3") ||
                                                  desc.hasKey("/FontFile"));
            fi.subset = fi.baseFont.size() > 8 && fi.baseFont[7] == '+';
            out.push_back(fi);
        }
    }
    return out;
}

namespace {

// A content stream with every form XObject it paints ("/Name Do") replaced
// by the form's own content between q and Q, recursively: drawings written
// once and placed many times read as if drawn in place. The placement's
// translation stays in the text as the "cm" before the Do.
std::string inlineForms(const std::string& content, QPDFObjectHandle resources, int depth) {
    if (depth > 64 || !resources.isDictionary()) return content;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return content;
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t d = content.find(" Do", pos);
        if (d == std::string::npos) break;
        const size_t slash = content.rfind('/', d);
        if (slash == std::string::npos || slash < pos) {
            out.append(content, pos, d + 3 - pos);
            pos = d + 3;
            continue;
        }
        const std::string name = content.substr(slash, d - slash);
        QPDFObjectHandle form = xobjects.getKey(name);
        out.append(content, pos, slash - pos);
        if (form.isStream() && form.getDict().getKey("/Subtype").isName() &&
            form.getDict().getKey("/Subtype").getName() == "/Form") {
            std::shared_ptr<Buffer> b(form.getStreamData());
            const std::string inner(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
            out += "\nq\n" + inlineForms(inner, form.getDict().getKey("/Resources"), depth + 1) + "\nQ\n";
        } else {
            out.append(content, slash, d + 3 - slash);
        }
        pos = d + 3;
    }
    out.append(content, pos, std::string::npos);
    return out;
}

}  // namespace

std::string PageContent(const std::string& pdfBytes, size_t page) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("t", pdfBytes.data(), pdfBytes.size());
    auto pages = QPDFPageDocumentHelper(q).getAllPages();
    if (page >= pages.size()) return {};
    Pl_Buffer buf("content");
    pages[page].pipeContents(&buf);
    std::shared_ptr<Buffer> b(buf.getBufferSharedPointer());
    const std::string content(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
    return inlineForms(content, pages[page].getAttribute("/Resources", false), 0);
}

std::vector<Fill> Fills(const std::string& content) {
    // Tokenise operands and operators; track the fill colour, the first
    // point of the current path and the page height from the flip matrix.
    std::vector<Fill> out;
    std::istringstream in(content);
    std::vector<double> nums;
    std::string tok;
    double rgb[3] = {0, 0, 0};
    double height = 0;
    bool havePoint = false;
    double px = 0, py = 0;
    // Translations of drawings placed with "1 0 0 1 tx ty cm", saved by q.
    double ox = 0, oy = 0;
    std::vector<std::pair<double, double>> saved;
    while (in >> tok) {
        char* end = nullptr;
        double v = std::strtod(tok.c_str(), &end);
        if (end && *end == 0 && !tok.empty()) {
            nums.push_back(v);
            continue;
        }
        if (tok == "q") saved.push_back({ox, oy});
        else if (tok == "Q" && !saved.empty()) {
            ox = saved.back().first;
            oy = saved.back().second;
            saved.pop_back();
        } else if (tok == "cm" && nums.size() >= 6 && nums[3] == -1) height = nums[5];
        else if (tok == "cm" && nums.size() >= 6 && nums[0] == 1 && nums[1] == 0 && nums[2] == 0 && nums[3] == 1) {
            ox += nums[4];
            oy += nums[5];
        }
        else if (tok == "rg" && nums.size() >= 3) {
            for (int i = 0; i < 3; ++i) rgb[i] = nums[nums.size() - 3 + static_cast<size_t>(i)];
        } else if (tok == "m" && nums.size() >= 2 && !havePoint) {
            px = nums[nums.size() - 2] + ox;
            py = nums[nums.size() - 1] + oy;
            havePoint = true;
        } else if (tok == "f" || tok == "f*") {
            if (havePoint)
                out.push_back({static_cast<int>(rgb[0] * 255 + 0.5), static_cast<int>(rgb[1] * 255 + 0.5),
                               static_cast<int>(rgb[2] * 255 + 0.5), px, height == 0 ? py : py});
            havePoint = false;
        } else if (tok == "n" || tok == "S" || tok == "s" || tok == "B" || tok == "b") {
            havePoint = false;
        }
        nums.clear();
    }
    return out;
}

std::vector<Stroke> Strokes(const std::string& content) { return StrokedSegments(content); }

std::vector<TextShow> TextShows(const std::string& content) {
    std::vector<TextShow> out;
    std::vector<double> nums;
    double rgb[3] = {0, 0, 0};
    size_t i = 0;
    const size_t n = content.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (i < n) {
        while (i < n && isSpace(content[i])) ++i;
        if (i >= n) break;
        const size_t start = i;
        if (content[i] == '(') {  // a string: skip to its unescaped end
            int depth = 0;
            for (; i < n; ++i) {
                if (content[i] == '\\') { ++i; continue; }
                if (content[i] == '(') ++depth;
                if (content[i] == ')' && --depth == 0) { ++i; break; }
            }
            continue;
        }
        if (content[i] == '<' || content[i] == '[') {
            const char close = content[i] == '<' ? '>' : ']';
            while (i < n && content[i] != close) ++i;
            ++i;
            continue;
        }
        while (i < n && !isSpace(content[i]) && content[i] != '(' && content[i] != '<' && content[i] != '[') ++i;
        const std::string tok = content.substr(start, i - start);
        char* end = nullptr;
        const double v = std::strtod(tok.c_str(), &end);
        if (end && *end == 0 && !tok.empty()) {
            nums.push_back(v);
            continue;
        }
        if (tok == "rg" && nums.size() >= 3) {
            for (int k = 0; k < 3; ++k) rgb[k] = nums[nums.size() - 3 + static_cast<size_t>(k)];
        } else if (tok == "Tj" || tok == "TJ" || tok == "'" || tok == "\"") {
            out.push_back({static_cast<int>(rgb[0] * 255 + 0.5), static_cast<int>(rgb[1] * 255 + 0.5),
                           static_cast<int>(rgb[2] * 255 + 0.5), start});
        }
        nums.clear();
    }
    return out;
}

std::string RunCli(const std::string& args, int* status) {
    std::string out;
    FILE* p = popen((std::string(RARIRO_CLI) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string MakeTempDir() {
    std::string tmpl = TestRoot() + "/XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

}  // namespace testsupport
