#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/commands.h"
#include "helper/db.h"
#include "helper/fileUtils.h"
#include "helper/pdfium.h"
#include "helper/sheet.h"
#include "helper/sheetCheck.h"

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
    "  --text-file FILE     the content from a file ('-' for standard input)\n"
    "  --font KEY           passage font: kaiti, songti, puhuiti, shoushuti\n"
    "  --blank N            blank lines after each line: 0, 1 or 2\n"
    "  --level KEY          arithmetic level: lv1 lv2 lv3 lv4 lv6 lv8 lv9 lv17 lv18\n"
    "  --pages N            arithmetic pages: 1, 3 or 10\n"
    "  --binding            book-binding margin\n"
    "  --grid-color R,G,B   grid colour (default 27,95,150)\n"
    "  --stroke-color R,G,B trace colour (default 234,120,120)\n";

int usageError(const std::string& why) {
    std::fprintf(stderr, "rariro-cli sheet: %s\n%s", why.c_str(), kUsage);
    return 2;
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

int cmdSheet(const CliArgs& args) {
    if (args.empty()) return usageError("missing KIND");
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool ok = false;
    const SheetKind kind = SheetKindFromName(args[0], &ok);
    if (!ok) return usageError("unknown KIND '" + args[0] + "'");
    SheetRequest req = DefaultSheetRequest(kind);
    std::string out, preview;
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
        } else if (a == "-o" || a == "--output") {
            if (!value(out)) return usageError("missing value for " + a);
        } else if (!value(v)) {
            return usageError(a.rfind("--", 0) == 0 || a == "-o" ? "missing value for " + a : "unexpected '" + a + "'");
        } else if (a == "--preview") {
            preview = v;
        } else if (a == "--template") {
            if (!parseInt(v, req.templateIndex)) return usageError("bad --template");
        } else if (a == "--title") {
            req.title = v;
        } else if (a == "--subtitle") {
            req.subtitle = v;
        } else if (a == "--text") {
            req.text = v;
        } else if (a == "--text-file") {
            if (v == "-") {
                req.text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            } else if (!ReadWholeFile(v, req.text)) {
                std::fprintf(stderr, "Cannot read [%s]\n", v.c_str());
                return 1;
            }
        } else if (a == "--font") {
            req.fontIndex = indexOf(ArticleFontKeys(), v);
            if (req.fontIndex < 0) return usageError("unknown font '" + v + "'");
        } else if (a == "--blank") {
            if (!parseInt(v, req.blankLines) || req.blankLines < 0 || req.blankLines > 2)
                return usageError("--blank takes 0, 1 or 2");
        } else if (a == "--level") {
            req.templateIndex = indexOf(MathLevelKeys(), v);
            if (req.templateIndex < 0) return usageError("unknown level '" + v + "'");
        } else if (a == "--pages") {
            int n = 0;
            if (!parseInt(v, n) || (n != 1 && n != 3 && n != 10)) return usageError("--pages takes 1, 3 or 10");
            req.pagesIndex = n == 1 ? 0 : (n == 3 ? 1 : 2);
        } else if (a == "--grid-color") {
            if (!parseColor(v, req.gridColor)) return usageError("bad --grid-color, expected R,G,B in 0..255");
        } else if (a == "--stroke-color") {
            if (!parseColor(v, req.strokeColor)) return usageError("bad --stroke-color, expected R,G,B in 0..255");
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }
    if (out.empty()) return usageError("missing -o OUT.pdf");
    if (kind != SheetKind::Math && req.text.empty()) {
        std::fprintf(stderr, "请输入要生成字帖的内容。\n");
        return 1;
    }
    const std::string tmpl = PlanSheet(req).templateName;
    if (tmpl.empty()) return usageError("no such template for this kind");
    if (!TemplateAvailable(tmpl)) {
        std::fprintf(stderr, "rariro-cli: %s sheets are not built yet\n", SheetKindName(kind));
        return 2;
    }
    if (const std::string e = InitDB(); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    // What the sheet will leave out or change, said once before writing.
    const SheetCheck check = CheckSheet(req);
    if (check.hasWarnings()) std::fprintf(stderr, "%s\n", DescribeSheetCheck(check).c_str());
    if (check.blankOnly) std::fprintf(stderr, "内容只有空格和换行，字帖将是空白的。\n");
    try {
        GenerateSheet(req, out);
    } catch (const SheetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The rasteriser says on standard error what failed.
    if (!preview.empty() && !RenderCoverPageImage(out, preview).empty()) return 1;
    return 0;
}
