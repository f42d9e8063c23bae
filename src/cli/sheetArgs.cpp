// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sheetArgs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "helper/fileUtils.h"
#include "helper/mathQuizRured.h"
#include "helper/pinyin/pinyin.h"
#include "helper/pinyin/wordList.h"
#include "helper/sheetPages.h"
#include "helper/textFile.h"

using namespace rariro;

namespace {

// The help follows the layout the manual page is made from (tools/manPage.cpp):
// section lines end in ":", items are "  TERM  TEXT", deeper lines go on.
const char* kUsageHead =
    "Usage: rariro-cli sheet KIND -o OUT.pdf [--preview OUT.png] [options]\n"
    "Writes one sheet of KIND as a PDF file. The options are the fields of the window's\n"
    "form and the sheet settings; each defaults to the form's initial contents and the\n"
    "default settings. An option that does not apply to KIND is refused, and\n"
    "\"--opt=value\" is the same as \"--opt value\".\n"
    "Kinds:\n"
    "  hanzi                 characters with pinyin and stroke order (汉字)\n"
    "  article               passage copying on square, 田 or 米 grids (抄写)\n"
    "  terms                 word dictation with an answer page (词语默写)\n"
    "  phonetic              pinyin writing with an answer page (拼音注音)\n"
    "  english               English handwriting (英文)\n"
    "  math                  arithmetic problems (数学)\n"
    "Options:\n"
    "  -o, --output FILE     the sheet (PDF); a link is written through to its target\n"
    "  --preview FILE        also page 1 as a PNG image 1200 pixels wide\n"
    "  --template N          the kind's template, counted from 0 (see Templates); not for math\n"
    "  --title TEXT          sheet title (not for article)\n"
    "  --subtitle TEXT       subtitle (terms and phonetic)\n"
    "  --text TEXT           the content (all kinds but math)\n"
    "  --text-file FILE      the content from a file ('-' for standard input), at most 8 MB;\n"
    "                        UTF-8, UTF-16 with its byte-order mark, or GB18030\n"
    "  --font KEY            article: kaiti, songti, puhuiti or shoushuti\n"
    "  --blank N             article and english: blank lines after each line: 0, 1 or 2\n"
    "  --level KEY           math: the level (see Levels)\n"
    "  --pages N             math: pages of problems: 1, 3 or 10\n"
    "  --answers             math: answer pages after the problems\n"
    "  --seed N              math: the same N gives the same problems (0: random)\n"
    "  --binding             book-binding margin\n"
    "  --duplex-binding      printed on both sides: the margin on the left of odd pages,\n"
    "                        on the right of even ones\n"
    "  --no-name-line        no line for the pupil's name, class and date (姓名 班级 日期)\n"
    "  --grid-color R,G,B    grid colour (default 27,95,150)\n"
    "  --stroke-color R,G,B  colour of the traced characters (default 234,120,120)\n"
    "  --max-pages N         refuse a sheet of more than N pages (default 1000)\n"
    "  --pinyin-style STYLE  pinyin convention: dictionary (本音, the default) or textbook (课文)\n"
    "  --dict FILE           the teacher's word list (\"银行 yín háng\", one a line), used first\n"
    "  --words TEXT          the teacher's word list as text, its lines as in --dict FILE\n"
    "  -h, --help            this text\n";

// The templates and levels as the window's form lists them, with what each
// level practises in English for readers without Chinese.
std::string makeUsage() {
    std::string text = kUsageHead;
    auto item = [](const std::string& term, const std::string& what) {
        std::string line = "  " + term;
        line += term.size() < 20 ? std::string(22 - term.size(), ' ') : std::string(2, ' ');
        return line + what + "\n";
    };
    text += "Templates (--template N):\n";
    const SheetKind kinds[] = {SheetKind::Hanzi, SheetKind::Article, SheetKind::Terms, SheetKind::Phonetic,
                               SheetKind::English};
    for (SheetKind kind : kinds) {
        const auto& labels = TemplateLabels(kind);
        for (size_t i = 0; i < labels.size(); ++i)
            text += item(std::string(SheetKindName(kind)) + " " + std::to_string(i), labels[i]);
    }
    static const char* const practises[] = {
        "adding and subtracting within 5", "adding and subtracting within 10",
        "within 20, without carrying or borrowing", "within 20", "within 100", "the multiplication table",
        "division within the table", "written column sums, second year", "sums in several steps, second year"};
    text += "Levels (--level KEY, math):\n";
    const auto& keys = MathLevelKeys();
    const auto& labels = TemplateLabels(SheetKind::Math);
    for (size_t i = 0; i < keys.size(); ++i) text += item(keys[i], labels[i] + ": " + practises[i]);
    text += "Exit status:\n"
            "  0                     the sheet was written\n"
            "  1                     the sheet failed (the reason on standard error)\n"
            "  2                     the command line is wrong\n";
    return text;
}

const std::set<std::string> kKnownOptions = {
    "--preview", "--template", "--title", "--subtitle", "--text", "--text-file", "--font", "--blank",
    "--level", "--pages", "--max-pages", "--grid-color", "--seed", "--stroke-color", "--pinyin-style", "--dict", "--words"};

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

// Loads a word list given with --dict into *options. Reports every bad line
// with its number and returns false when there is any: a list with mistakes
// is never used halfway.
bool loadDictOption(const std::string& path, rariro::PinyinOptions* options) {
    // Unlike the settings folder's own list, a list named on the command
    // line must be there: a typing mistake must not go unnoticed.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "Cannot read [%s]: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::string error;
    const rariro::WordList list = rariro::ReadWordListFile(path, &error);
    if (!error.empty()) {
        Say(error);
        return false;
    }
    if (list.encoding != "UTF-8")
        std::fprintf(stderr, "Read [%s] as %s.\n", path.c_str(), list.encoding.c_str());
    // A long list of mistakes is a wrong file, not twenty typing slips.
    constexpr size_t kShown = 20;
    for (size_t i = 0; i < list.problems.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), list.problems[i].line, list.problems[i].message.c_str());
    if (list.problems.size() > kShown)
        std::fprintf(stderr, "%s: %zu more bad lines\n", path.c_str(), list.problems.size() - kShown);
    if (!list.problems.empty()) return false;
    for (size_t i = 0; i < list.warnings.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s:%d: warning: %s\n", path.c_str(), list.warnings[i].line,
                     list.warnings[i].message.c_str());
    if (list.warnings.size() > kShown)
        std::fprintf(stderr, "%s: %zu more lines without tone marks\n", path.c_str(), list.warnings.size() - kShown);
    options->words = rariro::WordListSegment(list.words);
    return true;
}

const char* SheetArgsUsage() {
    static const std::string usage = makeUsage();
    return usage.c_str();
}

namespace {

// The checks of the text and what it makes: there is one, the template
// exists, the sheet stays within the page limit.
bool checkText(const SheetArgs& s, SheetArgsError& err) {
    auto usage = [&err](const std::string& why) {
        err = {2, why};
        return false;
    };
    const SheetRequest& req = s.req;
    if (req.kind != SheetKind::Math && req.text.empty()) {
        err = {1, "请输入要生成字帖的内容。"};
        return false;
    }
    const std::string tmpl = PlanSheet(req).templateName;
    if (tmpl.empty()) return usage("no such template for this kind");
    if (!TemplateAvailable(tmpl)) return usage(std::string(SheetKindName(req.kind)) + " sheets are not built yet");
    if (const SheetSize size = MeasureSheet(req); size.pages > s.maxPages) {
        const std::string need = "The text needs " + std::to_string(size.pages) + " pages, more than the limit of " +
                                 std::to_string(s.maxPages);
        const std::string cap = std::to_string(kMaxPagesCap);
        err = {1, size.pages <= kMaxPagesCap
                      ? need + "; make the text shorter or allow more with --max-pages " + std::to_string(size.pages) +
                            " (at most " + cap + ")."
                      : need + "; make the text shorter: --max-pages allows at most " + cap + " pages.",
               true};
        return false;
    }
    return true;
}

}  // namespace

bool FinishSheetArgs(SheetArgs& sheet, SheetArgsError& err) {
    if (!sheet.textFile.empty()) {
        DecodedText text;
        if (const std::string e = ReadTextFile(sheet.textFile, kMaxTextBytes, text); !e.empty()) {
            err = {1, e};
            return false;
        }
        if (const std::string note = EncodingNote(sheet.textFile, text); !note.empty()) sheet.notes.push_back(note);
        sheet.req.text = std::move(text.utf8);
        sheet.textFile.clear();
    }
    return checkText(sheet, err);
}

bool ParseSheetArgs(const CliArgs& args, const SheetArgsOptions& options, SheetArgs& result, SheetArgsError& err) {
    const bool stdinAllowed = options.stdinAllowed;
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
    std::vector<std::string> notes, inputs;
    std::string deferredTextFile;
    int maxPages = options.maxPages;
    std::set<std::string> given;
    for (size_t i = 1; i < args.size(); ++i) {
        // "--opt=value" is "--opt value".
        std::string a = args[i];
        std::string inlineValue;
        const bool hasInline = a.rfind("--", 0) == 0 && a.find('=') != std::string::npos;
        if (hasInline) {
            inlineValue = a.substr(a.find('=') + 1);
            a.resize(a.find('='));
        }
        given.insert(a);
        auto value = [&](std::string& v) {
            if (hasInline) {
                v = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--binding" && !hasInline) {
            req.bookBinding = true;
        } else if (a == "--duplex-binding" && !hasInline) {
            req.bookBinding = req.duplexBinding = true;
        } else if (a == "--no-name-line" && !hasInline) {
            req.nameLine = false;
        } else if (a == "--answers" && !hasInline) {
            req.answers = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(out)) return usage("missing value for " + a);
        } else if (a == "--binding" || a == "--answers") {
            return usage(a + " takes no value");
        } else if (a.rfind("-", 0) != 0 || !kKnownOptions.count(a)) {
            return usage(a.rfind("-", 0) == 0 ? "unknown option '" + a + "'" : "unexpected '" + a + "'");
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
            if (v == "-" && !stdinAllowed) return usage("--text-file - (standard input) cannot be used here");
            inputs.push_back(v);
            if (options.deferTextFile && v != "-") {
                // Read when the sheet is made; its size and kind are checked now.
                if (std::string e; CheckReadable(v, kMaxTextBytes, e) != ReadStatus::Ok) {
                    err = {1, e};
                    return false;
                }
                deferredTextFile = v;
                req.text.clear();
                continue;
            }
            DecodedText text;
            const std::string e = v == "-" ? ReadTextStdin(kMaxTextBytes, text) : ReadTextFile(v, kMaxTextBytes, text);
            if (!e.empty()) {
                err = {1, e};
                return false;
            }
            if (const std::string note = EncodingNote(v == "-" ? "standard input" : v, text); !note.empty())
                notes.push_back(note);
            req.text = std::move(text.utf8);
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
            if (!options.maxPagesOption) return usage("--max-pages is set for the whole batch, not by a job");
            if (!parseInt(v, maxPages) || maxPages < 1 || maxPages > kMaxPagesCap)
                return usage("--max-pages takes a whole number from 1 to " + std::to_string(kMaxPagesCap));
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
            inputs.push_back(v);
            PinyinOptions checked;  // every bad line reported; a list with mistakes is not used
            if (options.deferTextFile) {
                // Read once the caller has seen where it is (see FinishSheetArgs's caller).
                if (std::string e; CheckReadable(v, kMaxTextBytes, e) != ReadStatus::Ok) {
                    err = {1, e};
                    return false;
                }
            } else if (!loadDictOption(v, &checked)) {
                err = {1, "The word list [" + v + "] was not used."};
                return false;
            }
            req.wordListPath = v;
        } else if (a == "--words") {
            // Checked whole, as a list named with --dict is: one with
            // mistakes is not used halfway.
            const WordList list = ParseWordList(v);
            if (!list.problems.empty()) {
                const WordListProblem& p = list.problems.front();
                return usage("--words: line " + std::to_string(p.line) + ": " + p.message +
                             (list.problems.size() > 1 ? " (and " + std::to_string(list.problems.size() - 1) + " more)" : ""));
            }
            req.wordListText = v;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    // Options that mean nothing for this kind are refused, not ignored.
    const bool math = kind == SheetKind::Math;
    const std::pair<const char*, bool> applies[] = {
        {"--level", math},
        {"--pages", math},
        {"--answers", math},
        {"--seed", math},
        {"--template", !math},
        {"--text", !math},
        {"--text-file", !math},
        {"--font", kind == SheetKind::Article},
        {"--blank", kind == SheetKind::Article || kind == SheetKind::English},
        {"--subtitle", kind == SheetKind::Terms || kind == SheetKind::Phonetic},
        {"--title", kind != SheetKind::Article},
        {"--dict", kind != SheetKind::English && !math},
        {"--words", kind != SheetKind::English && !math},
        {"--pinyin-style", kind != SheetKind::English && !math},
    };
    for (const auto& [option, ok] : applies)
        if (!ok && given.count(option))
            return usage(std::string(option) + " does not apply to " + SheetKindName(kind) + " sheets" +
                         (math && std::string(option) == "--template" ? " (use --level)" : ""));
    if (!math && !given.count("--text") && !given.count("--text-file")) return usage("missing --text or --text-file");
    if (given.count("--dict") && given.count("--words")) return usage("--dict and --words cannot both be given");
    if (out.empty() && options.needOutput) return usage("missing -o OUT.pdf");
    // Paths first: a sheet of many pages should not be made only to find
    // that it cannot be saved, and the preview must not overwrite the sheet.
    if (!preview.empty() && SameOutputFile(out, preview))
        return usage("the sheet and its preview cannot be the same file [" + out + "]");
    for (const std::string& path : {out, preview}) {
        if (path.empty()) continue;
        for (const std::string& input : inputs)
            if (input != "-" && WritesOver(path, input))
                return usage("the output [" + path + "] is the input file [" + input + "]; it would be destroyed");
        std::string e = CheckOutputPath(path);
        if (e.empty() && options.checkFolders) e = CheckOutputFolder(path);
        if (!e.empty()) {
            err = {1, e};
            return false;
        }
    }
    // A sheet without a seed gets one here, once: its preview and its file
    // then hold the same problems.
    if (req.kind == SheetKind::Math && req.seed == 0) req.seed = RandomQuizSeed();
    SheetArgs parsed{req, out, preview, notes, inputs, deferredTextFile, maxPages};
    if (deferredTextFile.empty() && !checkText(parsed, err)) return false;
    result = std::move(parsed);
    return true;
}
