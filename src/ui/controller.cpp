// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controller.h"

#include "helper/messages.h"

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
    ui.savedBox->hide();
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

// What a sheet is made for: the preview panel, a file, or the printer.
enum class Output { Preview, Save, Print };

// Asks what has to be asked before writing; false when the user stops.
bool askBeforeWriting(const SheetRequest& req, const Prepared& p, Output out) {
    const QString lines = u8(DescribeSheetCheck(p.check));
    const bool blank = p.size.pages >= 0 && p.size.characters == 0 && !req.text.empty();
    if (blank) {
        // The character, word and pinyin sheets take only common hanzi; the
        // passage and English sheets take any text their fonts can show.
        const bool hanziOnly =
            req.kind == SheetKind::Hanzi || req.kind == SheetKind::Terms || req.kind == SheetKind::Phonetic;
        QString q = p.check.blankOnly
                        ? QStringLiteral("内容只有空格和换行，字帖会是空白的。")
                        : hanziOnly ? QStringLiteral("内容里没有能写进字帖的汉字（字帖只收常用汉字，表情符号、标点和字母都会略去），"
                                                     "字帖会是空白的。")
                                    : QStringLiteral("内容里没有能写进字帖的字（表情符号等会略去），字帖会是空白的。");
        if (!lines.isEmpty()) q += QLatin1Char('\n') + lines;
        // A blank sheet is nothing a pupil can practise on: refused, as the
        // command line refuses it, rather than written after a question.
        prompts().warn(q + QStringLiteral("\n没有可以练习的内容，字帖没有生成。"));
        return false;
    }
    if (p.check.hasWarnings() &&
        !prompts().proceed(QStringLiteral("字帖将略去或改动以下内容：\n") + lines))
        return false;
    if (p.size.pages > largeSheetPages) {
        // A preview draws only the page looked at; the whole sheet costs
        // its time when it is saved or printed.
        const QString q = out == Output::Preview
                              ? QStringLiteral("这份字帖将有 %1 页。预览只绘制正在看的那一页，很快；"
                                               "保存或打印全部页要花较长时间。\n是否继续？")
                          : out == Output::Save
                              ? QStringLiteral("这份字帖将有 %1 页，保存要花较长时间，文件也会很大。\n是否继续？")
                              : QStringLiteral("这份字帖将有 %1 页，打印要花较长时间。\n是否继续？");
        return prompts().confirm(q.arg(p.size.pages));
    }
    return true;
}

void reportFailure(RuredGeneratorUI& ui, const QString& status, const QString& box, const std::string& why) {
    // Replaces any earlier "字帖已生成。": it would pass for this sheet's.
    ui.window->statusBar()->showMessage(status);
    prompts().warn(box + QLatin1Char('\n') + ChineseDetails(why));
}

// Asks for the file and starts writing it; false when the user cancelled.
bool startSave(RuredGeneratorUI& ui, const SheetRequest& req) {
    const QString chosen = prompts().saveAs(SuggestedFileName(req, QDate::currentDate()));
    if (chosen.isEmpty()) return false;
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
        [u, chosen](const JobOutcome& out) {
            hideWork(*u);
            switch (out.state) {
                case JobState::Done:
                    // Only a folder that took a file is worth opening next time.
                    RememberSaveFolder(QFileInfo(chosen).absolutePath());
                    AddRecentFile(chosen);
                    u->window->statusBar()->showMessage(kDone);
                    showSavedFile(*u, chosen);
                    break;
                case JobState::Cancelled:
                    u->window->statusBar()->showMessage(QStringLiteral("已取消，没有写入文件。"));
                    break;
                default:
                    // The writer replaces a file only once the new one is
                    // complete, so the user's existing file stays as it was.
                    reportFailure(*u, QStringLiteral("字帖生成失败。"), QStringLiteral("字帖生成失败："), out.message);
            }
        });
    return true;
}

// Shows the sheet in the preview panel, on its own form. A preview says
// "字帖已生成。" when its page is on screen; one that goes with a save or a
// print leaves the status bar to them.
void startPreview(RuredGeneratorUI& ui, const SheetRequest& req, const SheetSize& size, bool speaks) {
    PreviewPanel* panel = ui.previewPanel;
    ui.work->kept[static_cast<size_t>(req.kind)] = SheetWork::Kept{true, req, size};
    ui.work->previewSize = size;
    ui.work->previewSpeaks = speaks;
    if (ui.formWidget->currentIndex() != static_cast<int>(req.kind)) {
        // This sheet goes on the panel, not the one the form showed before.
        ui.work->choosingKind = true;
        selectKind(ui, static_cast<int>(req.kind));
        ui.work->choosingKind = false;
    }
    panel->showSheet(req, size.pages);
}

// Asks for the printer and its choices and starts printing; false when
// the user cancelled.
bool startPrint(RuredGeneratorUI& ui, const SheetRequest& req, int pages, int answerPages) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*printer);
    printer->setDocName(u8(req.title.empty() ? SheetKindName(req.kind) : req.title));
    // Printed to a file, the sheet gets the name a save would suggest.
    printer->setOutputFileName(LastSaveFolder() + QLatin1Char('/') + SuggestedFileName(req, QDate::currentDate()));
    printer->setOutputFormat(QPrinter::NativeFormat);
    if (pages > 0) printer->setFromTo(1, pages);
    PrintChoice choice;
    choice.pages = std::max(0, pages);
    choice.answerPages = answerPages;
    if (!prompts().print(*printer, choice)) return false;

    PrintOrder order;
    order.req = req;
    order.pageCount = pages;
    int from = 1, to = pages > 0 ? pages : 1 << 20;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = printer->fromPage();
        to = printer->toPage() > 0 ? printer->toPage() : to;
    }
    order.from = from;
    order.to = to;
    order.answerPages = answerPages;
    order.answersOnly = choice.answersOnly && answerPages > 0;
    // 页数 "1,4", odd or even pages, reverse order, pages per sheet.
    order.choices = ReadPageChoices(*printer);
    PreparePrinter(*printer);  // true size on A4 whatever the dialog left

    RuredGeneratorUI* u = &ui;
    const QString what = QStringLiteral("正在打印…");
    showWork(ui, what);
    const QString file = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
    ui.work->print.start(
        [printer, order](const JobControl& c) -> std::any {
            PrintOrder o = order;
            if (o.pageCount <= 0) {
                const SheetSize size = MeasureSheet(o.req);
                if (size.pages <= 0) throw SheetError(size.error);
                o.pageCount = size.pages;
            }
            PrintSheet(*printer, o, c);
            return {};
        },
        [u, what](int done, int total) { showProgress(*u, what, done, total); },
        [u, printer, file](const JobOutcome& out) {
            hideWork(*u);
            switch (out.state) {
                case JobState::Done:
                    if (!file.isEmpty()) {
                        RememberSaveFolder(QFileInfo(file).absolutePath());
                        AddRecentFile(file);
                        u->window->statusBar()->showMessage(QStringLiteral("字帖已打印到文件。"));
                        showSavedFile(*u, file);
                    } else {
                        u->window->statusBar()->showMessage(QStringLiteral("字帖已送去打印。"));
                    }
                    break;
                case JobState::Cancelled:
                    u->window->statusBar()->showMessage(file.isEmpty() ? QStringLiteral("已取消打印。")
                                                                       : QStringLiteral("已取消打印，没有写入文件。"));
                    break;
                default: reportFailure(*u, QStringLiteral("打印失败。"), QStringLiteral("打印失败："), out.message);
            }
        });
    return true;
}

// A new arithmetic sheet: its problems come from a seed drawn here and kept
// with the request, so that every page of the preview, its answer pages,
// the saved file and the printout hold the same problems.
uint64_t newSeed() {
    static std::mt19937_64 draw{std::random_device{}()};
    uint64_t seed = 0;
    do seed = draw();
    while (seed == 0);
    return seed;
}

// The sheet the form's kind showed last, when the form still reads the same.
const SheetWork::Kept* keptFor(const RuredGeneratorUI& ui, const SheetRequest& req) {
    const SheetWork::Kept& k = ui.work->kept[static_cast<size_t>(req.kind)];
    return k.held && SameSheetContent(k.req, req) ? &k : nullptr;
}

// Saves or prints; false when the user cancelled the dialog.
bool write(RuredGeneratorUI& ui, const SheetRequest& req, Output out, const SheetSize& size) {
    if (out == Output::Save) return startSave(ui, req);
    const int known =
        ui.previewPanel->hasSheet() && SameSheet(ui.previewPanel->sheet(), req) ? ui.previewPanel->pageCount() : 0;
    return startPrint(ui, req, known > 0 ? known : size.pages, size.answerPages);
}

// Preview, save and print take one path: the form is read, checked and
// previewed, and what is saved or printed is the previewed sheet itself.
// Saving or printing a form unchanged since its preview writes that
// preview's sheet (its seed included) without asking again; a changed form
// is checked and previewed first, then written.
void generate(RuredGeneratorUI& ui, SheetKind kind, Output out) {
    SheetRequest req = ReadForm(ui.form, kind, settings);
    if (kind != SheetKind::Math && req.text.empty()) {
        prompts().warn(QStringLiteral("请输入要生成字帖的内容。"));
        return;
    }
    if (out == Output::Save && (ui.work->save.busy() || ui.work->checkWrite.busy())) {
        prompts().warn(QStringLiteral("上一份字帖还在生成，请等它完成，或先取消。"));
        return;
    }
    if (out == Output::Print && (ui.work->print.busy() || ui.work->checkWrite.busy())) {
        prompts().warn(QStringLiteral("上一份字帖还在打印，请等它完成，或先取消。"));
        return;
    }
    // The sheet previewed last for this form, even when other kinds were
    // previewed since: the quiz saved with its answers is the quiz printed.
    if (out != Output::Preview) {
        if (const SheetWork::Kept* k = keptFor(ui, req)) {
            const SheetWork::Kept kept = *k;
            const bool shown = ui.previewPanel->hasSheet() && SameSheet(ui.previewPanel->sheet(), kept.req);
            if (write(ui, kept.req, out, kept.size) && !shown) startPreview(ui, kept.req, kept.size, false);
            return;
        }
    }
    if (kind == SheetKind::Math) req.seed = newSeed();
    // The checks read fonts and cut the whole text: not on this thread.
    JobRunner& check = out == Output::Preview ? ui.work->checkPreview : ui.work->checkWrite;
    RuredGeneratorUI* u = &ui;
    check.start(
        [req](const JobControl&) -> std::any {
            return Prepared{CheckSheet(req), MeasureSheet(req)};
        },
        nullptr,
        [u, req, out](const JobOutcome& outcome) {
            if (outcome.state == JobState::Cancelled) return;
            if (outcome.state == JobState::Failed) {
                reportFailure(*u, QStringLiteral("字帖生成失败。"), QStringLiteral("字帖生成失败："), outcome.message);
                return;
            }
            const auto p = std::any_cast<Prepared>(outcome.value);
            if (!askBeforeWriting(req, p, out)) return;
            // What is saved or printed shows in the preview as it is
            // written; a cancelled dialog leaves the panel as it was.
            if (out == Output::Preview || write(*u, req, out, p.size))
                startPreview(*u, req, p.size, out == Output::Preview);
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

void genHanzi(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Hanzi, save ? Output::Save : Output::Preview); }
void genArticle(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Article, save ? Output::Save : Output::Preview); }
void genTerms(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Terms, save ? Output::Save : Output::Preview); }
void genPhonetic(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Phonetic, save ? Output::Save : Output::Preview); }
void genEnPractice(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::English, save ? Output::Save : Output::Preview); }
void genMathQuiz(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Math, save ? Output::Save : Output::Preview); }

void previewCurrent(RuredGeneratorUI& ui) { generate(ui, currentKind(ui), Output::Preview); }
void saveCurrent(RuredGeneratorUI& ui) { generate(ui, currentKind(ui), Output::Save); }
void printCurrent(RuredGeneratorUI& ui) { generate(ui, currentKind(ui), Output::Print); }

const SheetRequest* KeptSheet(const RuredGeneratorUI& ui, int kind) {
    if (kind < 0 || kind >= static_cast<int>(ui.work->kept.size())) return nullptr;
    const SheetWork::Kept& k = ui.work->kept[static_cast<size_t>(kind)];
    if (!k.held) return nullptr;
    const SheetRequest now = ReadForm(ui.form, static_cast<SheetKind>(kind), settings);
    return SameSheetContent(k.req, now) ? &k.req : nullptr;
}

bool ShowKeptSheet(RuredGeneratorUI& ui, int kind) {
    const SheetRequest* kept = KeptSheet(ui, kind);
    if (!kept) return false;
    const SheetWork::Kept k = ui.work->kept[static_cast<size_t>(kind)];
    startPreview(ui, k.req, k.size, false);
    return true;
}

void ForgetKeptSheet(RuredGeneratorUI& ui, int kind) {
    if (kind >= 0 && kind < static_cast<int>(ui.work->kept.size())) ui.work->kept[static_cast<size_t>(kind)] = {};
}

void cancelSheetWork(RuredGeneratorUI& ui) {
    ui.work->save.cancel();
    ui.work->print.cancel();
    ui.workLabel->setText(QStringLiteral("正在取消…"));
}

bool sheetWritingBusy(const RuredGeneratorUI& ui) { return ui.work->save.busy() || ui.work->print.busy(); }

bool sheetWorkBusy(const RuredGeneratorUI& ui) {
    const SheetWork& w = *ui.work;
    return w.checkPreview.busy() || w.checkWrite.busy() || w.save.busy() || w.print.busy() ||
           ui.previewPanel->isDrawing();
}

void waitForSheetWork(RuredGeneratorUI& ui) {
    while (sheetWorkBusy(ui)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString ChineseDetails(const std::string& message) { return u8(ChineseMessage(message)); }

QString SuggestedFileName(const SheetRequest& req, const QDate& date) {
    QString title = u8(req.title).simplified();
    // Characters no file name on a common system may hold.
    title.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")));
    title = title.trimmed();
    while (title.startsWith(QLatin1Char('.'))) title.remove(0, 1);
    // No longer than a sheet's title: a pasted paragraph would give a name
    // no file system takes. Cut between characters, never inside one.
    const QVector<uint> chars = title.toUcs4();
    if (chars.size() > suggestedTitleMax)
        title = QString::fromUcs4(chars.constData(), suggestedTitleMax).trimmed();
    if (title.isEmpty()) title = QString::fromUtf8(sheetKindNames[static_cast<int>(req.kind)]);
    return title + QLatin1Char('-') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

}  // namespace rariro
