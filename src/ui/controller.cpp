#include "ui/controller.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QStackedWidget>
#include <QStatusBar>

#include <exception>
#include <future>
#include <utility>

#include <spdlog/spdlog.h>

#include "helper/pdfium.h"
#include "helper/previewFiles.h"
#include "helper/settings.h"
#include "helper/sheetPages.h"
#include "ui/mainWindow.h"
#include "ui/prompts.h"

namespace rariro {

namespace {

QString u8(const std::string& s) { return QString::fromStdString(s); }

// The background write of the last preview's image file.
std::future<void>& pendingPng() {
    static std::future<void> pending;
    return pending;
}

// Shows the busy page now: the controller runs without returning to the
// event loop, so the page would otherwise appear only after the work.
void showBusy(RuredGeneratorUI& ui) {
    ui.previewWidget->setCurrentIndex(previewBusy);
    if (ui.previewWidget->isVisible()) ui.previewWidget->repaint();
}

// Asks before a sheet that would run to many pages or stay blank. Returns
// whether to go on.
bool confirmSize(const SheetRequest& req) {
    const SheetSize size = EstimateSheetSize(req);
    if (size.pages > largeSheetPages)
        return prompts().confirm(
            QStringLiteral("这份字帖将有 %1 页，生成要花较长时间，文件也会很大。\n是否继续？").arg(size.pages));
    // White space alone counts as content: it makes a sheet of empty rows.
    if (size.pages >= 0 && size.characters == 0 && !u8(req.text).trimmed().isEmpty()) {
        // The character, word and pinyin sheets take only common hanzi; the
        // passage and English sheets take any text their fonts can show.
        const bool hanziOnly =
            req.kind == SheetKind::Hanzi || req.kind == SheetKind::Terms || req.kind == SheetKind::Phonetic;
        return prompts().confirm(
            hanziOnly ? QStringLiteral("内容里没有能写进字帖的汉字（字帖只收常用汉字，表情符号、标点和字母都会略去），"
                                       "字帖将是空白的。\n是否继续？")
                      : QStringLiteral("内容里没有能写进字帖的字（表情符号等会略去），字帖将是空白的。\n是否继续？"));
    }
    return true;
}

void generate(RuredGeneratorUI& ui, SheetKind kind, bool save) {
    const SheetRequest req = ReadForm(ui.form, kind, settings);
    if (kind != SheetKind::Math) {
        if (req.text.empty()) {
            prompts().warn(QStringLiteral("请输入要生成字帖的内容。"));
            return;
        }
        if (!confirmSize(req)) return;
    }

    std::string path;
    if (save) {
        const QString chosen = prompts().saveAs();
        if (chosen.isEmpty()) return;
        path = QFile::encodeName(chosen).toStdString();
    } else {
        const PreviewFiles& files = PreviewFilesOfThisProcess();
        if (!files.ok()) {
            prompts().warn(QStringLiteral("无法准备预览文件：\n%1").arg(u8(files.error)));
            return;
        }
        path = files.pdf;
        showBusy(ui);  // a long sheet takes a while before the page renders
    }

    try {
        sheetWriter()(req, path);
    } catch (const std::exception& e) {
        // The writer replaces a file only once the new one is complete, so
        // a failure leaves the user's existing file as it was.
        if (!save) ui.previewWidget->setCurrentIndex(previewIdle);
        prompts().warn(QStringLiteral("字帖生成失败：\n%1").arg(u8(e.what())));
        return;
    }
    ui.window->statusBar()->showMessage(QStringLiteral("字帖已生成。"));
    if (!save) showPreviewImage(ui, path);
}

}  // namespace

SheetWriter& sheetWriter() {
    static SheetWriter writer = GenerateSheet;
    return writer;
}

void genHanzi(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Hanzi, save); }
void genArticle(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Article, save); }
void genTerms(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Terms, save); }
void genPhonetic(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Phonetic, save); }
void genEnPractice(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::English, save); }
void genMathQuiz(RuredGeneratorUI& ui, bool save) { generate(ui, SheetKind::Math, save); }

void FinishPreviewImageFile() {
    if (pendingPng().valid()) pendingPng().wait();
}

void showPreviewImage(RuredGeneratorUI& ui, const std::string& pdfPath) {
    FinishPreviewImageFile();
    showBusy(ui);
    const PreviewFiles& files = PreviewFilesOfThisProcess();
    QImage image;
    std::string error = files.ok() ? RenderCoverPageToImage(pdfPath, image) : files.error;
    if (error.empty() && image.isNull()) error = "the preview image cannot be read";
    if (!error.empty()) {
        // Not the previous page: it would pass for the new one.
        ui.previewWidget->setCurrentIndex(previewIdle);
        prompts().warn(QStringLiteral("预览图生成失败：\n%1").arg(u8(error)));
        return;
    }
    // The page is drawn on a transparent background, so an earlier page
    // left beneath would show through it; and each would hold 8 MB.
    const bool firstPage = ui.previewPage == nullptr;
    delete ui.previewPage;
    ui.previewPage = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    // The view shows the page scaled (0.4 at first): smooth scaling keeps
    // the thin grid lines from dropping out.
    ui.previewPage->setTransformationMode(Qt::SmoothTransformation);
    ui.previewScene->addItem(ui.previewPage);
    ui.previewWidget->setCurrentIndex(previewView);
    // The first page opens at its top (the title), not at the middle where
    // the view starts; later pages keep whatever the user scrolled to.
    if (firstPage) ui.previewView->verticalScrollBar()->setValue(ui.previewView->verticalScrollBar()->minimum());
    // The PNG file is only a hand-over of the page: encoding it (a fifth of
    // a preview's time) need not hold up the view. One writer at a time, so
    // the file always ends as the newest page.
    pendingPng() = std::async(std::launch::async, [page = std::move(image), png = files.png] {
        const std::string err = WritePreviewPng(page, png);
        if (!err.empty()) spdlog::warn("preview image not written: {}", err);
    });
}

}  // namespace rariro
