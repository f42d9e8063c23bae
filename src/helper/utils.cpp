#include "helper/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <unistd.h>

#include "helper/fileUtils.h"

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

std::map<std::string, std::shared_ptr<const std::string>>& fontCache() {
    static std::map<std::string, std::shared_ptr<const std::string>> cache;
    return cache;
}

// A TrueType/OpenType file starts with one of these tags.
bool looksLikeFont(const std::string& b) {
    if (b.size() < 12) return false;
    const std::string tag = b.substr(0, 4);
    return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf";
}

std::string fontsDir() { return GetProjectDir() + "/fonts"; }

}  // namespace

void ClearFontCacheForTesting() { fontCache().clear(); }

std::string FontSourcePath(const std::string& family) {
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

std::shared_ptr<const std::string> GetFontBytes(const std::string& family) {
    auto it = fontTable().find(family);
    if (it == fontTable().end()) throw SheetError("Font [" + family + "] not supported.");
    // Sheets may be written on several threads at once (the batch command).
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    auto& cache = fontCache();
    if (auto c = cache.find(family); c != cache.end()) return c->second;

    std::string tried;
    for (const std::string& src : it->second) {
        std::string bytes;
        if (!src.empty() && src[0] == ':') {
            initCoreResourcesOnce();
            tried = src;
            QFile f(QString::fromStdString(src));
            if (!f.open(QIODevice::ReadOnly)) continue;
            QByteArray data = f.readAll();
            bytes.assign(data.constData(), static_cast<size_t>(data.size()));
        } else {
            tried = fontsDir() + "/" + src;
            if (!ReadWholeFile(tried, bytes)) continue;
        }
        // A damaged or foreign file under a font's name is skipped so that
        // the next choice can serve.
        if (!looksLikeFont(bytes)) continue;
        auto shared = std::make_shared<const std::string>(std::move(bytes));
        cache.emplace(family, shared);
        return shared;
    }
    throw SheetError("Err loadding font [" + family + "] from [" + tried + "].");
}

std::string filterChars(const std::string& text, int maximum) {
    std::string out;
    out.reserve(text.size());
    int kept = 0;
    for (char32_t cp : DecodeUtf8Lenient(text)) {
        if (maximum > 0 && kept >= maximum) break;
        if (cp >= 0x10000) continue;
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
    for (const std::string& fam : families) pdf->AddUTF8FontFromBytes(fam, GetFontBytes(fam));
    if (!pdf->Ok()) throw SheetError(pdf->Error());
    g.pdf = std::move(pdf);
}

void WriteDocument(RuredGenerator& g) {
    if (!g.pdf) throw SheetError("No document to write");
    std::string err = g.pdf->OutputFileAndClose(g.OutputFileName);
    if (!err.empty()) throw SheetError(err);
}

namespace {

void drawTitle(RuredGenerator& g, double W, double Yt) {
    // Only a title needs "kaiti": the passage sheets have none and do not
    // register the font.
    if (g.title.empty()) return;
    PdfWriter& pdf = *g.pdf;
    pdf.SetFont("kaiti", 18);
    pdf.SetTextColor(0, 0, 0);
    const double w = pdf.GetStringWidth(g.title);
    pdf.Text(g.leftUpCorner.X + (W - w) / 2, Yt, g.title);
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
    pdf.Text(x0, y0 + H, std::to_string(pageIndex + 1) + " / " + std::to_string(pageCount));
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string removeAll(std::string s, const std::string& part) {
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
    return s;
}

}  // namespace

void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, double W, double Wf, double H,
                       double Yt) {
    g.pdf->AddPage();
    ResetPdfStyles(*g.pdf);
    drawTitle(g, W, Yt);
    drawFooterAndPageNumber(g, pageIndex, pageCount, Wf, H);
}

void drawPageFurniture(RuredGenerator& g, int pageIndex, int pageCount, const FrameValues& f,
                       const std::string& subtitle, double subtitleWidth) {
    g.pdf->AddPage();
    ResetPdfStyles(*g.pdf);
    drawTitle(g, f.W, f.Yt);
    drawSubtitle(g, subtitle, subtitleWidth);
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
void drawSubtitle(RuredGenerator& g, const std::string& subtitle, double width) {
    if (subtitle.empty()) return;
    static const std::string marker = ">|";
    PdfWriter& pdf = *g.pdf;
    const double x0 = g.leftUpCorner.X;
    pdf.SetTextColor(0, 0, 0);
    const double w = SetFontToFit(pdf, "kaiti", subtitleFontSize, subtitle, width);
    if (endsWith(subtitle, marker))
        pdf.Text(x0 + width - w, subtitleBaseline, removeAll(subtitle, marker));
    else
        pdf.Text(x0 + (width - w) / 2, subtitleBaseline, subtitle);
}

}  // namespace rariro
