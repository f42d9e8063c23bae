// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: title and size, the menus, how
// a sheet kind is chosen, the preview zoom and the small dialogs.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "helper/utils.h"
#include "ui/mainWindow.h"
#include "ui/screenFit.h"
#include "ui/previewPanel.h"
#include "ui/startup.h"

using namespace rariro;

namespace {

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QUrl opened;
public slots:
    void open(const QUrl& url) { opened = url; }
};

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }

    void SetUp() override {
        ui = InitUI();
        ui->window->resize(1000, 650);
        ui->window->show();
    }

    void TearDown() override {
        // Dialogs that delete themselves on close go now, not in a later test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMenu* menu(const QString& title) const {
        for (QAction* a : ui->window->menuBar()->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    }

    QAction* entry(const QString& menuTitle, const QString& text) const {
        QMenu* m = menu(menuTitle);
        if (!m) return nullptr;
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

    // Runs `inspect` on the modal widget that `open` brings up, then closes it.
    static void withModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            seen = true;
            inspect(modal);
        });
        open();
        EXPECT_TRUE(seen) << "no modal widget appeared";
    }

    std::unique_ptr<RuredGeneratorUI> ui;
};

TEST_F(MainWindowTest, TitleSizeAndCentring) {
    EXPECT_EQ(ui->window->windowTitle().toStdString(), "Rariro字帖 v0.0.6~beta");
    EXPECT_EQ(QApplication::organizationName().toStdString(), MakerDomain());
    EXPECT_EQ(ui->window->size(), QSize(1000, 650));

}

// On a screen smaller than the window (the offscreen screen is 800 × 600,
// as small as a netbook's) the window shrinks to the free area, title bar
// allowance included, and sits in its middle: never off the top, and the
// status bar with its progress and 取消 is on screen.
TEST_F(MainWindowTest, WindowFitsASmallScreen) {
    QScreen* screen = ui->window->screen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    ASSERT_LT(area.height(), 650 + windowTitleAllowance) << "the screen is not smaller than the window";
    for (const QSize wanted : {QSize(1000, 650), QSize(950, 450)}) {
        SCOPED_TRACE(wanted.width());
        ui->window->resize(wanted);
        CenterWindow(*ui->window);
        const QRect frame = ui->window->frameGeometry();
        EXPECT_GE(frame.left(), area.left());
        EXPECT_GE(frame.top(), area.top());
        EXPECT_LE(ui->window->geometry().bottom(), area.bottom());
        // As narrow as the screen, unless the window cannot be narrower.
        if (ui->window->minimumSizeHint().width() <= area.width()) {
            EXPECT_LE(ui->window->geometry().right(), area.right());
        }
        // Centred in what is left (a window wider than the screen starts at its left edge).
        if (frame.width() <= area.width()) {
            EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
        }
        EXPECT_NEAR(frame.center().y(), area.center().y(), 1);
    }
    // Laid out at that size, the status bar is inside the window.
    ui->window->resize(1000, 650);
    CenterWindow(*ui->window);
    QCoreApplication::processEvents();
    QStatusBar* status = ui->window->statusBar();
    EXPECT_TRUE(status->isVisible());
    EXPECT_LE(status->geometry().bottom(), ui->window->height() - 1);
    EXPECT_LE(ui->window->minimumSizeHint().width(), 1024);
    EXPECT_LE(ui->window->minimumSizeHint().height() + windowTitleAllowance, 600)
        << "the window cannot shrink to a 1024 × 600 screen";
}

// The fault this guards: after a save to a long folder the "已保存到 …" label
// raised the window's minimum width to 1152 px, off a 1024 × 600 screen.
// The label is shortened in the middle, the whole path in its tooltip.
TEST_F(MainWindowTest, ALongSavedPathNeverWidensTheWindow) {
    ui->window->show();
    const int before = ui->window->minimumSizeHint().width();
    QString folder = QStringLiteral("/tmp");
    while (folder.size() < 150) folder += QStringLiteral("/三年级上册语文生字练习第一单元");
    folder.truncate(150);
    const QString file = folder + QStringLiteral("/部编版生字练习-2026-12-18.pdf");
    showSavedFile(*ui, file);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->window->minimumSizeHint().width(), before) << "the label raised the minimum width";
    EXPECT_LE(ui->window->minimumSizeHint().width(), 1024);
    EXPECT_EQ(ui->window->width(), 1000) << "the window grew";
    EXPECT_EQ(ui->savedLabel->toolTip(), file);
    EXPECT_TRUE(ui->savedLabel->text().endsWith(QStringLiteral("部编版生字练习-2026-12-18.pdf")));
    const QString shown = ui->savedLabel->shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("已保存到"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".pdf"))) << shown.toStdString();
    EXPECT_LE(ui->savedLabel->width(), ui->window->width());
}

// The kind list shows when it has the keyboard: a frame in the highlight
// colour, which Fusion does not draw by itself.
TEST_F(MainWindowTest, TheKindListShowsItHasTheKeyboard) {
    ui->window->show();
    QApplication::setActiveWindow(ui->window.get());
    ui->form.g1Title->setFocus();
    QCoreApplication::processEvents();
    const QImage without = ui->kindList->grab().toImage();
    ui->kindList->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui->kindList->hasFocus());
    const QImage with = ui->kindList->grab().toImage();
    EXPECT_FALSE(with == without) << "focus does not show";
    const QColor edge = with.pixelColor(1, with.height() / 2);
    EXPECT_EQ(edge.rgb(), ui->kindList->palette().color(QPalette::Highlight).rgb());
}

// A dialog taller than the screen's free area (Qt's 打印机属性 is 607 px) is
// made to fit, down to what its layout allows, with its title bar on screen.
TEST_F(MainWindowTest, ATallDialogIsFittedToTheScreen) {
    KeepDialogsOnScreen();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* body = new QWidget;
    body->setMinimumSize(300, 200);
    column->addWidget(body, 1);
    column->addWidget(new QPushButton(QStringLiteral("确定")));
    dialog.resize(420, area.height() + 100);
    dialog.move(area.left() + 50, area.top() + 80);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_LE(dialog.frameGeometry().height(), area.height() + 1);
    EXPECT_GE(dialog.frameGeometry().top(), area.top());
    EXPECT_LE(dialog.geometry().bottom(), area.bottom());
    EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
}

// The menus, their entries in order, icons and shortcuts: the shortcut
// table of the window.
TEST_F(MainWindowTest, MenuEntriesInOrderWithTheirIconsAndShortcuts) {
    struct Entry {
        const char* text;  // nullptr: a separator
        bool icon;
        const char* keys;  // the shortcut, "" for none
    };
    struct Menu {
        const char* title;
        std::vector<Entry> entries;
    };
    const std::vector<Menu> expected = {
        {"字帖生成",
         {{"汉字字帖", false, ""}, {"抄写字帖", false, ""}, {"词语默写", false, ""}, {"拼音注音", false, ""},
          {"英文字帖", false, ""}, {"数学练习", false, ""}, {nullptr, false, ""}, {"预览", false, "F5"},
          {"保存…", false, "Ctrl+S"}, {"打印…", false, "Ctrl+P"}, {"最近使用", false, ""}, {nullptr, false, ""},
          {"退出", false, "Ctrl+Q"}}},
        {"查看",
         {{"上一页", false, "PgUp"}, {"下一页", false, "PgDown"}, {nullptr, false, ""}, {"放大", false, "Ctrl+="},
          {"缩小", false, "Ctrl+-"}, {"适合宽度", false, "Ctrl+0"}, {"适合页面", false, ""}}},
        {"帮助",
         {{"字帖设置", true, "Ctrl+,"}, {"检查更新", false, ""}, {"小程序", true, ""}, {"访问网站", false, ""},
          {"关于", false, ""}}},
    };

    const QList<QAction*> bar = ui->window->menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<int>(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].title);
        EXPECT_EQ(bar[m]->text().toStdString(), expected[m].title);
        ASSERT_NE(bar[m]->menu(), nullptr);
        const QList<QAction*> got = bar[m]->menu()->actions();
        ASSERT_EQ(got.size(), static_cast<int>(expected[m].entries.size()));
        for (int i = 0; i < got.size(); ++i) {
            const Entry& e = expected[m].entries[i];
            if (!e.text) {
                EXPECT_TRUE(got[i]->isSeparator()) << "entry " << i;
                continue;
            }
            EXPECT_EQ(got[i]->text().toStdString(), e.text);
            EXPECT_EQ(!got[i]->icon().isNull(), e.icon) << e.text;
            EXPECT_EQ(got[i]->shortcut().toString(QKeySequence::PortableText).toStdString(), e.keys) << e.text;
            // Shortcuts work wherever the focus is in the window.
            if (*e.keys) {
                EXPECT_TRUE(ui->window->actions().contains(got[i])) << e.text;
                EXPECT_EQ(got[i]->shortcutContext(), Qt::WindowShortcut) << e.text;
            }
        }
    }
}

TEST_F(MainWindowTest, QuitClosesTheWindow) {
    ASSERT_TRUE(ui->window->isVisible());
    entry("字帖生成", "退出")->trigger();
    EXPECT_FALSE(ui->window->isVisible());
}

// The link opens the site the way 帮助 → 访问网站 does, so that without a
// browser it explains itself instead of doing nothing.
TEST_F(MainWindowTest, StatusBarLinksTheMakersSite) {
    QList<QLabel*> labels = ui->window->statusBar()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    QLabel* link = labels.first();
    const std::string text = link->text().toStdString();
    EXPECT_NE(text.find("href=\"" + MakerUrl() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(">" + MakerDomain() + "<"), std::string::npos) << text;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    emit link->linkActivated(QString::fromStdString(MakerUrl()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened.toString().toStdString(), MakerUrl());
}

// F10 opens the first menu, as in other programs (the menus have no
// mnemonics: their texts stay as they are).
TEST_F(MainWindowTest, F10OpensTheMenus) {
    QApplication::setActiveWindow(ui->window.get());
    ui->kindList->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(ui->kindList, &press);
    QApplication::sendEvent(ui->kindList, &release);
    QCoreApplication::processEvents();
    QMenuBar* bar = ui->window->menuBar();
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction(), bar->actions().first());
    bar->setActiveAction(nullptr);
}

// The preview's zoom comes back at the next start.
TEST_F(MainWindowTest, TheZoomIsKeptAcrossRuns) {
    QTemporaryDir folder;
    SetWindowStateFileForTesting(folder.filePath(QStringLiteral("window.ini")));
    struct Case {
        const char* name;
        std::function<void(PreviewPanel*)> set;
        FitMode fit;
        double zoom;
    };
    const Case cases[] = {
        {"page", [](PreviewPanel* p) { p->fit(FitMode::Page); }, FitMode::Page, 0},
        {"150%", [](PreviewPanel* p) { p->setZoom(1.5); }, FitMode::None, 1.5},
        {"width", [](PreviewPanel* p) { p->fit(FitMode::Width); }, FitMode::Width, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(ui->previewPanel);
        ASSERT_TRUE(ui->window->close());
        auto next = InitUI();
        RestoreSession(*next);
        next->window->resize(1000, 650);
        next->window->show();
        RestoreViewState(*next);
        EXPECT_EQ(next->previewPanel->fitMode(), c.fit);
        if (c.fit == FitMode::None) {
            EXPECT_NEAR(next->previewPanel->zoom(), c.zoom, 0.01);
        }
    }
    SetWindowStateFileForTesting(QString());
}

// ---- choosing a sheet kind: menu, click, arrow keys ----

enum class Way { Menu, Click, KeyDown, KeyUp };

struct KindCase {
    const char* name;
    int startKind;  // chosen through the menu before the step
    Way way;
    int arg;  // the menu entry or list row, or the number of key presses
    int wantRow;
    int wantForm;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }


class KindSelectionTest : public MainWindowTest, public ::testing::WithParamInterface<KindCase> {
protected:
    void click(int row) {
        QListWidget* list = ui->kindList;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        QApplication::sendEvent(list->viewport(), &release);
    }
    void keys(Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(ui->kindList, &ev);
        }
    }
};

TEST_P(KindSelectionTest, TheFormFollowsTheListsCurrentRow) {
    const KindCase& c = GetParam();
    entry("字帖生成", QString::fromUtf8(sheetKindNames[c.startKind]))->trigger();
    // A page other than the start page, so that any reset would show.
    ui->previewWidget->setCurrentIndex(previewView);

    switch (c.way) {
        case Way::Menu: entry("字帖生成", QString::fromUtf8(sheetKindNames[c.arg]))->trigger(); break;
        case Way::Click: click(c.arg); break;
        case Way::KeyDown: keys(Qt::Key_Down, c.arg); break;
        case Way::KeyUp: keys(Qt::Key_Up, c.arg); break;
    }

    EXPECT_EQ(ui->kindList->currentRow(), c.wantRow);
    EXPECT_EQ(ui->formWidget->currentIndex(), c.wantForm);
    // Another form does not show a preview it did not make.
    EXPECT_EQ(ui->previewWidget->currentIndex(), c.wantForm != c.startKind ? previewIdle : previewView);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KindSelectionTest,
    ::testing::Values(
        KindCase{"MenuArithmetic", 0, Way::Menu, 5, 5, 5},
        KindCase{"MenuBackToCharacters", 3, Way::Menu, 0, 0, 0},
        KindCase{"ClickSecondRow", 0, Way::Click, 1, 1, 1},
        KindCase{"ClickAfterMenu", 5, Way::Click, 2, 2, 2},
        KindCase{"ArrowsMoveTheForm", 0, Way::KeyDown, 2, 2, 2},
        KindCase{"ArrowUpAfterMenu", 5, Way::KeyUp, 1, 4, 4}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartsWithTheFirstKindAndTheIdlePreview) {
    EXPECT_EQ(ui->kindList->count(), sheetKindCount);
    EXPECT_EQ(ui->kindList->currentRow(), 0);
    EXPECT_EQ(ui->formWidget->count(), sheetKindCount);
    EXPECT_EQ(ui->formWidget->currentIndex(), 0);
    EXPECT_EQ(ui->previewWidget->count(), 3);
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewIdle);
    EXPECT_EQ(ui->previewWidget->widget(previewView), ui->previewPanel);
    EXPECT_TRUE(ui->previewPanel->isAncestorOf(ui->previewView));
    EXPECT_EQ(ui->kindList->width(), 100);
    EXPECT_EQ(ui->kindList->visualItemRect(ui->kindList->item(0)).height(), 35);
}

TEST_F(MainWindowTest, BusyPageRunsTheLoadingAnimationAt35PixelsOnlyWhileShown) {
    QLabel* busy = nullptr;
    for (auto* l : ui->previewWidget->widget(previewBusy)->findChildren<QLabel*>())
        if (l->movie()) busy = l;
    ASSERT_NE(busy, nullptr);
    ASSERT_NE(busy->movie(), nullptr);
    EXPECT_TRUE(busy->movie()->isValid()) << "the animation did not load";
    // It runs only while the busy page shows, not for the life of the window.
    EXPECT_EQ(busy->movie()->state(), QMovie::NotRunning);
    ui->previewWidget->setCurrentIndex(previewBusy);
    EXPECT_EQ(busy->movie()->state(), QMovie::Running);
    EXPECT_EQ(busy->movie()->currentPixmap().size(), QSize(35, 35));
    ui->previewWidget->setCurrentIndex(previewView);
    EXPECT_EQ(busy->movie()->state(), QMovie::NotRunning);
}

// ---- the preview zoom ----

TEST_F(MainWindowTest, WheelZoomsByQuarterAndBackAgainWithinTheLimits) {
    ui->previewWidget->setCurrentIndex(previewView);
    QGraphicsView* view = ui->previewView;
    PreviewPanel* panel = ui->previewPanel;
    EXPECT_EQ(ui->previewScene->sceneRect(), QRectF(0, 0, 1200, 1697));
    panel->setZoom(0.6);
    const double start = view->transform().m11();

    auto turn = [&](int notches) {
        const QPoint at = view->viewport()->rect().center();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent ev(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &ev);
        }
    };
    turn(3);
    EXPECT_NEAR(view->transform().m11(), start * 1.25 * 1.25 * 1.25, 1e-9);
    EXPECT_NEAR(view->transform().m22(), start * 1.25 * 1.25 * 1.25, 1e-9);
    turn(-3);
    EXPECT_NEAR(view->transform().m11(), start, 1e-9);
    EXPECT_NEAR(view->transform().m22(), start, 1e-9);

    // Thirty notches either way stop at 10% and 400% of the true size.
    turn(-30);
    EXPECT_NEAR(panel->zoom(), minZoom, 1e-9);
    turn(40);
    EXPECT_NEAR(panel->zoom(), maxZoom, 1e-9);
}

// ---- dialogs ----

TEST_F(MainWindowTest, EachQrEntryOpensItsOwnDialogWithoutBlocking) {
    QAction* qr = entry("帮助", "小程序");
    qr->trigger();
    qr->trigger();  // returns at once: the first dialog does not block

    std::vector<QDialog*> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialogs.push_back(d);
    ASSERT_EQ(dialogs.size(), 2u);
    for (QDialog* d : dialogs) {
        EXPECT_EQ(d->windowTitle().toStdString(), "微信扫码打开小程序");
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->parentWidget(), nullptr);
        auto* picture = d->findChild<QLabel*>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(258, 258));
    }
}

TEST_F(MainWindowTest, AboutBoxNamesVersionAndSite) {
    withModal([&] { entry("帮助", "关于")->trigger(); },
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  ASSERT_NE(box, nullptr);
                  EXPECT_EQ(box->windowTitle().toStdString(), "关于Rariro字帖");
                  EXPECT_EQ(box->parentWidget(), ui->window.get());
                  const std::string text = box->text().toStdString();
                  EXPECT_EQ(text.rfind("<p><b>Rariro字帖 v0.0.6~beta</b></p><p>一个免费字帖生成软件。</p>", 0), 0u)
                      << text;
                  EXPECT_NE(text.find("<p>字帖内容系软件自动生成的结果，不代表本软件赞成所生成的内容或立场。</p>"),
                            std::string::npos);
                  EXPECT_NE(text.find("href=\"" + MakerUrl() + "\""), std::string::npos) << text;
                  box->accept();
              });
}

TEST_F(MainWindowTest, UpdateCheckBoxes) {
    struct Case { int result; bool silent; const char* title; const char* says; };
    const Case cases[] = {
        {1, true, "Rariro字帖 升级", "<p><b>有新版本可用。</b></p>"},
        {1, false, "Rariro字帖 升级", "点击下载"},
        {0, false, "Rariro字帖 检查更新", "<p><b>当前已是最新版本。</b></p>"},
        {-1, false, "Rariro字帖 检查更新", "<p><b>网络错误，请稍候再试。</b></p>"},
    };
    for (const auto& c : cases) {
        withModal([&] { ShowUpgradeResult(*ui, c.result, c.silent); },
                  [&](QWidget* modal) {
                      auto* box = qobject_cast<QMessageBox*>(modal);
                      ASSERT_NE(box, nullptr);
                      EXPECT_EQ(box->windowTitle().toStdString(), c.title);
                      EXPECT_EQ(box->parentWidget(), ui->window.get());
                      EXPECT_NE(box->text().toStdString().find(c.says), std::string::npos) << box->text().toStdString();
                      box->accept();
                  });
    }
    // At start-up "up to date" and "no answer" say nothing.
    for (int result : {0, -1}) {
        ShowUpgradeResult(*ui, result, true);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The download link goes to the maker's download page.
    withModal([&] { ShowUpgradeResult(*ui, 1, true); },
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  ASSERT_NE(box, nullptr);
                  EXPECT_NE(box->text().toStdString().find("href=\"" + MakerUrl() + "/pc\""), std::string::npos);
                  box->accept();
              });
}

struct SaveCase {
    const char* name;
    const char* typed;  // nullptr: the user cancels
    const char* want;   // file name of the result, "" for an empty result
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }


class FileSaveAsTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(FileSaveAsTest, AddsPdfToABareNameAndGivesNothingWhenCancelled) {
    const SaveCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle().toStdString(), "字帖保存为...");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        if (!c.typed) {
            dialog->reject();
            return;
        }
        dialog->selectFile(dir.filePath(QString::fromUtf8(c.typed)));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
    });
    const QString got = fileSaveAs();
    EXPECT_TRUE(seen);
    const QString want = *c.want ? dir.filePath(QString::fromUtf8(c.want)) : QString();
    EXPECT_EQ(got.toStdString(), want.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Answers, FileSaveAsTest,
                         ::testing::Values(SaveCase{"BareName", "练习", "练习.pdf"},
                                           SaveCase{"WithSuffix", "sheet.pdf", "sheet.pdf"},
                                           SaveCase{"Cancelled", nullptr, ""}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

#include "mainWindowTest.moc"
