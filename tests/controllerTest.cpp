// SPDX-License-Identifier: GPL-3.0-or-later
// The generation controller on the offscreen platform: what each button
// writes or draws, the empty-text warning, saving, failed and cancelled
// saves, the preview in the scene, failed renders, and the questions before
// a huge, blank or changed sheet. The boxes and the save dialog are
// answered through the prompts seam, so no modal loop blocks the test; the
// work runs in the background and each test waits for it to end.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPrinter>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "helper/previewFiles.h"
#include "helper/settings.h"
#include "support/pdfInspect.h"
#include "ui/controller.h"
#include "ui/forms.h"
#include "ui/mainWindow.h"
#include "ui/previewPanel.h"
#include "ui/printing.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "ui/wordListDialog.h"

using namespace rariro;
using testsupport::ReadFile;

namespace {

const std::string kEmptyWarning = "请输入要生成字帖的内容。";
const std::string kDone = "字帖已生成。";

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Runs the event loop until `done` holds, or a generous limit passes (so a
// fault fails instead of hanging).
template <typename Pred>
bool spinUntil(Pred done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Written {
    SheetRequest req;
    std::string path;  // empty for a page drawn for the preview
    int panelPage;     // the preview panel's page while the sheet was written
};

class ControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }

    void SetUp() override {
        savedPrompts = prompts();
        savedWriter = sheetWriter();
        savedRenderer = PreviewPanel::renderer();
        settings = Settings();
        SetWindowStateFileForTesting(QString::fromStdString(dir + "/window.ini"));
        ui = InitUI();
        ui->window->resize(1000, 650);
        ui->window->show();
        ui->window->statusBar()->showMessage(QStringLiteral("before"));
        prompts().warn = [this](const QString& text) { warnings.push_back(text.toStdString()); };
        prompts().confirm = [this](const QString& text) {
            questions.push_back(text.toStdString());
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) answers.pop_front();
            return yes;
        };
        prompts().proceed = [this](const QString& text) {
            notices.push_back(text.toStdString());
            return proceedAnswer;
        };
        prompts().saveAs = [this](const QString& suggested) {
            ++saveDialogs;
            suggestedNames.push_back(suggested.toStdString());
            return QString::fromStdString(savePath);
        };
        // The real writer, recording what it was given.
        sheetWriter() = [this](const SheetRequest& req, const std::string& path, const SheetProgress& p) {
            written.push_back({req, path, ui->previewWidget->currentIndex()});
            GenerateSheet(req, path, p);
        };
    }

    // Runs an operation and waits for its background work to end.
    void run(void (*op)(RuredGeneratorUI&, bool), bool save) {
        op(*ui, save);
        waitForSheetWork(*ui);
    }
    void click(QPushButton* b) {
        b->click();
        waitForSheetWork(*ui);
    }

    void TearDown() override {
        waitForSheetWork(*ui);
        prompts() = savedPrompts;
        sheetWriter() = savedWriter;
        PreviewPanel::renderer() = savedRenderer;
        SetWindowStateFileForTesting(QString());
        settings = Settings();
    }

    QPushButton* button(int kind, const char* text) {
        for (auto* b : ui->formWidget->widget(kind)->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return b;
        return nullptr;
    }

    QTextEdit* textEdit(int kind) {
        QTextEdit* edits[] = {ui->form.g1Text, ui->form.g2Text, ui->form.g3Text, ui->form.g4Text, ui->form.g5Text};
        return kind < 5 ? edits[kind] : nullptr;
    }

    std::string status() const { return ui->window->statusBar()->currentMessage().toStdString(); }

    Prompts savedPrompts;
    SheetWriter savedWriter;
    PreviewPanel::PageRenderer savedRenderer;
    std::string dir = testsupport::MakeTempDir();
    std::unique_ptr<RuredGeneratorUI> ui;
    std::vector<std::string> warnings, questions, notices, suggestedNames;
    std::deque<bool> answers;
    bool proceedAnswer = false;
    std::string savePath;
    int saveDialogs = 0;
    std::vector<Written> written;
};

// ---- every button reaches its own kind, with the save flag ----

struct ButtonCase {
    int kind;
    bool save;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << sheetKindNames[c.kind] << (c.save ? " 保存" : " 预览"); }

class ButtonTest : public ControllerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, WritesItsKindWithTheSettingsToTheRightPlace) {
    const ButtonCase& c = GetParam();
    settings.BookBinding = true;
    settings.GridColor = gridColorRed;
    settings.StrokeColor = grayColor;
    if (QTextEdit* t = textEdit(c.kind)) t->setPlainText(QStringLiteral("天"));
    savePath = dir + "/out.pdf";
    // Stop at the writer or the page drawing: only what they were asked
    // for matters here.
    sheetWriter() = [this](const SheetRequest& req, const std::string& path, const SheetProgress&) {
        written.push_back({req, path, ui->previewWidget->currentIndex()});
        throw SheetError("stopped by the test");
    };
    PreviewPanel::renderer() = [this](const SheetRequest& req, int, int, const std::atomic<bool>*) -> QImage {
        written.push_back({req, "", ui->previewWidget->currentIndex()});
        throw SheetError("stopped by the test");
    };
    QPushButton* b = button(c.kind, c.save ? "保存" : "预览");
    ASSERT_NE(b, nullptr);
    click(b);

    EXPECT_EQ(saveDialogs, c.save ? 1 : 0);
    // A save shows the sheet it writes: one page drawn for the preview, and
    // the file, from the same request.
    ASSERT_EQ(written.size(), c.save ? 2u : 1u);
    const auto file = std::find_if(written.begin(), written.end(), [](const Written& w) { return !w.path.empty(); });
    ASSERT_EQ(file != written.end(), c.save);
    const Written& w = c.save ? *file : written[0];
    EXPECT_EQ(static_cast<int>(w.req.kind), c.kind);
    EXPECT_EQ(w.path, c.save ? savePath : "");
    EXPECT_TRUE(w.req.bookBinding);
    EXPECT_TRUE(w.req.gridColor == gridColorRed);
    EXPECT_TRUE(w.req.strokeColor == grayColor);
    if (c.save) {
        EXPECT_TRUE(SameSheet(written[0].req, written[1].req)) << "the preview shows another sheet than the file";
    }
    // A preview shows the busy page while it is written, and the idle page
    // once it has failed.
    if (!c.save) {
        EXPECT_EQ(w.panelPage, previewBusy);
    }
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
    // One warning: a save's own failure, not its preview's as well.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], c.save ? "字帖生成失败：\nstopped by the test" : "预览图生成失败：\nstopped by the test");
    // A failure never leaves an earlier success message standing.
    EXPECT_EQ(status(), c.save ? "字帖生成失败。" : "预览失败。");
}

INSTANTIATE_TEST_SUITE_P(AllForms, ButtonTest,
                         ::testing::Values(ButtonCase{0, false}, ButtonCase{0, true}, ButtonCase{1, false},
                                           ButtonCase{1, true}, ButtonCase{2, false}, ButtonCase{2, true},
                                           ButtonCase{3, false}, ButtonCase{3, true}, ButtonCase{4, false},
                                           ButtonCase{4, true}, ButtonCase{5, false}, ButtonCase{5, true}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return "Form" + std::to_string(info.param.kind) + (info.param.save ? "Save" : "Preview");
                         });

// ---- refused and cancelled ----

TEST_F(ControllerTest, EmptyTextOnlyWarns) {
    for (int kind = 0; kind < 5; ++kind) {
        for (const char* which : {"预览", "保存"}) {
            SCOPED_TRACE(std::string(sheetKindNames[kind]) + which);
            warnings.clear();
            click(button(kind, which));
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], kEmptyWarning);
        }
    }
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(ui->previewPanel->hasSheet()) << "a preview was started";
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
}

TEST_F(ControllerTest, CancelledSaveDialogDoesNothing) {
    savePath = "";
    run(genMathQuiz, true);
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    run(genHanzi, true);
    EXPECT_EQ(saveDialogs, 2);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(status(), "before");
}

// ---- saving ----

TEST_F(ControllerTest, SaveWritesThePdfAndSaysSo) {
    savePath = dir + "/生字.pdf";
    ui->form.g1Text->setPlainText(QStringLiteral("天地人"));
    run(genHanzi, true);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(status(), kDone);
    EXPECT_EQ(ReadFile(savePath).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView) << "a save shows the sheet it wrote";
    EXPECT_FALSE(ui->workBox->isVisible()) << "the progress row stays after the save";
    // Where the file went, with the button to its folder.
    EXPECT_TRUE(ui->savedBox->isVisible());
    EXPECT_TRUE(ui->savedLabel->text().contains(QStringLiteral("生字.pdf"))) << ui->savedLabel->text().toStdString();
    EXPECT_EQ(ui->openFolder->text().toStdString(), "打开文件夹");
    EXPECT_EQ(RecentFiles().value(0).toStdString(), QFileInfo(QString::fromStdString(savePath)).absoluteFilePath().toStdString());
}

// A save stopped half-way leaves no file, says so, and the window answered
// the 取消 while the work ran.
TEST_F(ControllerTest, CancelledSaveMidwayLeavesNoFile) {
    savePath = dir + "/long.pdf";
    const std::string partial = savePath + ".partial";
    int pagesWritten = 0;
    // A writer of many pages that, like the real one, builds the file beside
    // the target and renames it only when complete.
    sheetWriter() = [&](const SheetRequest&, const std::string& path, const SheetProgress& p) {
        writeFile(path + ".partial", "pages so far");
        for (int page = 1; page <= 100000; ++page) {
            if (p.cancel && p.cancel->load()) {
                ::unlink((path + ".partial").c_str());
                throw SheetCancelled();
            }
            ::usleep(200);
            pagesWritten = page;
            if (p.onPage) p.onPage(page, 100000);
        }
        ::rename((path + ".partial").c_str(), path.c_str());
    };
    answers.push_back(true);  // nothing to ask for one character; kept in case
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    genHanzi(*ui, true);
    // The window's own loop shows the progress row and the count moving.
    ASSERT_TRUE(spinUntil([&] { return ui->workBar->value() >= 3; }));
    EXPECT_TRUE(ui->workBox->isVisible());
    EXPECT_NE(ui->workLabel->text().toStdString().find("/ 100000 页"), std::string::npos)
        << ui->workLabel->text().toStdString();
    ui->workCancel->click();
    waitForSheetWork(*ui);
    EXPECT_LT(pagesWritten, 100000);
    EXPECT_NE(::access(savePath.c_str(), F_OK), 0) << "a cancelled save left its file";
    EXPECT_NE(::access(partial.c_str(), F_OK), 0);
    EXPECT_EQ(status(), "已取消，没有写入文件。");
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(ui->workBox->isVisible());
}

// The real writer, asked to stop before it starts, writes nothing.
TEST_F(ControllerTest, RealWriterStoppedWritesNothing) {
    std::atomic<bool> stop{true};
    SheetRequest req = DefaultSheetRequest(SheetKind::Hanzi);
    req.text = "天地人";
    const std::string path = dir + "/stopped.pdf";
    EXPECT_THROW(GenerateSheet(req, path, SheetProgress{nullptr, &stop}), SheetCancelled);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(ControllerTest, SaveDialogSuggestsTitleAndDateAndTheFolderIsKept) {
    savePath = dir + "/生字.pdf";
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    run(genHanzi, true);
    ASSERT_EQ(suggestedNames.size(), 1u);
    EXPECT_EQ(suggestedNames[0],
              "部编版生字练习-" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".pdf");
    // The next run (a new window reading the same state file) opens there.
    ui.reset();
    ui = InitUI();
    EXPECT_EQ(LastSaveFolder().toStdString(), QDir(QString::fromStdString(dir)).absolutePath().toStdString());
}

struct FailedSaveCase {
    const char* name;
    bool missingFonts;  // the program data folder has no fonts
    const char* target;  // relative to the test folder
    const char* want;    // part of the warning
};
void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class FailedSaveTest : public ControllerTest, public ::testing::WithParamInterface<FailedSaveCase> {
protected:
    void TearDown() override {
        SetProjectDirForTesting("");
        ClearFontCacheForTesting();
        ControllerTest::TearDown();
    }
};

TEST_P(FailedSaveTest, LeavesTheExistingFileAndShowsTheError) {
    const FailedSaveCase& c = GetParam();
    savePath = dir + "/" + c.target;
    const bool existing = QDir().exists(QString::fromStdString(dir));
    ASSERT_TRUE(existing);
    if (!contains(c.target, "missing/")) writeFile(savePath, "the user's old sheet");
    if (c.missingFonts) {
        SetProjectDirForTesting(testsupport::MakeTempDir());
        ClearFontCacheForTesting();
    }
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    run(genHanzi, true);

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("字帖生成失败：\n", 0), 0u) << warnings[0];
    EXPECT_TRUE(contains(warnings[0], c.want)) << warnings[0];
    EXPECT_EQ(status(), "字帖生成失败。");
    if (contains(c.target, "missing/")) {
        EXPECT_FALSE(QDir(QString::fromStdString(dir + "/missing")).exists());
    } else {
        EXPECT_EQ(ReadFile(savePath), "the user's old sheet");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSaveTest,
    ::testing::Values(FailedSaveCase{"FontMissing", true, "old.pdf", "字体"},
                      FailedSaveCase{"FolderMissing", false, "missing/new.pdf", "文件或文件夹不存在"}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.name); });

// Every form either previews its sheet or, while its templates are still
// missing from this build, says so in the warning box.
TEST_F(ControllerTest, EachKindPreviewsOrSaysItIsNotBuiltYet) {
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(sheetKindNames[kind]);
        warnings.clear();
        ui->window->statusBar()->showMessage(QStringLiteral("before"));
        ui->previewWidget->setCurrentIndex(previewIdle);
        if (QTextEdit* t = textEdit(kind)) t->setPlainText(kind == 4 ? QStringLiteral("Hello") : QStringLiteral("床前明月光"));
        click(button(kind, "预览"));

        const SheetRequest req = ReadForm(ui->form, static_cast<SheetKind>(kind), settings);
        if (TemplateAvailable(PlanSheet(req).templateName)) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            EXPECT_EQ(status(), kDone);
            EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_TRUE(contains(warnings[0], "尚未内置")) << warnings[0];
            EXPECT_EQ(status(), "预览失败。");
            EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
        }
    }
}

// ---- preview ----

TEST_F(ControllerTest, PreviewShowsThePageKeepsTheZoomAndReplacesTheLastPage) {
    ui->previewPanel->setZoom(0.5);
    ui->form.g1Text->setPlainText(QStringLiteral("天地人"));
    run(genHanzi, false);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(status(), kDone);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);
    QGraphicsPixmapItem* page = ui->previewPanel->pageItem();
    EXPECT_EQ(page->pixmap().size(), QSize(1200, 1697));
    EXPECT_EQ(page->pos(), QPointF(0, 0));
    EXPECT_NEAR(ui->previewPanel->zoom(), 0.5, 1e-9);
    EXPECT_EQ(ui->previewPanel->pageBoxText().toStdString(), "1 / 1");

    // The page image is not blank: the sheet's ink is in it.
    const QImage first = page->pixmap().toImage();
    int inked = 0;
    for (int y = 0; y < first.height(); y += 8)
        for (int x = 0; x < first.width(); x += 8) inked += qGray(first.pixel(x, y)) < 200;
    EXPECT_GT(inked, 100);

    ui->form.g1Text->setPlainText(QStringLiteral("你我他"));
    run(genHanzi, false);
    // One page item, showing the new page: nothing piles up beneath.
    int pageItems = 0;
    for (QGraphicsItem* item : ui->previewScene->items()) pageItems += item->type() == QGraphicsPixmapItem::Type;
    EXPECT_EQ(pageItems, 1);
    EXPECT_NE(ui->previewPanel->pageItem()->pixmap().toImage(), first);
    EXPECT_NEAR(ui->previewPanel->zoom(), 0.5, 1e-9);
}

TEST_F(ControllerTest, FailedRenderLeavesTheIdlePageAndSaysWhy) {
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    run(genHanzi, false);
    ASSERT_EQ(ui->previewWidget->currentIndex(), previewView);

    PreviewPanel::renderer() = [](const SheetRequest&, int, int, const std::atomic<bool>*) -> QImage {
        throw SheetError("The page cannot be drawn.");
    };
    ui->form.g1Text->setPlainText(QStringLiteral("地"));
    run(genHanzi, false);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "预览图生成失败：\n这一页无法绘制。");
    EXPECT_EQ(status(), "预览失败。");
}

// ---- questions before a huge or a blank character sheet ----

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct AskCase {
    const char* name;
    std::string text;
    const char* question;  // part of the question, nullptr when none is asked
    bool answer;
    bool writes;
    const char* refusal = nullptr;  // part of the warning that refuses the sheet
};
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class AskTest : public ControllerTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskTest, AsksBeforeGoingOn) {
    const AskCase& c = GetParam();
    sheetWriter() = [this](const SheetRequest& req, const std::string& path, const SheetProgress&) {
        written.push_back({req, path, 0});
        throw SheetError("stopped by the test");
    };
    answers.push_back(c.answer);
    savePath = dir + "/out.pdf";
    ui->form.g1Text->setPlainText(QString::fromStdString(c.text));
    run(genHanzi, true);
    if (c.question) {
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(contains(questions[0], c.question)) << questions[0];
    } else {
        EXPECT_TRUE(questions.empty());
    }
    if (c.refusal) {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(contains(warnings[0], c.refusal)) << warnings[0];
        EXPECT_TRUE(contains(warnings[0], "字帖没有生成")) << warnings[0];
    }
    EXPECT_EQ(written.size(), c.writes ? 1u : 0u);
    EXPECT_EQ(saveDialogs, c.writes ? 1 : 0) << "asked after the file was chosen";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AskTest,
    ::testing::Values(
        AskCase{"HundredThousandCharactersNo", repeat("天地人你我", 20000), "8334 页", false, false},
        AskCase{"HundredThousandCharactersYes", repeat("天地人你我", 20000), "8334 页", true, true},
        AskCase{"HundredPagesDoNotAsk", repeat("天", 1200), nullptr, false, true},
        AskCase{"HundredAndOnePagesAsk", repeat("天", 1201), "101 页", false, false},
        // A sheet with nothing to practise is refused whatever the answer
        // would have been: no question, a warning, no file.
        AskCase{"EmojiOnly", "😀👍🎉", nullptr, true, false, "空白"},
        AskCase{"PunctuationOnly", "。，！？", nullptr, true, false, "空白"},
        AskCase{"LatinOnly", "hello", nullptr, true, false, "空白"},
        AskCase{"BlanksOnly", " \n\u3000", nullptr, true, false, "只有空格和换行"},
        // What the blank sheet leaves out is told in the same warning.
        AskCase{"EmojiNamedInTheWarning", "😀", nullptr, true, false, "以下字无法显示：😀"}),
    [](const ::testing::TestParamInfo<AskCase>& info) { return std::string(info.param.name); });

// ---- the real boxes ----

TEST(PromptBoxes, WarningAndQuestionLookAsTheyShould) {
    SetApplicationIdentity();
    struct Seen {
        QString title, text;
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        QMessageBox::StandardButtons buttons;
        QPushButton* defaultButton = nullptr;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    auto inspect = [](Seen& seen, QMessageBox::StandardButton answer) {
        QTimer::singleShot(0, [&seen, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(), box->text(), box->parentWidget(), box->standardButtons(), box->defaultButton(),
                    box->icon()};
            box->button(answer)->click();
        });
    };

    Seen warning;
    inspect(warning, QMessageBox::Close);
    ShowWarningBox(QStringLiteral("请输入要生成字帖的内容。"));
    EXPECT_EQ(warning.title.toStdString(), "Rariro字帖");
    EXPECT_EQ(warning.text.toStdString(), kEmptyWarning);
    EXPECT_EQ(warning.parent, nullptr);
    EXPECT_EQ(warning.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    EXPECT_EQ(warning.defaultButton, nullptr);
    EXPECT_EQ(warning.icon, QMessageBox::Warning);

    Seen question;
    inspect(question, QMessageBox::Yes);
    EXPECT_TRUE(ShowQuestionBox(QStringLiteral("是否继续？")));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    ASSERT_NE(question.defaultButton, nullptr);
    EXPECT_EQ(question.defaultButton->text().toStdString(), "否");
    inspect(question, QMessageBox::No);
    EXPECT_FALSE(ShowQuestionBox(QStringLiteral("是否继续？")));
}

}  // namespace

// ---- arithmetic seeds ----

// Every page of one arithmetic preview comes from one seed; a new preview
// draws new problems, and saving the unchanged form keeps the previewed
// ones (otherwise the saved sheet differs from what was looked at).
TEST_F(ControllerTest, ArithmeticPreviewAndItsSaveShareOneSeed) {
    PreviewPanel::renderer() = [this](const SheetRequest& req, int, int, const std::atomic<bool>*) -> QImage {
        written.push_back({req, "", 0});
        QImage page(previewPageWidth, previewPageHeight, QImage::Format_ARGB32);
        page.fill(Qt::white);
        return page;
    };
    sheetWriter() = [this](const SheetRequest& req, const std::string& path, const SheetProgress&) {
        written.push_back({req, path, 0});
        throw SheetError("stopped by the test");
    };
    savePath = dir + "/quiz.pdf";
    run(genMathQuiz, false);
    ASSERT_FALSE(written.empty());
    const uint64_t first = written.back().req.seed;
    EXPECT_NE(first, 0u);
    for (const Written& w : written) EXPECT_EQ(w.req.seed, first) << "pages of one preview from different seeds";

    written.clear();
    run(genMathQuiz, false);
    ASSERT_FALSE(written.empty());
    const uint64_t second = written.back().req.seed;
    EXPECT_NE(second, first);

    written.clear();
    run(genMathQuiz, true);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].path, savePath);
    EXPECT_EQ(written[0].req.seed, second);
}

// ---- one sheet from preview to paper ----

// The text of every page of a written file (vector text, through Poppler).
std::vector<std::string> pageTexts(const std::string& path) {
    const testsupport::PdfPages pdf = testsupport::ReadPdfWordsFromFile(path);
    std::vector<std::string> out;
    for (size_t i = 0; i < pdf.pages.size(); ++i) out.push_back(pdf.pageText(i));
    return out;
}

// An arithmetic sheet with its answer pages: the problems on the previewed
// pages, on the previewed answer pages, in the saved file and in the
// printed file are the same. Save and print are started together while the
// preview still draws its last answer page, so that three sheets make
// their problems at once.
TEST_F(ControllerTest, ArithmeticPreviewAnswerPageSaveAndPrintHoldTheSameProblems) {
    selectKind(*ui, 5);
    ui->form.g6Answers->setChecked(true);
    ui->form.g6Lv->setCurrentIndex(4);     // 100以内加减法: many different problems
    ui->form.g6Pages->setCurrentIndex(2);  // 10 pages, 10 answer pages
    savePath = dir + "/quiz.pdf";
    const std::string printed = dir + "/printed.pdf";
    int printDialogs = 0;
    PrintChoice offered;
    prompts().print = [&](QPrinter& printer, PrintChoice& choice) {
        ++printDialogs;
        offered = choice;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };

    previewCurrent(*ui);
    ASSERT_TRUE(spinUntil([&] { return ui->previewWidget->currentIndex() == previewView; }));
    ui->previewPanel->waitForPage();
    const SheetRequest shown = ui->previewPanel->sheet();
    ASSERT_NE(shown.seed, 0u);
    ASSERT_EQ(ui->previewPanel->pageCount(), 20);
    const QImage problems = ui->previewPanel->pageItem()->pixmap().toImage();
    ui->previewPanel->goToPage(19);
    saveCurrent(*ui);   // while the last answer page draws
    printCurrent(*ui);  // and while the file is written
    waitForSheetWork(*ui);
    ui->previewPanel->waitForPage();
    const QImage answers = ui->previewPanel->pageItem()->pixmap().toImage();
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(offered.pages, 20);
    EXPECT_EQ(offered.answerPages, 10) << "只打印答案页 is not offered";
    EXPECT_EQ(saveDialogs, 1);

    // The file and the printout were written from the previewed request.
    ASSERT_EQ(written.size(), 2u);
    for (const Written& w : written) EXPECT_TRUE(SameSheet(w.req, shown)) << w.path;
    // What the preview showed is what that request draws, made alone: no
    // other work changed the problems under it.
    const QImage alone0 = RenderSheetPage(shown, 0, previewPageWidth);
    const QImage alone19 = RenderSheetPage(shown, 19, previewPageWidth);
    EXPECT_TRUE(problems.convertToFormat(alone0.format()) == alone0) << "the previewed problems differ";
    EXPECT_TRUE(answers.convertToFormat(alone19.format()) == alone19) << "the previewed answer page differs";
    // The saved and the printed file hold the same text on every page, and
    // the same as the sheet written alone.
    const std::string aloneFile = dir + "/alone.pdf";
    GenerateSheet(shown, aloneFile);
    const std::vector<std::string> alone = pageTexts(aloneFile);
    ASSERT_EQ(alone.size(), 20u);
    EXPECT_TRUE(pageTexts(savePath) == alone) << "the saved problems differ";
    EXPECT_TRUE(pageTexts(printed) == alone) << "the printed problems differ";
}

// The fault this guards: previewing another kind dropped the quiz, and
// printing the quiz then drew new problems, no longer those of the answer
// key already saved. Each kind keeps the sheet it showed last, seed and
// all, until its own form changes.
TEST_F(ControllerTest, AQuizSurvivesPreviewingAnotherKind) {
    selectKind(*ui, 5);
    ui->form.g6Answers->setChecked(true);
    ui->form.g6Lv->setCurrentIndex(4);  // 100以内加减法: many different problems
    const std::string printed = dir + "/printed.pdf";
    prompts().print = [&](QPrinter& printer, PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };
    previewCurrent(*ui);
    waitForSheetWork(*ui);
    ASSERT_EQ(ui->previewWidget->currentIndex(), previewView);
    const SheetRequest quiz = ui->previewPanel->sheet();
    ASSERT_NE(quiz.seed, 0u);

    // Another kind is previewed; back on the quiz, it shows again.
    selectKind(*ui, 0);
    ui->form.g1Text->setPlainText(QStringLiteral("天地"));
    previewCurrent(*ui);
    waitForSheetWork(*ui);
    ASSERT_EQ(ui->previewPanel->sheet().kind, SheetKind::Hanzi);
    selectKind(*ui, 5);
    waitForSheetWork(*ui);
    EXPECT_TRUE(SameSheet(ui->previewPanel->sheet(), quiz)) << "the quiz is not shown again";
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);

    // Printed from another kind's form through the menu's kind, and saved:
    // the very problems previewed.
    selectKind(*ui, 0);
    selectKind(*ui, 5);
    printCurrent(*ui);
    waitForSheetWork(*ui);
    savePath = dir + "/saved.pdf";
    saveCurrent(*ui);
    waitForSheetWork(*ui);
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    const std::string aloneFile = dir + "/alone.pdf";
    GenerateSheet(quiz, aloneFile);
    const std::vector<std::string> alone = pageTexts(aloneFile);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_TRUE(pageTexts(printed) == alone) << "the printed quiz has other problems";
    EXPECT_TRUE(pageTexts(savePath) == alone) << "the saved quiz has other problems";

    // Its own form changed: new problems.
    ui->form.g6Title->setText(QStringLiteral("第二次"));
    ui->form.g6Title->setText(QString::fromStdString(quiz.title));
    written.clear();
    saveCurrent(*ui);
    waitForSheetWork(*ui);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].req.seed, quiz.seed) << "a changed form kept its old quiz";
}

// Ctrl+P checks the form as a save does: what the sheet would leave out is
// shown first, and 取消 there prints nothing. A changed form is previewed
// before it prints, so the preview always shows what went to paper.
TEST_F(ControllerTest, PrintGoesThroughTheChecksAndPrintsWhatThePreviewShows) {
    int printDialogs = 0;
    prompts().print = [&](QPrinter&, PrintChoice&) {
        ++printDialogs;
        return false;
    };
    ui->form.g1Text->setPlainText(QStringLiteral("學習國語天"));
    proceedAnswer = false;
    printCurrent(*ui);
    waitForSheetWork(*ui);
    ASSERT_EQ(notices.size(), 1u) << "no check before printing";
    EXPECT_EQ(printDialogs, 0) << "printed although 取消 was chosen";

    // A preview of one text, then another text typed in: printing that
    // shows the new text first.
    ui->form.g1Text->setPlainText(QStringLiteral("天地"));
    run(genHanzi, false);
    ASSERT_EQ(ui->previewPanel->sheet().text, "天地");
    ui->form.g1Text->setPlainText(QStringLiteral("人口"));
    const std::string printed = dir + "/p.pdf";
    prompts().print = [&](QPrinter& printer, PrintChoice&) {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };
    printCurrent(*ui);
    waitForSheetWork(*ui);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(ui->previewPanel->sheet().text, "人口");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].req.text, "人口");
    EXPECT_EQ(written[0].path, printed);
}

// A long sheet for the stop tests: hundreds of pages.
QString longText() {
    QString t;
    const QString common = QStringLiteral("天地人你我他一二三四五六七八九十上下左右大小多少日月水火山石田土");
    for (int i = 0; i < 4000; ++i) t += common[i % common.size()];
    return t;
}

// Printing to a file stopped half-way leaves no file, not a part of one.
TEST_F(ControllerTest, CancelledPrintToAFileLeavesNoFile) {
    ui->form.g1Text->setPlainText(longText());
    answers = {true};  // "这份字帖将有 … 页" 是
    const std::string printed = dir + "/long.pdf";
    prompts().print = [&](QPrinter& printer, PrintChoice&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };
    printCurrent(*ui);
    ASSERT_TRUE(spinUntil([&] { return ui->work->print.busy() && ui->workBar->value() >= 2; }));
    ui->workCancel->click();
    waitForSheetWork(*ui);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(printed))) << "a partial file was left";
    QDir folder(QString::fromStdString(dir));
    EXPECT_TRUE(folder.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("long")).isEmpty())
        << folder.entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    EXPECT_EQ(status(), "已取消打印，没有写入文件。");
}

// Closing the window while a sheet is written asks first: "继续生成" keeps
// the window and the work; "取消并退出" stops the work, leaves no file and
// closes the window.
TEST_F(ControllerTest, QuitWhileSavingAsks) {
    std::vector<std::string> asked;
    bool quit = false;
    prompts().quitWhileBusy = [&](const QString& text) {
        asked.push_back(text.toStdString());
        return quit;
    };
    ui->form.g1Text->setPlainText(longText());
    answers = {true};
    savePath = dir + "/long.pdf";
    saveCurrent(*ui);
    ASSERT_TRUE(spinUntil([&] { return ui->work->save.busy() && ui->workBar->value() >= 2; }));

    EXPECT_FALSE(ui->window->close());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(contains(asked[0], "退出将取消生成")) << asked[0];
    EXPECT_TRUE(ui->window->isVisible());
    EXPECT_TRUE(ui->work->save.busy()) << "继续生成 stopped the work";

    quit = true;
    EXPECT_TRUE(ui->window->close());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(ui->window->isVisible());
    EXPECT_FALSE(sheetWorkBusy(*ui) && ui->work->save.busy());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(savePath))) << "a partial file was left";
}

// The fault this guards: the question "字帖还在生成" stayed on screen after
// the work had ended. The work ends while the question is open: the
// question goes, and the window closes as asked, with the file complete.
TEST_F(ControllerTest, TheQuitQuestionGoesWhenTheWorkEnds) {
    bool workEndedWhileAsking = false;
    prompts().quitWhileBusy = [&](const QString&) {
        // The user reads the question while the save finishes.
        spinUntil([&] { return !sheetWritingBusy(*ui); });
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        workEndedWhileAsking = !sheetWritingBusy(*ui);
        return false;  // "继续生成", had it still been running
    };
    ui->form.g1Text->setPlainText(QStringLiteral("天地人你我他上下左右"));
    savePath = dir + "/short.pdf";
    saveCurrent(*ui);
    ASSERT_TRUE(spinUntil([&] { return ui->work->save.busy(); }));
    EXPECT_TRUE(ui->window->close()) << "the window stayed although nothing was left to wait for";
    EXPECT_TRUE(workEndedWhileAsking);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(savePath)));
}

// The teacher's word list changes the pinyin a sheet gets: a preview drawn
// with the old list is drawn again, so that it shows what a save writes.
TEST_F(ControllerTest, AChangedWordListRedrawsThePreview) {
    int drawn = 0;
    PreviewPanel::renderer() = [&drawn](const SheetRequest& req, int page, int width, const std::atomic<bool>* c) {
        ++drawn;
        return RenderSheetPage(req, page, width, c);
    };
    selectKind(*ui, 3);
    ui->form.g4Text->setPlainText(QStringLiteral("银行"));
    run(genPhonetic, false);
    ASSERT_EQ(ui->previewWidget->currentIndex(), previewView);
    const int before = drawn;
    emit WordListNotifier::instance().changed();
    ui->previewPanel->waitForPage();
    EXPECT_GT(drawn, before) << "the preview kept the page drawn with the old list";
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);
}

// Nothing being written: closing asks nothing.
TEST_F(ControllerTest, QuitWhenIdleAsksNothing) {
    bool asked = false;
    prompts().quitWhileBusy = [&](const QString&) { return asked = true; };
    EXPECT_TRUE(ui->window->close());
    EXPECT_FALSE(asked);
}

// Another form hides the preview it did not make, and its "字帖已生成。";
// back on its own form the preview is there again.
TEST_F(ControllerTest, AnotherFormDoesNotShowThisFormsPreview) {
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    run(genHanzi, false);
    ASSERT_EQ(ui->previewWidget->currentIndex(), previewView);
    selectKind(*ui, 5);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
    EXPECT_EQ(status(), "");
    selectKind(*ui, 0);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);
}

// What the forms held at the last close comes back at the next start.
TEST_F(ControllerTest, TheFormsComeBackAsTheyWereLeft) {
    ui->form.g1Title->setText(QStringLiteral("第一单元"));
    ui->form.g1Text->setPlainText(QStringLiteral("天地人\n你我他"));
    ui->form.g1Temp->setCurrentIndex(2);
    ui->form.g2Font->setCurrentIndex(3);
    ui->form.g4Title->setText(QStringLiteral("拼音"));
    ui->form.g6Lv->setCurrentIndex(7);
    ui->form.g6Pages->setCurrentIndex(2);
    ui->form.g6Answers->setChecked(true);
    selectKind(*ui, 3);
    ASSERT_TRUE(ui->window->close());  // stores the session

    auto next = InitUI();
    RestoreSession(*next);
    EXPECT_EQ(next->form.g1Title->text().toStdString(), "第一单元");
    EXPECT_EQ(next->form.g1Text->toPlainText().toStdString(), "天地人\n你我他");
    EXPECT_EQ(next->form.g1Temp->currentIndex(), 2);
    EXPECT_EQ(next->form.g2Font->currentIndex(), 3);
    EXPECT_EQ(next->form.g4Title->text().toStdString(), "拼音");
    EXPECT_EQ(next->form.g6Lv->currentIndex(), 7);
    EXPECT_EQ(next->form.g6Pages->currentIndex(), 2);
    EXPECT_TRUE(next->form.g6Answers->isChecked());
    EXPECT_EQ(next->formWidget->currentIndex(), 3);
    EXPECT_EQ(next->kindList->currentRow(), 3);
    // Untouched fields keep their first contents.
    EXPECT_EQ(next->form.g3Title->text().toStdString(), "词语默写练习");
}

// Tab moves on from each text box to the next field and on to 预览 and
// 保存, as in any form; no tab character goes into the text.
TEST_F(ControllerTest, TabLeavesTheTextBox) {
    QApplication::setActiveWindow(ui->window.get());
    QWidget* form = ui->formWidget->widget(0);
    ui->form.g1Text->setFocus();
    ASSERT_TRUE(spinUntil([&] { return ui->form.g1Text->hasFocus(); }));
    std::vector<QWidget*> visited;
    for (int i = 0; i < 3; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_TRUE(ui->form.g1Text->toPlainText().isEmpty()) << "a tab went into the text";
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[0], ui->form.g1Temp);
    auto* preview = qobject_cast<QPushButton*>(visited[1]);
    auto* save = qobject_cast<QPushButton*>(visited[2]);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(preview->text().toStdString(), "预览");
    EXPECT_EQ(save->text().toStdString(), "保存");
    EXPECT_EQ(preview->parentWidget(), form);
    for (QTextEdit* t : {ui->form.g1Text, ui->form.g2Text, ui->form.g3Text, ui->form.g4Text, ui->form.g5Text})
        EXPECT_TRUE(t->tabChangesFocus());
}

// A pasted paragraph as the title: the suggested name is cut like the
// sheet's title, so the save dialog can take it.
TEST_F(ControllerTest, LongTitleGivesAShortFileName) {
    SheetRequest req;
    req.kind = SheetKind::Hanzi;
    req.title = std::string(3000 / 3, 'x');
    for (int i = 0; i < 1000; ++i) req.title += "学";
    const QString name = SuggestedFileName(req, QDate(2026, 1, 2));
    EXPECT_EQ(name.size(), suggestedTitleMax + static_cast<int>(QStringLiteral("-2026-01-02.pdf").size()));
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral("-2026-01-02.pdf")));
}

// A folder where saving failed is not where the next save dialog opens.
TEST_F(ControllerTest, AFolderWhereSavingFailedIsNotKept) {
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    savePath = dir + "/ok.pdf";
    run(genHanzi, true);
    ASSERT_EQ(LastSaveFolder().toStdString(), QFileInfo(QString::fromStdString(dir)).absoluteFilePath().toStdString());
    ui->form.g1Text->setPlainText(QStringLiteral("地"));
    savePath = "/proc/x.pdf";  // a folder that exists and takes no file
    run(genHanzi, true);
    ASSERT_EQ(status(), "字帖生成失败。");
    EXPECT_EQ(LastSaveFolder().toStdString(), QFileInfo(QString::fromStdString(dir)).absoluteFilePath().toStdString());
}
