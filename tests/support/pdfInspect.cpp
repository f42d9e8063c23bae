// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <algorithm>
#include <array>
#include <cctype>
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

using Matrix = std::array<double, 6>;  // a b c d e f, as PDF writes them

// x then y: the matrix that maps through x and then through y.
Matrix times(const Matrix& x, const Matrix& y) {
    return {x[0] * y[0] + x[1] * y[2],        x[0] * y[1] + x[1] * y[3],
            x[2] * y[0] + x[3] * y[2],        x[2] * y[1] + x[3] * y[3],
            x[4] * y[0] + x[5] * y[2] + y[4], x[4] * y[1] + x[5] * y[3] + y[5]};
}

std::string matrixText(const Matrix& m) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    for (double v : m) out << v << ' ';
    return out.str();
}

// A content stream with each glyph of a Type 3 font that is shown alone
// ("<code> Tj") followed by the glyph's own program between q and Q, moved
// to where the glyph is shown: what a figure draws reads as if drawn in
// place. The show itself stays, so the text operators are as written.
std::string inlineType3Glyphs(const std::string& content, QPDFObjectHandle resources) {
    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
    if (!fonts.isDictionary()) return content;
    std::string out;
    std::vector<std::string> operands;
    QPDFObjectHandle font;
    double size = 0;
    Matrix tm{1, 0, 0, 1, 0, 0}, line = tm;  // text matrix, and at the start of the line
    size_t i = 0, copied = 0;
    const size_t n = content.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    auto isDelimiter = [&](char c) { return isSpace(c) || c == '(' || c == '<' || c == '[' || c == '/' || c == '>'; };
    while (i < n) {
        while (i < n && isSpace(content[i])) ++i;
        if (i >= n) break;
        const size_t start = i;
        if (content[i] == '(') {  // a string, to its unescaped end
            for (int depth = 0; i < n; ++i) {
                if (content[i] == '\\') { ++i; continue; }
                if (content[i] == '(') ++depth;
                if (content[i] == ')' && --depth == 0) { ++i; break; }
            }
        } else if (content.compare(i, 2, "<<") == 0) {  // a dictionary (marked content)
            int depth = 0;
            for (; i < n; ++i) {
                if (content.compare(i, 2, "<<") == 0) ++depth, ++i;
                else if (content.compare(i, 2, ">>") == 0 && --depth == 0) { i += 2; break; }
                else if (content.compare(i, 2, ">>") == 0) ++i;
            }
        } else if (content[i] == '<' || content[i] == '[') {
            const char close = content[i] == '<' ? '>' : ']';
            while (i < n && content[i] != close) ++i;
            ++i;
        } else {
            ++i;
            while (i < n && !isDelimiter(content[i])) ++i;
        }
        const std::string tok = content.substr(start, i - start);
        const bool isOperator = std::isalpha(static_cast<unsigned char>(tok[0])) || tok == "'" || tok == "\"";
        if (!isOperator) {
            operands.push_back(tok);
            continue;
        }
        if (tok == "Tf" && operands.size() >= 2) {
            font = fonts.getKey(operands[operands.size() - 2]);
            size = std::strtod(operands.back().c_str(), nullptr);
        } else if (tok == "BT") {
            tm = line = Matrix{1, 0, 0, 1, 0, 0};
        } else if (tok == "Tm" && operands.size() >= 6) {
            for (size_t k = 0; k < 6; ++k) tm[k] = std::strtod(operands[operands.size() - 6 + k].c_str(), nullptr);
            line = tm;
        } else if ((tok == "Td" || tok == "TD") && operands.size() >= 2) {
            const double tx = std::strtod(operands[operands.size() - 2].c_str(), nullptr);
            const double ty = std::strtod(operands.back().c_str(), nullptr);
            tm = line = times(Matrix{1, 0, 0, 1, tx, ty}, line);
        } else if (tok == "Tj" && operands.size() == 1 && operands[0].size() == 4 && operands[0][0] == '<' &&
                   font.isDictionary() && font.getKey("/Subtype").isNameAndEquals("/Type3")) {
            const int code = std::stoi(operands[0].substr(1, 2), nullptr, 16);
            std::string name;
            int at = -1;
            for (QPDFObjectHandle item : font.getKey("/Encoding").getKey("/Differences").getArrayAsVector()) {
                if (item.isInteger()) at = static_cast<int>(item.getIntValue());
                else if (item.isName() && at++ == code) name = item.getName();
            }
            QPDFObjectHandle proc = font.getKey("/CharProcs").getKey(name);
            QPDFObjectHandle fm = font.getKey("/FontMatrix");
            if (!name.empty() && proc.isStream() && fm.isArray() && fm.getArrayNItems() == 6) {
                std::shared_ptr<Buffer> b(proc.getStreamData());
                std::string program(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
                // The program draws after its d0 or d1 line.
                for (const char* op : {" d0", " d1"})
                    if (size_t d = program.find(op); d != std::string::npos) program.erase(0, d + 3);
                Matrix m;
                for (int k = 0; k < 6; ++k) m[static_cast<size_t>(k)] = fm.getArrayItem(k).getNumericValue();
                m = times(times(m, Matrix{size, 0, 0, size, 0, 0}), tm);
                out.append(content, copied, i - copied);
                out += "\nq\n" + matrixText(m) + "cm\n" + program + "\nQ\n";
                copied = i;
            }
        }
        operands.clear();
    }
    out.append(content, copied, std::string::npos);
    return out;
}

// A content stream with every form XObject it paints ("/Name Do") replaced
// by the form's own content between q and Q, recursively: drawings written
// once and placed many times read as if drawn in place. The placement's
// translation stays in the text as the "cm" before the Do.
std::string inlineForms(const std::string& written, QPDFObjectHandle resources, int depth) {
    if (depth > 64 || !resources.isDictionary()) return written;
    const std::string content = inlineType3Glyphs(written, resources);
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
    // point of the current path and the transforms in effect.
    std::vector<Fill> out;
    std::istringstream in(content);
    std::vector<double> nums;
    std::string tok;
    double rgb[3] = {0, 0, 0};
    bool havePoint = false;
    double px = 0, py = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto grow = [&](double x, double y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    };
    // The transforms of placed drawings and glyphs, saved by q. The page
    // flip cairo writes first is left out: points stay top-left based.
    Matrix ctm{1, 0, 0, 1, 0, 0};
    std::vector<std::pair<Matrix, std::array<double, 3>>> saved;
    auto at = [&ctm](double x, double y) {
        return std::pair<double, double>{ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5]};
    };
    while (in >> tok) {
        char* end = nullptr;
        double v = std::strtod(tok.c_str(), &end);
        if (end && *end == 0 && !tok.empty()) {
            nums.push_back(v);
            continue;
        }
        if (tok == "q") saved.push_back({ctm, {rgb[0], rgb[1], rgb[2]}});
        else if (tok == "Q" && !saved.empty()) {
            ctm = saved.back().first;
            for (int i = 0; i < 3; ++i) rgb[i] = saved.back().second[static_cast<size_t>(i)];
            saved.pop_back();
        } else if (tok == "cm" && nums.size() >= 6) {
            const Matrix m{nums[nums.size() - 6], nums[nums.size() - 5], nums[nums.size() - 4],
                           nums[nums.size() - 3], nums[nums.size() - 2], nums[nums.size() - 1]};
            const bool flip = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == -1 && m[4] == 0;
            if (!flip) ctm = times(m, ctm);
        } else if (tok == "rg" && nums.size() >= 3) {
            for (int i = 0; i < 3; ++i) rgb[i] = nums[nums.size() - 3 + static_cast<size_t>(i)];
        } else if (tok == "m" && nums.size() >= 2 && !havePoint) {
            std::tie(px, py) = at(nums[nums.size() - 2], nums[nums.size() - 1]);
            havePoint = true;
            minX = maxX = px, minY = maxY = py;
        } else if ((tok == "m" || tok == "l" || tok == "c" || tok == "v" || tok == "y") && havePoint) {
            for (size_t k = 0; k + 1 < nums.size(); k += 2) {
                const auto [x, y] = at(nums[k], nums[k + 1]);
                grow(x, y);
            }
        } else if (tok == "f" || tok == "f*") {
            if (havePoint)
                out.push_back({static_cast<int>(rgb[0] * 255 + 0.5), static_cast<int>(rgb[1] * 255 + 0.5),
                               static_cast<int>(rgb[2] * 255 + 0.5), px, py, minX, minY, maxX, maxY});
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
    std::vector<std::array<double, 3>> saved;  // by q, for Q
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
        if (tok == "q") {
            saved.push_back({rgb[0], rgb[1], rgb[2]});
        } else if (tok == "Q" && !saved.empty()) {
            for (size_t k = 0; k < 3; ++k) rgb[k] = saved.back()[k];
            saved.pop_back();
        } else if (tok == "rg" && nums.size() >= 3) {
            for (int k = 0; k < 3; ++k) rgb[k] = nums[nums.size() - 3 + static_cast<size_t>(k)];
        } else if (tok == "Tj" || tok == "TJ" || tok == "'" || tok == "\"") {
            out.push_back({static_cast<int>(rgb[0] * 255 + 0.5), static_cast<int>(rgb[1] * 255 + 0.5),
                           static_cast<int>(rgb[2] * 255 + 0.5), start});
        }
        nums.clear();
    }
    return out;
}

std::string RunCli(const std::string& args, int* status) { return RunCliIn("", args, status); }

std::string RunCliIn(const std::string& locale, const std::string& args, int* status) {
    std::string out;
    const std::string env = locale.empty() ? "" : "LC_ALL=" + locale + " ";
    FILE* p = popen((env + std::string(RARIRO_CLI) + " " + args + " 2>&1").c_str(), "r");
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
