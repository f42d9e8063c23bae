// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <set>
#include <unistd.h>

#include "helper/db.h"
#include "helper/fileUtils.h"
#include "helper/fontCheck.h"
#include "helper/fontManifest.h"
#include "helper/fontCoverage.h"

#include <spdlog/spdlog.h>

#ifndef RARIRO_MAKER_DOMAIN
#define RARIRO_MAKER_DOMAIN "rariro.app"
#endif
#ifndef RARIRO_MAKER_URL
#define RARIRO_MAKER_URL "https://rariro.app"
#endif

static void initCoreResourcesOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(resources); });
}

namespace rariro {

void InitCoreResources() { initCoreResourcesOnce(); }

const std::string& MakerDomain() {
    static const std::string d = RARIRO_MAKER_DOMAIN;
    return d;
}

const std::string& MakerUrl() {
    static const std::string u = RARIRO_MAKER_URL;
    return u;
}

const std::string& footerText() {
    static const std::string t = "Rariro字帖 " + MakerDomain();
    return t;
}

const std::map<std::string, std::vector<std::string>>& fontTable() {
    // The traditional file names come first so that a user who owns those
    // fonts can drop them into the fonts folder; the free fonts we ship
    // follow under their own names.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"puhuiti", {"Alibaba-PuHuiTi-Regular.ttf", "rariro-sans.ttf"}},
        {"kaiti", {"FZKTJW.ttf", "rariro-kaiti.ttf"}},
        {"songti", {"FZSSJW.ttf", "rariro-songti.ttf"}},
        {"shoushuti", {"ShouShuTi.ttf", "rariro-shoushu.ttf"}},
        {"pinyin", {":/qml/Pinyin-font.ttf"}},
        {"bushou", {":/qml/BuShou.ttf"}},
        {"handwriting", {":/qml/Handwriting.ttf"}},
        {"hengshuiti", {":/qml/hengshuiti.ttf"}},
        {"numbers", {":/qml/TakaoPGothic_lite.ttf"}},
        // Traditional characters the text faces lack (fontCoverage.h).
        {"fallback", {"rariro-fallback.ttf"}},
    };
    return table;
}

namespace {
std::string& projectDirOverride() {
    static std::string dir;
    return dir;
}
}  // namespace

void SetProjectDirForTesting(const std::string& dir) { projectDirOverride() = dir; }

std::string GetProjectDir() {
    if (!projectDirOverride().empty()) return projectDirOverride();
    QString exeDir;
    if (QCoreApplication::instance()) {
        exeDir = QCoreApplication::applicationDirPath();
    } else {
        // Without an application object (some tools and tests) ask the system.
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = 0;
            exeDir = QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
        } else {
            exeDir = QDir::currentPath();
        }
    }
    return DataDirForExecutableDir(exeDir.toStdString());
}

std::string DataDirForExecutableDir(const std::string& exeDir) {
    const QString dir = QString::fromStdString(exeDir);
    const QString buildTree = QDir::cleanPath(dir + "/../Resources");
    const QString installed = QDir::cleanPath(dir + "/../share/rariro");
    if (!QFileInfo(buildTree).isDir() && QFileInfo(installed).isDir()) return installed.toStdString();
    return buildTree.toStdString();
}

namespace {

// What GetFontBytes found for a family: the bytes that serve it, the file
// (or resource) they came from, and the files passed over on the way.
struct FontEntry {
    std::shared_ptr<const FileBytes> bytes;
    std::string source;
    std::vector<FontFileProblem> skipped;
};

std::map<std::string, FontEntry>& fontCache() {
    static std::map<std::string, FontEntry> cache;
    return cache;
}

std::mutex& fontCacheMutex() {
    static std::mutex m;
    return m;
}

std::string fontsDir() { return GetProjectDir() + "/fonts"; }

}  // namespace

void ClearFontCacheForTesting() {
    std::lock_guard<std::mutex> lock(fontCacheMutex());
    fontCache().clear();
}

std::string FontSourcePath(const std::string& family) {
    {
        std::lock_guard<std::mutex> lock(fontCacheMutex());
        if (auto c = fontCache().find(family); c != fontCache().end()) return c->second.source;
    }
    auto it = fontTable().find(family);
    if (it == fontTable().end()) return {};
    std::string last;
    for (const std::string& src : it->second) {
        if (!src.empty() && src[0] == ':') return src;
        last = fontsDir() + "/" + src;
        if (QFile::exists(QString::fromStdString(last))) return last;
    }
    return last;
}

std::vector<FontFileProblem> FontFilesSkipped(const std::string& family) {
    std::lock_guard<std::mutex> lock(fontCacheMutex());
    auto c = fontCache().find(family);
    return c == fontCache().end() ? std::vector<FontFileProblem>{} : c->second.skipped;
}

std::shared_ptr<const FileBytes> GetFontBytes(const std::string& family) {
    auto it = fontTable().find(family);
    if (it == fontTable().end()) throw SheetError("Font [" + family + "] not supported.");
    // Sheets may be written on several threads at once (the batch command).
    std::lock_guard<std::mutex> lock(fontCacheMutex());
    auto& cache = fontCache();
    if (auto c = cache.find(family); c != cache.end()) return c->second.bytes;

    std::string tried;
    std::vector<FontFileProblem> skipped;
    for (const std::string& src : it->second) {
        std::shared_ptr<const FileBytes> bytes;
        if (!src.empty() && src[0] == ':') {
            initCoreResourcesOnce();
            tried = src;
            QFile f(QString::fromStdString(src));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray data = f.readAll();
            bytes = std::make_shared<const FileBytes>(std::string(data.constData(), static_cast<size_t>(data.size())));
        } else {
            tried = fontsDir() + "/" + src;
            // Mapped, not read: a sheet's two or three fonts are megabytes.
            std::string why;
            const ReadStatus st = MapFileReadOnly(tried, static_cast<size_t>(-1) / 2, bytes, why);
            if (st == ReadStatus::Missing) continue;
            if (st != ReadStatus::Ok) {
                const std::string prefix = "Cannot read [" + tried + "]: ";
                skipped.push_back({tried, why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why});
                continue;
            }
        }
        // A damaged or foreign file under a font's name is passed over so
        // that the next choice can serve; it is logged and `rariro-cli
        // fonts` lists it, and if nothing serves the sheet fails naming it.
        std::string why = CheckFontTables(bytes->view());
        // One of our own fonts must be the very file we shipped.
        if (why.empty() && src[0] != ':') why = CheckShippedFont(src, tried, bytes->view());
        if (!why.empty()) {
            // Said once per file and reason: every sheet and every check
            // asks for the font again (a damaged file was reported 8 times
            // for one sheet).
            static std::set<std::string> warned;
            if (warned.insert(tried + '\n' + why).second)
                spdlog::warn("font [{}] file [{}] passed over: {}", family, tried, why);
            skipped.push_back({tried, why});
            continue;
        }
        cache.emplace(family, FontEntry{bytes, tried, std::move(skipped)});
        return bytes;
    }
    // Named: the last file tried (the one we ship), with what is wrong with
    // it when it is there but damaged.
    const bool lastDamaged = !skipped.empty() && skipped.back().path == tried;
    throw SheetError("Cannot load font [" + family + "] from [" + tried + "]" +
                     (lastDamaged ? ": " + skipped.back().why : std::string()) + ".");
}

std::string filterChars(const std::string& text, int maximum) {
    std::string out;
    out.reserve(text.size());
    int kept = 0;
    for (char32_t cp : DecodeUtf8Lenient(text)) {
        if (maximum > 0 && kept >= maximum) break;
        // Above U+FFFF only the characters of the character table (rare
        // ones of the 通用规范汉字表, such as 𬌗) are kept; emoji and the
        // like are dropped.
        if (cp >= 0x10000 && builtinHanzi().count(EncodeUtf8(cp)) == 0) continue;
        AppendUtf8(out, cp);
        ++kept;
    }
    return out;
}

void ResetPdfStyles(PdfWriter& pdf) {
    pdf.SetAlpha(1.0);
    pdf.SetDashPattern({}, 0);
    pdf.SetLineWidth(0.567);
    pdf.SetTextColor(0, 0, 0);
    pdf.SetFillColor(0, 0, 0);
    pdf.SetDrawColor(0, 0, 0);
}

void NewDocument(RuredGenerator& g, const std::vector<std::string>& families) {
    auto pdf = std::make_unique<PdfWriter>(ScopedPdfTarget::Current());
    pdf->SetCreator("Rariro");
    pdf->SetProducer(MakerDomain());
    for (const std::string& fam : families) pdf->AddUTF8FontFromBytes(fam, GetFontBytes(fam), FontSourcePath(fam));
    if (!pdf->Ok()) throw SheetError(pdf->Error());
    g.pdf = std::move(pdf);
}

void WriteDocument(RuredGenerator& g) {
    if (!g.pdf) throw SheetError("No document to write");
    std::string err = g.pdf->OutputFileAndClose(g.OutputFileName);
    if (!err.empty()) throw SheetError(err);
}

namespace {

// Latin letters, digits and signs (Latin-1, the Latin extensions and the
// vowels with tone marks). Kaiti's own Latin glyphs are monospaced, with an
// "l" that reads as "1", so titles set these in a Latin face.
bool isLatinText(char32_t c) { return c < 0x250 || (c >= 0x1E00 && c <= 0x1EFF); }

// The title in runs: Latin text in the sans face every sheet registers,
// everything else in kaiti.
std::vector<std::pair<std::string, bool>> titleRuns(const std::string& title) {
    std::vector<std::pair<std::string, bool>> runs;  // text, Latin
    for (char32_t c : DecodeUtf8Lenient(title)) {
        // A blank stays in the run it follows, so words keep their spacing.
        const bool latin = runs.empty() || c != U' ' ? isLatinText(c) : runs.back().second;
        if (runs.empty() || runs.back().second != latin) runs.emplace_back(std::string(), latin);
        AppendUtf8(runs.back().first, c);
    }
    return runs;
}

void drawTitle(RuredGenerator& g, double W, double Yt) {
    // Only a title needs "kaiti": the passage sheets have none and do not
    // register the font.
    if (g.title.empty()) return;
    PdfWriter& pdf = *g.pdf;
    pdf.SetTextColor(0, 0, 0);
    // Latin runs in the Latin face, the rest in kaiti; each character by
    // character in its face: a traditional character of a title (練習)
    // comes from the fallback face.
    const auto runs = titleRuns(FitTitle(pdf, g.title, W));
    double w = 0;
    for (const auto& [text, latin] : runs) w += TextWidthWithFallback(pdf, latin ? titleLatinFont : "kaiti", titleFontSize, text);
    double x = g.leftUpCorner.X + (W - w) / 2;
    for (const auto& [text, latin] : runs) {
        const char* face = latin ? titleLatinFont : "kaiti";
        TextWithFallback(pdf, face, titleFontSize, x, Yt, text);
        x += TextWidthWithFallback(pdf, face, titleFontSize, text);
    }
}

void drawFooterAndPageNumber(RuredGenerator& g, int pageIndex, int pageCount, double Wf, double H) {
    PdfWriter& pdf = *g.pdf;
    const double x0 = g.leftUpCorner.X, y0 = g.leftUpCorner.Y;
    pdf.SetTextColor(footerTextColor);
    pdf.SetFont("puhuiti", 9);
    const double fw = pdf.GetStringWidth(footerText());
    pdf.Text(x0 + Wf - fw, y0 + H, footerText());

    pdf.SetTextColor(pageNumberColor);
    pdf.SetFont("puhuiti", 10);
    pdf.Text(x0, y0 + H, g.pageNumberLabel + std::to_string(pageIndex + 1) + " / " + std::to_string(pageCount));
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string removeAll(std::string s, const std::string& part) {
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
    return s;
}

}  // namespace

double TitleWidth(PdfWriter& pdf, const std::string& title) {
    double w = 0;
    for (const auto& [text, latin] : titleRuns(title))
        w += TextWidthWithFallback(pdf, latin ? titleLatinFont : "kaiti", titleFontSize, text);
    return w;
}

std::string FitTitle(PdfWriter& pdf, const std::string& title, double W) {
    if (W <= 0 || TitleWidth(pdf, title) <= W) return title;
    // The longest beginning that fits, found by halving (widths only grow
    // with more characters).
    const std::vector<char32_t> cps = DecodeUtf8Lenient(title);
    size_t lo = 0, hi = cps.size();
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (TitleWidth(pdf, EncodeUtf8(std::vector<char32_t>(cps.begin(), cps.begin() + mid))) <= W) lo = mid;
        else hi = mid;
    }
    return EncodeUtf8(std::vector<char32_t>(cps.begin(), cps.begin() + lo));
}

void SetSheetCorner(RuredGenerator& g, const FrameValues& f, bool bookBinding) {
    g.sheetCorner = f.corner(bookBinding);
    g.sheetWidth = f.sheetWidth();
    g.bindingShift = bookBinding ? f.cornerBinding.X - f.cornerPlain.X : 0;
    g.leftUpCorner = g.sheetCorner;
    g.sheetPlaced = true;
}

namespace {
// Page numbers of the document from 1, answer pages included: the binding
// edge of a sheet printed on both sides alternates with them.
bool onEvenPage(const RuredGenerator& g) { return g.pdf && g.pdf->PageCount() % 2 == 0; }
}  // namespace

void BeginSheetPage(RuredGenerator& g) {
    g.pdf->AddPage();
    if (!g.sheetPlaced) return;
    g.leftUpCorner = g.sheetCorner;
    // The back of a leaf mirrors its front: the margin that was left is
    // now right, and the sheet keeps its own width.
    if (g.duplexBinding && onEvenPage(g)) g.leftUpCorner.X = PdfWriter::PageWidth - g.sheetCorner.X - g.sheetWidth;
}

double PageShift(const RuredGenerator& g) {
    if (!g.duplexBinding) return 0;
    return onEvenPage(g) ? -g.bindingShift : g.bindingShift;
}

namespace {

// The name line: small enough for the band between title and content,
// rules long enough for a name written by a child.
constexpr double kNameSize = 10.5;
constexpr double kNameLabelGap = 3;    // from a label to its rule
constexpr double kNameFieldGap = 14;   // from a rule to the next label
constexpr double kNameRuleDrop = 2;    // the rule below the baseline
constexpr double kNameRuleWidth = 0.5;
constexpr double kNameSubtitleGap = 16;  // kept free before a subtitle on the same line
struct NameField {
    const char* label;
    double rule;
};
const NameField kNameFields[] = {{"姓名", 90}, {"班级", 60}, {"日期", 70}, {"得分", 50}};

size_t nameFieldCount(bool score) { return score ? 4 : 3; }

}  // namespace

double NameLineWidth(PdfWriter& pdf, bool score) {
    pdf.SetFont("puhuiti", kNameSize);
    double w = 0;
    for (size_t i = 0; i < nameFieldCount(score); ++i) {
        if (i > 0) w += kNameFieldGap;
        w += pdf.GetStringWidth(kNameFields[i].label) + kNameLabelGap + kNameFields[i].rule;
    }
    return w;
}

void drawNameLine(PdfWriter& pdf, double x, double baseline, bool score) {
    pdf.SetAlpha(1);
    pdf.SetTextColor(0, 0, 0);
    pdf.SetDrawColor(0, 0, 0);
    pdf.SetDashPattern({}, 0);
    pdf.SetLineWidth(kNameRuleWidth);
    pdf.SetFont("puhuiti", kNameSize);
    for (size_t i = 0; i < nameFieldCount(score); ++i) {
        if (i > 0) x += kNameFieldGap;
        pdf.Text(x, baseline, kNameFields[i].label);
        x += pdf.GetStringWidth(kNameFields[i].label) + kNameLabelGap;
        pdf.Line(x, baseline + kNameRuleDrop, x + kNameFields[i].rule, baseline + kNameRuleDrop);
        x += kNameFields[i].rule;
    }
    ResetPdfStyles(pdf);
}

void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, double W, double Wf, double H,
                       double Yt) {
    g.pdf->AddPage();
    ResetPdfStyles(*g.pdf);
    drawTitle(g, W, Yt);
    drawFooterAndPageNumber(g, pageIndex, pageCount, Wf, H);
}

void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, const FrameValues& f) {
    BeginSheetPage(g);
    ResetPdfStyles(*g.pdf);
    drawTitle(g, f.W, f.Yt);
    if (g.nameLine && f.nameBaseline > 0) drawNameLine(*g.pdf, g.leftUpCorner.X, f.nameBaseline, f.nameScore);
    drawFooterAndPageNumber(g, pageIndex, pageCount, f.Wf, f.H);
}

void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, const FrameValues& f,
                       const std::string& subtitle, double subtitleWidth) {
    BeginSheetPage(g);
    ResetPdfStyles(*g.pdf);
    drawTitle(g, f.W, f.Yt);
    const double subtitleLeft = drawSubtitle(g, subtitle, subtitleWidth);
    if (g.nameLine && f.nameBaseline > 0) {
        // Beside a subtitle set flush right (评价: ☆☆☆) when there is room.
        const double x0 = g.leftUpCorner.X;
        const bool beside = x0 + NameLineWidth(*g.pdf, f.nameScore) + kNameSubtitleGap <= subtitleLeft;
        drawNameLine(*g.pdf, x0, beside ? subtitleBaseline : f.nameBaseline, f.nameScore);
    }
    drawFooterAndPageNumber(g, pageIndex, pageCount, f.Wf, f.H);
}

double SetFontToFit(PdfWriter& pdf, const std::string& family, double size, const std::string& text,
                    double room) {
    pdf.SetFont(family, size);
    const double w = pdf.GetStringWidth(text);
    if (w <= room || room <= 0) return w;
    // Advance widths scale with the size, so one step is exact.
    pdf.SetFont(family, size * room / w);
    return pdf.GetStringWidth(text);
}

// A subtitle ending in ">|" asks to be set flush right; the marker itself is
// not shown, and the width it would take stays free at the right edge.
double drawSubtitle(RuredGenerator& g, const std::string& subtitle, double width) {
    if (subtitle.empty()) return g.leftUpCorner.X + width;
    static const std::string marker = ">|";
    PdfWriter& pdf = *g.pdf;
    const double x0 = g.leftUpCorner.X;
    pdf.SetTextColor(0, 0, 0);
    // Set smaller to fit, each character in its face as in the title.
    double size = subtitleFontSize;
    double w = TextWidthWithFallback(pdf, "kaiti", size, subtitle);
    if (w > width && width > 0) {
        size *= width / w;
        w = TextWidthWithFallback(pdf, "kaiti", size, subtitle);
    }
    if (endsWith(subtitle, marker)) {
        TextWithFallback(pdf, "kaiti", size, x0 + width - w, subtitleBaseline, removeAll(subtitle, marker));
        return x0 + width - w;
    }
    TextWithFallback(pdf, "kaiti", size, x0 + (width - w) / 2, subtitleBaseline, subtitle);
    return x0 + (width - w) / 2;
}

}  // namespace rariro
