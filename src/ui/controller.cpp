#include "ui/controller.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>

#include <exception>
#include <memory>
#include <random>
#include <utility>

#include <spdlog/spdlog.h>

#include "helper/settings.h"
#include "helper/sheetCheck.h"
#include "helper/sheetPages.h"
#include "ui/forms.h"
#include "ui/mainWindow.h"
#include "ui/previewPanel.h"
#include "ui/printing.h"
#include "ui/prompts.h"

namespace rariro {

namespace {

QString u8(const std::string& s) { return QString::fromStdString(s); }

// What the checks before writing found.
struct Prepared {
    SheetCheck check;
    SheetSize size;
};

const QString kDone = QStringLiteral("字帖已生成。");

// The status bar's progress row: "正在生成… 12 / 1667 页", a bar and 取消.
void showWork(RuredGeneratorUI& ui, const QString& what) {
    ui.window->statusBar()->clearMessage();  // the last sheet's message is old news
    ui.workLabel->setText(what);
    ui.workBar->setRange(0, 0);  // moving until the first page is done
    ui.workBox->show();
}

void showProgress(RuredGeneratorUI& ui, const QString& what, int done, int total) {
    ui.workLabel->setText(QStringLiteral("%1 %2 / %3 页").arg(what).arg(done).arg(total));
    ui.workBar->setRange(0, total);
    ui.workBar->setValue(done);
}

void hideWork(RuredGeneratorUI& ui) {
    if (!ui.work->save.busy() && !ui.work->print.busy()) ui.workBox->hide();
}

// Asks what has to be asked before writing; false when the user stops.
bool askBeforeWriting(const SheetRequest& req, const Prepared& p) {
    const QString lines = u8(DescribeSheetCheck(p.check));
    const bool blank = p.size.pages >= 0 && p.size.characters == 0 && !req.text.empty();
    if (blank) {
        // The character, word and pinyin sheets take only common hanzi; the
        // passage and English sheets take any text their fonts can show.
        const bool hanziOnly =
            req.kind == SheetKind::Hanzi || req.kind == SheetKind::Terms || req.kind == SheetKind::Phonetic;
        QString q = p.check.blankOnly
                        ? QStringLiteral("内容只有空格和换行，字帖将是空白的。")
                        : hanziOnly ? QStringLiteral("内容里没有能写进字帖的汉字（字帖只收常用汉字，表情符号、标点和字母都会略去），"
                                                     "字帖将是空白的。")
                                    : QStringLiteral("内容里没有能写进字帖的字（表情符号等会略去），字帖将是空白的。");
        if (!lines.isEmpty()) q += QLatin1Char('\n') + lines;
        return prompts().confirm(q + QStringLiteral("\n是否继续？"));
    }
    if (p.check.hasWarnings() &&
        !prompts().proceed(QStringLiteral("字帖将略去或改动以下内容：\n") + lines))
        return false;
    if (p.size.pages > largeSheetPages)
        return prompts().confirm(
            QStringLiteral("这份字帖将有 %1 页，生成要花较长时间，文件也会很大。\n是否继续？").arg(p.size.pages));
    return true;
}

void reportFailure(RuredGeneratorUI& ui, const QString& status, const QString& box, const std::string& why) {
    // Replaces any earlier "字帖已生成。": it would pass for this sheet's.
    ui.window->statusBar()->showMessage(status);
    prompts().warn(box + QLatin1Char('\n') + ChineseDetails(why));
}

void startSave(RuredGeneratorUI& ui, const SheetRequest& req) {
    const QString chosen = prompts().saveAs(SuggestedFileName(req, QDate::currentDate()));
    if (chosen.isEmpty()) return;
    RememberSaveFolder(QFileInfo(chosen).absolutePath());
    const std::string path = QFile::encodeName(chosen).toStdString();
    RuredGeneratorUI* u = &ui;
    const QString what = QStringLiteral("正在生成字帖…");
    showWork(ui, what);
    const SheetWriter writer = sheetWriter();
    ui.work->save.start(
        [req, path, writer](const JobControl& c) -> std::any {
            // The writer replaces the file only once the new one is
            // complete; stopped between pages, it leaves no file.
            writer(req, path, SheetProgress{c.progress, c.cancel});
            return {};
        },
        [u, what](int done, int total) { showProgress(*u, what, done, total); },
        [u](const JobOutcome& out) {
            hideWork(*u);
            switch (out.state) {
                case JobState::Done: u->window->statusBar()->showMessage(kDone); break;
                case JobState::Cancelled:
                    u->window->statusBar()->showMessage(QStringLiteral("已取消，没有写入文件。"));
                    break;
                default:
                    // The writer replaces a file only once the new one is
                    // complete, so the user's existing file stays as it was.
                    reportFailure(*u, QStringLiteral("字帖生成失败。"), QStringLiteral("字帖生成失败："), out.message);
            }
        });
}

void startPreview(RuredGeneratorUI& ui, const SheetRequest& req, int pages) {
    PreviewPanel* panel = ui.previewPanel;
    panel->showSheet(req, pages);
    if (pages > 0) return;
    RuredGeneratorUI* u = &ui;
    ui.work->count.start(
        [req](const JobControl&) -> std::any {
            return SheetPageCount(req);
        },
        nullptr,
        [u, req](const JobOutcome& out) {
            if (out.state != JobState::Done) return;
            if (SameSheet(u->previewPanel->sheet(), req)) u->previewPanel->setPageCount(std::any_cast<int>(out.value));
        });
}

// Arithmetic problems are drawn from a seed, so that every page of one
// preview belongs to the same sheet and what is saved or printed is what was
// previewed. Each preview draws new problems; saving or printing an
// unchanged form keeps the previewed ones.
void chooseSeed(const RuredGeneratorUI& ui, SheetRequest& req, bool keepPreviewed) {
    if (req.kind != SheetKind::Math || req.seed != 0) return;
    if (keepPreviewed && ui.previewPanel->hasSheet() && SameSheetContent(ui.previewPanel->sheet(), req)) {
        req.seed = ui.previewPanel->sheet().seed;
        return;
    }
    static std::mt19937_64 draw{std::random_device{}()};
    do req.seed = draw();
    while (req.seed == 0);
}

void generate(RuredGeneratorUI& ui, SheetKind kind, bool save) {
    SheetRequest req = ReadForm(ui.form, kind, settings);
    chooseSeed(ui, req, save);
    if (kind != SheetKind::Math && req.text.empty()) {
        prompts().warn(QStringLiteral("请输入要生成字帖的内容。"));
        return;
    }
    if (save && (ui.work->save.busy() || ui.work->checkSave.busy())) {
        prompts().warn(QStringLiteral("上一份字帖还在生成，请等它完成，或先取消。"));
        return;
    }
    // The checks read fonts and cut the whole text: not on this thread.
    JobRunner& check = save ? ui.work->checkSave : ui.work->checkPreview;
    RuredGeneratorUI* u = &ui;
    check.start(
        [req](const JobControl&) -> std::any {
            return Prepared{CheckSheet(req), EstimateSheetSize(req)};
        },
        nullptr,
        [u, req, save](const JobOutcome& out) {
            if (out.state == JobState::Cancelled) return;
            if (out.state == JobState::Failed) {
                reportFailure(*u, QStringLiteral("字帖生成失败。"), QStringLiteral("字帖生成失败："), out.message);
                return;
            }
            const auto p = std::any_cast<Prepared>(out.value);
            if (!askBeforeWriting(req, p)) return;
            if (save)
                startSave(*u, req);
            else
                startPreview(*u, req, p.size.pages);
        });
}

SheetKind currentKind(const RuredGeneratorUI& ui) { return static_cast<SheetKind>(ui.formWidget->currentIndex()); }

}  // namespace

SheetWriter& sheetWriter() {
    static SheetWriter writer = [](const SheetRequest& req, const std::string& path, const SheetProgress& p) {
        GenerateSheet(req, path, p);
    };
    return writer;
}

void genHanzi(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Hanzi, save); }
void genArticle(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Article, save); }
void genTerms(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Terms, save); }
void genPhonetic(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Phonetic, save); }
void genEnPractice(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::English, save); }
void genMathQuiz(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Math, save); }

void previewCurrent(RuredGeneratorUI& ui) { generate(ui, currentKind(ui), false); }
void saveCurrent(RuredGeneratorUI& ui) { generate(ui, currentKind(ui), true); }

void printCurrent(RuredGeneratorUI& ui) {
    SheetRequest req = ReadForm(ui.form, currentKind(ui), settings);
    chooseSeed(ui, req, true);
    if (req.kind != SheetKind::Math && req.text.empty()) {
        prompts().warn(QStringLiteral("请输入要生成字帖的内容。"));
        return;
    }
    if (ui.work->print.busy()) {
        prompts().warn(QStringLiteral("上一份字帖还在打印，请等它完成，或先取消。"));
        return;
    }
    int pages = 0;
    if (ui.previewPanel->hasSheet() && SameSheet(ui.previewPanel->sheet(), req)) pages = ui.previewPanel->pageCount();
    if (pages <= 0) pages = std::max(0, EstimateSheetSize(req).pages);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*printer);
    printer->setDocName(u8(req.title.empty() ? SheetKindName(req.kind) : req.title));
    if (pages > 0) printer->setFromTo(1, pages);
    if (!prompts().print(*printer, pages)) return;
    PreparePrinter(*printer);  // true size on A4 whatever the dialog left

    int from = 1, to = pages > 0 ? pages : 1 << 20;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = printer->fromPage();
        to = printer->toPage() > 0 ? printer->toPage() : to;
    }
    RuredGeneratorUI* u = &ui;
    const QString what = QStringLiteral("正在打印…");
    showWork(ui, what);
    ui.work->print.start(
        [printer, req, pages, from, to](const JobControl& c) -> std::any {
            const int n = pages > 0 ? pages : SheetPageCount(req);
            PrintSheetPages(*printer, req, n, from, to, c);
            return {};
        },
        [u, what](int done, int total) { showProgress(*u, what, done, total); },
        [u, printer](const JobOutcome& out) {
            hideWork(*u);
            switch (out.state) {
                case JobState::Done: u->window->statusBar()->showMessage(QStringLiteral("字帖已送去打印。")); break;
                case JobState::Cancelled: u->window->statusBar()->showMessage(QStringLiteral("已取消打印。")); break;
                default: reportFailure(*u, QStringLiteral("打印失败。"), QStringLiteral("打印失败："), out.message);
            }
        });
}

void cancelSheetWork(RuredGeneratorUI& ui) {
    ui.work->save.cancel();
    ui.work->print.cancel();
    ui.workLabel->setText(QStringLiteral("正在取消…"));
}

bool sheetWorkBusy(const RuredGeneratorUI& ui) {
    const SheetWork& w = *ui.work;
    return w.checkPreview.busy() || w.checkSave.busy() || w.save.busy() || w.count.busy() || w.print.busy() ||
           ui.previewPanel->isDrawing();
}

void waitForSheetWork(RuredGeneratorUI& ui) {
    while (sheetWorkBusy(ui)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString ChineseDetails(const std::string& message) {
    QString m = u8(message);
    // The system's reasons, as strerror gives them.
    static const std::pair<const char*, const char*> reasons[] = {
        {"Read-only file system", "文件系统只读"},
        {"Permission denied", "没有权限"},
        {"No such file or directory", "文件或文件夹不存在"},
        {"No space left on device", "磁盘空间已满"},
        {"Disk quota exceeded", "超出磁盘配额"},
        {"Is a directory", "这是一个文件夹"},
        {"Not a directory", "路径中有一项不是文件夹"},
        {"File name too long", "文件名太长"},
        {"Input/output error", "读写出错"},
        {"Too many open files", "打开的文件太多"},
    };
    for (const auto& [en, zh] : reasons) m.replace(QString::fromUtf8(en), QString::fromUtf8(zh));
    struct Pattern {
        const char* re;
        const char* zh;
    };
    static const Pattern patterns[] = {
        {R"(^Cannot write \[(.*)\]: (.*)$)", "无法写入 [\\1]：\\2"},
        {R"(^Font \[(.*)\] not supported\.$)", "不支持字体 [\\1]。"},
        {R"(^Err loadding font \[(.*)\] from \[(.*)\]\.$)", "无法加载字体 [\\1]，找过：[\\2]。"},
        {R"(^The (\w+) sheets are not built yet\.$)", "这类字帖（\\1）尚未内置。"},
        {R"(^No such page$)", "没有这一页。"},
        {R"(^The page cannot be drawn\.$)", "这一页无法绘制。"},
        {R"(^The written sheet cannot be read back\.$)", "写好的字帖无法读回。"},
        {R"(^The printer cannot be started\.$)", "无法启动打印机。"},
        {R"(^No such template$)", "没有这个模板。"},
    };
    for (const Pattern& p : patterns) {
        const QRegularExpression re(QString::fromUtf8(p.re));
        if (re.match(m).hasMatch()) return m.replace(re, QString::fromUtf8(p.zh));
    }
    return m;
}

QString SuggestedFileName(const SheetRequest& req, const QDate& date) {
    QString title = u8(req.title).simplified();
    // Characters no file name on a common system may hold.
    title.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")));
    title = title.trimmed();
    while (title.startsWith(QLatin1Char('.'))) title.remove(0, 1);
    if (title.isEmpty()) title = QString::fromUtf8(sheetKindNames[static_cast<int>(req.kind)]);
    return title + QLatin1Char('-') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

}  // namespace rariro
