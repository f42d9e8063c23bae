// The generation controller on the offscreen platform: what each button
// writes where, the empty-text warning, saving, failed saves, the preview in
// the scene, failed renders, and the questions before a huge or blank
// character sheet. The boxes and the save dialog are answered through the
// prompts seam, so no modal loop blocks the test.
#include <QApplication>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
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
#include "ui/prompts.h"
#include "ui/startup.h"

using namespace rariro;
using testsupport::ReadFile;

namespace {

const std::string kEmptyWarning = "请输入要生成字帖的内容。";
const std::string kDone = "字帖已生成。";

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Written {
    SheetRequest req;
    std::string path;
    int panelPage;  // the preview panel's page while the sheet was written
};

class ControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }

    void SetUp() override {
        savedPrompts = prompts();
        savedWriter = sheetWriter();
        settings = Settings();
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
        prompts().saveAs = [this] {
            ++saveDialogs;
            return QString::fromStdString(savePath);
        };
        // The real writer, recording what it was given.
        sheetWriter() = [this](const SheetRequest& req, const std::string& path) {
            written.push_back({req, path, ui->previewWidget->currentIndex()});
            GenerateSheet(req, path);
        };
        FinishPreviewImageFile();  // an earlier test's image file is written by now
        ::unlink(files().pdf.c_str());
        ::unlink(files().png.c_str());
    }

    void TearDown() override {
        prompts() = savedPrompts;
        sheetWriter() = savedWriter;
        settings = Settings();
    }

    static const PreviewFiles& files() { return PreviewFilesOfThisProcess(); }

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
    std::unique_ptr<RuredGeneratorUI> ui;
    std::vector<std::string> warnings, questions;
    std::deque<bool> answers;
    std::string savePath;
    int saveDialogs = 0;
    std::vector<Written> written;
    std::string dir = testsupport::MakeTempDir();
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
    // Stop at the writer: only what it was asked for matters here.
    sheetWriter() = [this](const SheetRequest& req, const std::string& path) {
        written.push_back({req, path, ui->previewWidget->currentIndex()});
        throw SheetError("stopped by the test");
    };
    QPushButton* b = button(c.kind, c.save ? "保存" : "预览");
    ASSERT_NE(b, nullptr);
    b->click();

    EXPECT_EQ(saveDialogs, c.save ? 1 : 0);
    ASSERT_EQ(written.size(), 1u);
    const Written& w = written[0];
    EXPECT_EQ(static_cast<int>(w.req.kind), c.kind);
    EXPECT_EQ(w.path, c.save ? savePath : files().pdf);
    EXPECT_TRUE(w.req.bookBinding);
    EXPECT_TRUE(w.req.gridColor == gridColorRed);
    EXPECT_TRUE(w.req.strokeColor == grayColor);
    // A preview shows the busy page while it is written, and the idle page
    // once it has failed; a save leaves the panel alone.
    EXPECT_EQ(w.panelPage, c.save ? previewIdle : previewBusy);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "字帖生成失败：\nstopped by the test");
    EXPECT_EQ(status(), "before");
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
            button(kind, which)->click();
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], kEmptyWarning);
        }
    }
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_TRUE(written.empty());
    EXPECT_NE(::access(files().pdf.c_str(), F_OK), 0) << "a preview file was written";
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
}

TEST_F(ControllerTest, CancelledSaveDialogDoesNothing) {
    savePath = "";
    genMathQuiz(*ui, true);
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    genHanzi(*ui, true);
    EXPECT_EQ(saveDialogs, 2);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(status(), "before");
}

// ---- saving ----

TEST_F(ControllerTest, SaveWritesThePdfAndSaysSo) {
    savePath = dir + "/生字.pdf";
    ui->form.g1Text->setPlainText(QStringLiteral("天地人"));
    genHanzi(*ui, true);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(status(), kDone);
    EXPECT_EQ(ReadFile(savePath).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle) << "a save shows no preview";
    EXPECT_NE(::access(files().png.c_str(), F_OK), 0);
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
    genHanzi(*ui, true);

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("字帖生成失败：\n", 0), 0u) << warnings[0];
    EXPECT_TRUE(contains(warnings[0], c.want)) << warnings[0];
    EXPECT_EQ(status(), "before");
    if (contains(c.target, "missing/")) {
        EXPECT_FALSE(QDir(QString::fromStdString(dir + "/missing")).exists());
    } else {
        EXPECT_EQ(ReadFile(savePath), "the user's old sheet");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSaveTest,
    ::testing::Values(FailedSaveCase{"FontMissing", true, "old.pdf", "font"},
                      FailedSaveCase{"FolderMissing", false, "missing/new.pdf", "missing"}),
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
        button(kind, "预览")->click();

        const SheetRequest req = ReadForm(ui->form, static_cast<SheetKind>(kind), settings);
        if (TemplateAvailable(PlanSheet(req).templateName)) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            EXPECT_EQ(status(), kDone);
            EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_TRUE(contains(warnings[0], "not built yet")) << warnings[0];
            EXPECT_EQ(status(), "before");
            EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
        }
    }
}

// ---- preview ----

TEST_F(ControllerTest, PreviewShowsThePageKeepsTheZoomAndReplacesTheLastPage) {
    ui->previewView->scale(1.25, 1.25);
    ui->form.g1Text->setPlainText(QStringLiteral("天地人"));
    genHanzi(*ui, false);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(status(), kDone);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);
    ASSERT_NE(ui->previewPage, nullptr);
    EXPECT_EQ(ui->previewPage->pixmap().size(), QSize(1200, 1697));
    EXPECT_EQ(ui->previewPage->pos(), QPointF(0, 0));
    EXPECT_EQ(ui->previewScene->items().first(), ui->previewPage) << "the page is not on top";
    EXPECT_NEAR(ui->previewView->transform().m11(), 0.5, 1e-12);

    // The page image is not blank: the sheet's ink is in it.
    const QImage first = ui->previewPage->pixmap().toImage();
    int inked = 0;
    for (int y = 0; y < first.height(); y += 8)
        for (int x = 0; x < first.width(); x += 8) inked += qAlpha(first.pixel(x, y)) > 0;
    EXPECT_GT(inked, 100);

    ui->form.g1Text->setPlainText(QStringLiteral("你我他"));
    genHanzi(*ui, false);
    // The placeholder and the new page: an earlier page would show through
    // the new page's transparent background.
    EXPECT_EQ(ui->previewScene->items().size(), 2) << "the earlier page stays beneath the new one";
    EXPECT_EQ(ui->previewScene->items().first(), ui->previewPage);
    EXPECT_NE(ui->previewPage->pixmap().toImage(), first);
    EXPECT_NEAR(ui->previewView->transform().m11(), 0.5, 1e-12);
}

TEST_F(ControllerTest, FailedRenderLeavesTheIdlePageAndSaysWhy) {
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    genHanzi(*ui, false);
    ASSERT_EQ(ui->previewWidget->currentIndex(), previewView);

    sheetWriter() = [](const SheetRequest&, const std::string& path) { writeFile(path, "not a PDF at all"); };
    genHanzi(*ui, false);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "预览图生成失败：\nFPDF_ERR_FORMAT");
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
};
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class AskTest : public ControllerTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskTest, AsksBeforeGoingOn) {
    const AskCase& c = GetParam();
    sheetWriter() = [this](const SheetRequest& req, const std::string& path) {
        written.push_back({req, path, 0});
        throw SheetError("stopped by the test");
    };
    answers.push_back(c.answer);
    savePath = dir + "/out.pdf";
    ui->form.g1Text->setPlainText(QString::fromStdString(c.text));
    genHanzi(*ui, true);
    if (c.question) {
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(contains(questions[0], c.question)) << questions[0];
    } else {
        EXPECT_TRUE(questions.empty());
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
        AskCase{"EmojiOnly", "😀👍🎉", "空白", false, false},
        AskCase{"PunctuationOnly", "。，！？", "空白", true, true},
        AskCase{"LatinOnly", "hello", "空白", false, false},
        AskCase{"WhitespaceIsContent", " \n ", nullptr, false, true}),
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
