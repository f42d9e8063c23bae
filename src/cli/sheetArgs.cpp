#include "cli/sheetArgs.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "helper/fileUtils.h"
#include "helper/pinyin/pinyin.h"
#include "helper/sheetPages.h"

using namespace rariro;

namespace {

const char* kUsage =
    "Usage: rariro-cli sheet KIND -o OUT.pdf [--preview OUT.png] [options]\n"
    "KIND: hanzi, article, terms, phonetic, english, math\n"
    "Options (defaults are the form's initial contents and the default settings):\n"
    "  --template N         index in the form's template list (math: ignored, see --level)\n"
    "  --title TEXT         sheet title\n"
    "  --subtitle TEXT      subtitle (word and pinyin sheets)\n"
    "  --text TEXT          the content\n"
    "  --text-file FILE     the content from a file ('-' for standard input), at most 8 MB\n"
    "  --font KEY           passage font: kaiti, songti, puhuiti, shoushuti\n"
    "  --blank N            blank lines after each line: 0, 1 or 2\n"
    "  --level KEY          arithmetic level: lv1 lv2 lv3 lv4 lv6 lv8 lv9 lv17 lv18\n"
    "  --pages N            arithmetic pages: 1, 3 or 10\n"
    "  --answers            arithmetic: answer pages after the problems\n"
    "  --seed N             arithmetic: the same N gives the same problems (0: random)\n"
    "  --binding            book-binding margin\n"
    "  --duplex-binding     printed on both sides: the margin on the left of odd pages, the right of even ones\n"
    "  --no-name-line       no 姓名/班级/日期 line\n"
    "  --grid-color R,G,B   grid colour (default 27,95,150)\n"
    "  --stroke-color R,G,B trace colour (default 234,120,120)\n"
    "  --max-pages N        refuse a sheet of more than N pages (default 1000)\n"
    "  --pinyin-style STYLE pinyin convention: 本音 (default) or 课文\n"
    "  --dict FILE          the teacher's word list (\"银行 yín háng\", one a line), used first\n";

// Bounds of what one sheet may take on: a text beyond this many bytes is
// refused before any work, and so is a sheet beyond --max-pages pages
// (1,000 by default: far more than anyone prints, far less than would
// keep the machine busy for many minutes).
constexpr size_t kMaxTextBytes = 8u << 20;
constexpr int kDefaultMaxPages = 1000;

// Standard input up to the limit; false when there is more.
bool readStdinLimited(std::string& out) {
    out.clear();
    char buf[1 << 16];
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
        out.append(buf, static_cast<size_t>(std::cin.gcount()));
        if (out.size() > kMaxTextBytes) return false;
    }
    return true;
}

bool parseInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != 0 || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseColor(const std::string& s, RGB& out) {
    int v[3];
    std::istringstream in(s);
    std::string part;
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(in, part, ',') || !parseInt(part, v[i]) || v[i] < 0 || v[i] > 255) return false;
    }
    if (std::getline(in, part, ',')) return false;
    out = RGB{v[0], v[1], v[2]};
    return true;
}

template <typename List>
int indexOf(const List& list, const std::string& key) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == key) return static_cast<int>(i);
    return -1;
}

}  // namespace

const char* SheetArgsUsage() { return kUsage; }

bool ParseSheetArgs(const CliArgs& args, bool stdinAllowed, SheetArgs& result, SheetArgsError& err) {
    auto usage = [&err](const std::string& why) {
        err = {2, why};
        return false;
    };
    if (args.empty()) return usage("missing KIND");
    bool ok = false;
    const SheetKind kind = SheetKindFromName(args[0], &ok);
    if (!ok) return usage("unknown KIND '" + args[0] + "'");
    SheetRequest req = DefaultSheetRequest(kind);
    std::string out, preview;
    int maxPages = kDefaultMaxPages;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--binding") {
            req.bookBinding = true;
        } else if (a == "--duplex-binding") {
            req.bookBinding = req.duplexBinding = true;
        } else if (a == "--no-name-line") {
            req.nameLine = false;
        } else if (a == "--answers") {
            req.answers = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(out)) return usage("missing value for " + a);
        } else if (!value(v)) {
            return usage(a.rfind("--", 0) == 0 || a == "-o" ? "missing value for " + a : "unexpected '" + a + "'");
        } else if (a == "--preview") {
            preview = v;
        } else if (a == "--template") {
            if (!parseInt(v, req.templateIndex)) return usage("bad --template");
        } else if (a == "--title") {
            req.title = v;
        } else if (a == "--subtitle") {
            req.subtitle = v;
        } else if (a == "--text") {
            req.text = v;
        } else if (a == "--text-file") {
            if (v == "-") {
                if (!stdinAllowed) return usage("--text-file - (standard input) cannot be used here");
                if (!readStdinLimited(req.text)) {
                    err = {1, "Cannot read standard input: larger than " + std::to_string(kMaxTextBytes) + " bytes"};
                    return false;
                }
            } else if (const std::string e = ReadFileLimited(v, kMaxTextBytes, req.text); !e.empty()) {
                err = {1, e};
                return false;
            }
        } else if (a == "--font") {
            req.fontIndex = indexOf(ArticleFontKeys(), v);
            if (req.fontIndex < 0) return usage("unknown font '" + v + "'");
        } else if (a == "--blank") {
            if (!parseInt(v, req.blankLines) || req.blankLines < 0 || req.blankLines > 2)
                return usage("--blank takes 0, 1 or 2");
        } else if (a == "--level") {
            req.templateIndex = indexOf(MathLevelKeys(), v);
            if (req.templateIndex < 0) return usage("unknown level '" + v + "'");
        } else if (a == "--pages") {
            int n = 0;
            if (!parseInt(v, n) || (n != 1 && n != 3 && n != 10)) return usage("--pages takes 1, 3 or 10");
            req.pagesIndex = n == 1 ? 0 : (n == 3 ? 1 : 2);
        } else if (a == "--max-pages") {
            if (!parseInt(v, maxPages) || maxPages < 1) return usage("--max-pages takes a whole number from 1");
        } else if (a == "--grid-color") {
            if (!parseColor(v, req.gridColor)) return usage("bad --grid-color, expected R,G,B in 0..255");
        } else if (a == "--seed") {
            char* end = nullptr;
            errno = 0;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || *end != 0 || errno == ERANGE) return usage("--seed takes a number 0 to 2^64-1");
            req.seed = n;
        } else if (a == "--stroke-color") {
            if (!parseColor(v, req.strokeColor)) return usage("bad --stroke-color, expected R,G,B in 0..255");
        } else if (a == "--pinyin-style") {
            bool ok = false;
            req.pinyinStyle = PinyinStyleFromName(v, &ok);
            if (!ok) return usage("--pinyin-style takes 本音 or 课文");
        } else if (a == "--dict") {
            PinyinOptions checked;  // every bad line reported; a list with mistakes is not used
            if (!loadDictOption(v, &checked)) {
                err = {1, "The word list [" + v + "] was not used."};
                return false;
            }
            req.wordListPath = v;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    if (out.empty()) return usage("missing -o OUT.pdf");
    // Paths first: a sheet of many pages should not be made only to find
    // that it cannot be saved, and the preview must not overwrite the sheet.
    if (!preview.empty() && SameOutputFile(out, preview))
        return usage("the sheet and its preview cannot be the same file [" + out + "]");
    for (const std::string& path : {out, preview}) {
        if (path.empty()) continue;
        if (const std::string e = CheckOutputPath(path); !e.empty()) {
            err = {1, e};
            return false;
        }
    }
    if (kind != SheetKind::Math && req.text.empty()) {
        err = {1, "请输入要生成字帖的内容。"};
        return false;
    }
    const std::string tmpl = PlanSheet(req).templateName;
    if (tmpl.empty()) return usage("no such template for this kind");
    if (!TemplateAvailable(tmpl)) return usage(std::string(SheetKindName(kind)) + " sheets are not built yet");
    if (const SheetSize size = EstimateSheetSize(req); size.pages > maxPages) {
        err = {1, "The text needs " + std::to_string(size.pages) + " pages, more than the limit of " +
                      std::to_string(maxPages) + "; make the text shorter or allow more with --max-pages " +
                      std::to_string(size.pages) + "."};
        return false;
    }
    result = {req, out, preview};
    return true;
}
