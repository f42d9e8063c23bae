// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QPointer>
#include <QUrl>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include "helper/fileUtils.h"
#include "helper/settings.h"
#include "helper/upgrade.h"
#include "helper/utils.h"
#include "ui/controller.h"
#include "ui/elidedLabel.h"
#include "ui/formsKeeper.h"
#include "ui/previewPanel.h"
#include "ui/prompts.h"
#include "ui/settings.h"
#include "ui/wordListDialog.h"

namespace rariro {

const std::array<const char*, sheetKindCount> sheetKindNames = {
    "汉字字帖", "抄写字帖", "词语默写", "拼音注音", "英文字帖", "数学练习",
};

namespace {

QString makerUrl() { return QString::fromStdString(MakerUrl()); }
QString makerDomain() { return QString::fromStdString(MakerDomain()); }

QString& windowStateOverride() {
    static QString path;
    return path;
}

}  // namespace

// The window's own state (the last save folder, recent files): apart from
// the sheet settings, whose file holds exactly their keys, and from the
// forms, which have a file of their own.
QString WindowStateFilePath() {
    if (!windowStateOverride().isEmpty()) {
        static QString moved;
        // Forms an earlier version kept here go to their own file first.
        if (moved != windowStateOverride()) {
            moved = windowStateOverride();
            MoveFormsOutOfStateFile(moved, QFileInfo(moved).absolutePath() + QStringLiteral("/forms.json"));
        }
        return windowStateOverride();
    }
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/window.ini");
    // The INI parser reads a file of any size whole and blocks on a FIFO:
    // looked at once per run before it is handed over. The forms an earlier
    // version kept in it (which could make it large) move to their own file
    // first. A file still oversized is set aside (it only remembers the save
    // folder and recent files); something that is not a regular file is
    // left alone and this run keeps its state in the cache folder instead.
    static bool checked = false;
    if (!checked) {
        checked = true;
        MoveFormsOutOfStateFile(path, QFileInfo(path).absolutePath() + QStringLiteral("/forms.json"));
        std::string why;
        const ReadStatus status = CheckReadable(path.toStdString(), kMaxSettingsBytes, why);
        if (status == ReadStatus::TooLarge && (QFile::remove(path + QStringLiteral(".bad")), true) &&
            QFile::rename(path, path + QStringLiteral(".bad"))) {
            spdlog::warn("window state file [{}] was too large; kept as .bad and started afresh", path.toStdString());
        } else if (status == ReadStatus::NotRegular || status == ReadStatus::TooLarge) {
            spdlog::warn("window state not kept in [{}]: {}", path.toStdString(), why);
            windowStateOverride() =
                QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/window.ini");
            return windowStateOverride();
        }
    }
    return path;
}

namespace {

QString windowStateFile() { return WindowStateFilePath(); }

// The first time the window checks for a newer version it says so in the
// status bar, with where to turn it off; the 关于 box says it always. A
// message already there is not replaced: the note waits for a later start.
void noteUpdateCheckOnce(RuredGeneratorUI& ui) {
    if (!ui.window->statusBar()->currentMessage().isEmpty()) return;
    QSettings state(windowStateFile(), QSettings::IniFormat);
    if (state.value(QStringLiteral("updateCheckNoted")).toBool()) return;
    state.setValue(QStringLiteral("updateCheckNoted"), true);
    state.sync();
    ui.window->statusBar()->showMessage(
        QStringLiteral("启动时检查更新（只发送版本号），可在「字帖设置」中关闭；详见「关于」。"), 20000);
}

// A standard about box with the main window as parent.
void infoBox(RuredGeneratorUI& ui, const QString& title, const QString& text) {
    QMessageBox::about(ui.window.get(), title, text);
}

// The controller operation of each form, by sheet kind.
using GenerateFn = void (*)(RuredGeneratorUI&, bool);
constexpr GenerateFn formOperations[sheetKindCount] = {genHanzi,    genArticle,    genTerms,
                                                       genPhonetic, genEnPractice, genMathQuiz};

// Closing the window while a sheet is being written asks first: the work
// goes on ("继续生成"), or it is cancelled, which leaves no half-written
// file, and the window closes. What the forms hold is kept for next time.
class CloseGuard : public QObject {
public:
    CloseGuard(RuredGeneratorUI& ui, QObject* parent) : QObject(parent), ui_(ui) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || watched != ui_.window.get()) return false;
        if (sheetWritingBusy(ui_)) {
            const bool printing = ui_.work->print.busy();
            const QString text = printing ? QStringLiteral("字帖还在打印。退出将取消打印；打印到文件时不会留下写了一半的文件。")
                                          : QStringLiteral("字帖还在生成。退出将取消生成，不会留下写了一半的文件。");
            // The question holds only while the work runs: once it has
            // ended there is nothing to cancel, the box goes and the window
            // closes as asked.
            bool ended = false;
            QTimer watch;
            watch.setInterval(100);
            QObject::connect(&watch, &QTimer::timeout, [this, &ended] {
                if (sheetWritingBusy(ui_)) return;
                ended = true;
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->close();
            });
            watch.start();
            const bool quit = prompts().quitWhileBusy(text);
            watch.stop();
            if (!quit && !ended) {
                event->ignore();
                return true;
            }
            cancelSheetWork(ui_);
            // The writer removes its unfinished file as it stops.
            while (sheetWritingBusy(ui_)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        StoreSession(ui_);
        StoreViewState(ui_);
        return false;
    }

private:
    RuredGeneratorUI& ui_;
};

// The menu bar from the keyboard, as in other programs: F10, or Alt pressed
// and let go alone, opens the first menu; then the arrow keys and Enter.
class MenuKeys : public QObject {
public:
    MenuKeys(QMainWindow* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // X11 reports Alt's own press with or without the Alt modifier.
            altAlone_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
                open();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt && altAlone_ && !key->isAutoRepeat()) open();
            altAlone_ = false;
        } else if (event->type() == QEvent::MouseButtonPress) {
            altAlone_ = false;
        }
        return false;
    }

private:
    void open() {
        QMenuBar* bar = window_->menuBar();
        if (bar->actions().isEmpty() || bar->activeAction()) return;
        bar->setFocus(Qt::ShortcutFocusReason);
        bar->setActiveAction(bar->actions().first());
    }
    QMainWindow* window_;
    bool altAlone_ = false;
};

QString shortPath(const QString& path) {
    const QString home = QDir::homePath();
    return path.startsWith(home + QLatin1Char('/')) ? QStringLiteral("~") + path.mid(home.size()) : path;
}

void refillRecentMenu(RuredGeneratorUI& ui) {
    if (!ui.recentMenu) return;
    ui.recentMenu->clear();
    const QStringList files = RecentFiles();
    for (const QString& file : files) {
        QAction* a = ui.recentMenu->addAction(QFileInfo(file).fileName());
        a->setToolTip(file);
        a->setStatusTip(file);
        RuredGeneratorUI* u = &ui;
        QObject::connect(a, &QAction::triggered, ui.window.get(), [u, file] {
            if (!QFileInfo::exists(file)) {
                prompts().warn(QStringLiteral("文件已不在：\n%1").arg(file));
                return;
            }
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
                prompts().warn(QStringLiteral("没有找到可以打开 PDF 的程序。文件在：\n%1").arg(file));
        });
    }
    ui.recentMenu->setEnabled(!files.isEmpty());
}

}  // namespace

RuredGeneratorUI::RuredGeneratorUI() = default;
RuredGeneratorUI::~RuredGeneratorUI() = default;

std::unique_ptr<RuredGeneratorUI> InitUI() {
    // The images of the menu and the preview panel live in the core's resources.
    InitCoreResources();

    auto ui = std::make_unique<RuredGeneratorUI>();
    ui->window = std::make_unique<QMainWindow>();
    QMainWindow* w = ui->window.get();
    w->setWindowTitle(QApplication::applicationName() + QStringLiteral(" v") +
                      QApplication::applicationVersion());

    auto* status = new QStatusBar(w);
    w->setStatusBar(status);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(makerUrl(), makerDomain()));
    link->setTextFormat(Qt::RichText);
    // As the menu's 访问网站: without a browser the address is shown to copy.
    link->setOpenExternalLinks(false);
    status->addPermanentWidget(link);

    // The progress row of a save or print, shown while one runs.
    ui->workBox = new QWidget(status);
    auto* workRow = new QHBoxLayout(ui->workBox);
    workRow->setContentsMargins(0, 0, 0, 0);
    ui->workLabel = new ElidedLabel(ui->workBox);
    ui->workBar = new QProgressBar(ui->workBox);
    ui->workBar->setMaximumWidth(160);
    ui->workBar->setTextVisible(false);
    ui->workCancel = new QPushButton(QStringLiteral("取消"), ui->workBox);
    workRow->addWidget(ui->workLabel);
    workRow->addWidget(ui->workBar);
    workRow->addWidget(ui->workCancel);
    // Permanent, left of the link: a status message never covers it.
    status->insertPermanentWidget(0, ui->workBox);
    ui->workBox->hide();
    ui->work = std::make_unique<SheetWork>(w);
    RuredGeneratorUI* u = ui.get();
    QObject::connect(ui->workCancel, &QPushButton::clicked, [u] { cancelSheetWork(*u); });

    // Where the last file went, with a button to its folder.
    ui->savedBox = new QWidget(status);
    auto* savedRow = new QHBoxLayout(ui->savedBox);
    savedRow->setContentsMargins(0, 0, 0, 0);
    ui->savedLabel = new ElidedLabel(ui->savedBox);
    ui->openFolder = new QPushButton(QStringLiteral("打开文件夹"), ui->savedBox);
    savedRow->addWidget(ui->savedLabel);
    savedRow->addWidget(ui->openFolder);
    status->insertPermanentWidget(0, ui->savedBox);
    ui->savedBox->hide();
    QObject::connect(ui->openFolder, &QPushButton::clicked, [u] {
        const QString folder = QFileInfo(u->savedFile).absolutePath();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            prompts().warn(QStringLiteral("没有找到可以打开文件夹的程序。文件在：\n%1").arg(u->savedFile));
    });

    QObject::connect(link, &QLabel::linkActivated, [u] { visitWebsite(*u); });

    auto* row = new QHBoxLayout;
    drawMenu(*ui);
    drawLeftWidget(*ui, row);
    drawMidleWidget(*ui, row);
    drawRightWidget(*ui, row);
    ui->formsKeeper = new FormsKeeper(*ui, w);

    auto* central = new QWidget(w);
    central->setLayout(row);
    w->setCentralWidget(central);
    w->installEventFilter(new CloseGuard(*ui, w));
    // Keys typed anywhere in the window reach the menu keys first.
    auto* menuKeys = new MenuKeys(w);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(menuKeys);
    w->installEventFilter(menuKeys);

    // The silent check does not hold up the window: without a network it
    // would take the whole time-out. A notice comes when the answer does.
    CheckUpgrade(*ui, true);
    return ui;
}

void drawMenu(RuredGeneratorUI& ui) {
    RuredGeneratorUI* u = &ui;
    QMenuBar* bar = ui.window->menuBar();
    auto action = [&](QMenu* menu, const QString& text, const QString& icon, const QKeySequence& keys, auto slot) {
        auto* a = new QAction(text, bar);
        if (!icon.isEmpty()) a->setIcon(QIcon(icon));
        if (!keys.isEmpty()) a->setShortcut(keys);
        // The window's shortcuts work wherever the focus is in it; the
        // menus show them beside their entries.
        a->setShortcutContext(Qt::WindowShortcut);
        ui.window->addAction(a);
        QObject::connect(a, &QAction::triggered, slot);
        menu->addAction(a);
        return a;
    };

    QMenu* kinds = bar->addMenu(QStringLiteral("字帖生成"));
    for (int k = 0; k < sheetKindCount; ++k)
        action(kinds, QString::fromUtf8(sheetKindNames[k]), QString(), QKeySequence(), [u, k] { selectKind(*u, k); });
    kinds->addSeparator();
    ui.previewAction = action(kinds, QStringLiteral("预览"), QString(), QKeySequence(Qt::Key_F5), [u] { previewCurrent(*u); });
    ui.saveAction = action(kinds, QStringLiteral("保存…"), QString(), QKeySequence(QStringLiteral("Ctrl+S")),
                           [u] { saveCurrent(*u); });
    ui.printAction = action(kinds, QStringLiteral("打印…"), QString(), QKeySequence(QStringLiteral("Ctrl+P")),
                            [u] { printCurrent(*u); });
    ui.recentMenu = kinds->addMenu(QStringLiteral("最近使用"));
    refillRecentMenu(ui);
    kinds->addSeparator();
    ui.quitAction = action(kinds, QStringLiteral("退出"), QString(), QKeySequence(QStringLiteral("Ctrl+Q")),
                           [u] { u->window->close(); });

    QMenu* view = bar->addMenu(QStringLiteral("查看"));
    auto panel = [u] { return u->previewPanel; };
    action(view, QStringLiteral("上一页"), QString(), QKeySequence(Qt::Key_PageUp), [panel] { panel()->previousPage(); });
    action(view, QStringLiteral("下一页"), QString(), QKeySequence(Qt::Key_PageDown), [panel] { panel()->nextPage(); });
    view->addSeparator();
    QAction* zoomIn = action(view, QStringLiteral("放大"), QString(), QKeySequence(QStringLiteral("Ctrl+=")),
                             [panel] { panel()->zoomIn(); });
    // Ctrl++ as well: on many keyboards "+" needs Shift.
    zoomIn->setShortcuts({QKeySequence(QStringLiteral("Ctrl+=")), QKeySequence(QStringLiteral("Ctrl++"))});
    action(view, QStringLiteral("缩小"), QString(), QKeySequence(QStringLiteral("Ctrl+-")), [panel] { panel()->zoomOut(); });
    action(view, QStringLiteral("适合宽度"), QString(), QKeySequence(QStringLiteral("Ctrl+0")),
           [panel] { panel()->fit(FitMode::Width); });
    action(view, QStringLiteral("适合页面"), QString(), QKeySequence(), [panel] { panel()->fit(FitMode::Page); });

    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    ui.settingsAction = action(help, QStringLiteral("字帖设置"), QStringLiteral(":/qml/images/setting-icon.png"),
                               QKeySequence(QStringLiteral("Ctrl+,")), [] { ShowSettings(); });
    // A build without the update check has no entry for it; with
    // RARIRO_NO_UPDATE_CHECK set the entry stays, greyed, saying why.
    if (UpdateCheckBuiltIn()) {
        QAction* check = action(help, QStringLiteral("检查更新"), QString(), QKeySequence(), [u] { CheckUpgrade(*u, false); });
        if (UpdateCheckOffByEnvironment()) {
            check->setEnabled(false);
            check->setStatusTip(QStringLiteral("环境变量 RARIRO_NO_UPDATE_CHECK 已关闭检查更新"));
        }
    }
    action(help, QStringLiteral("小程序"), QStringLiteral(":/qml/images/qrcode-icon.png"), QKeySequence(), [] { showQr(); });
    action(help, QStringLiteral("访问网站"), QString(), QKeySequence(), [u] { visitWebsite(*u); });
    action(help, QStringLiteral("关于"), QString(), QKeySequence(), [u] { about(*u); });
}

void drawLeftWidget(RuredGeneratorUI& ui, QHBoxLayout* row) {
    auto* list = new QListWidget(ui.window.get());
    list->setFixedWidth(100);
    // Fusion draws no focus frame around a list: the keyboard user would
    // not see where the keys go.
    list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid palette(mid); padding: 1px; }"
                                      "QListWidget:focus { border: 2px solid palette(highlight); padding: 0px; }"));
    for (const char* name : sheetKindNames) {
        auto* item = new QListWidgetItem(QString::fromUtf8(name), list);
        item->setSizeHint(QSize(0, 35));
    }
    list->setCurrentRow(0);
    // The current row decides the form, however it became current (click,
    // arrow keys, menu): the list never names one form while another shows.
    RuredGeneratorUI* u = &ui;
    QObject::connect(list, &QListWidget::currentRowChanged, [u](int row) {
        if (row >= 0 && u->formWidget) u->formWidget->setCurrentIndex(row);
    });
    ui.kindList = list;
    row->addWidget(list, 0, Qt::AlignJustify);
}

void drawMidleWidget(RuredGeneratorUI& ui, QHBoxLayout* row) {
    auto* frame = new QFrame(ui.window.get());
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    auto* column = new QVBoxLayout(frame);

    ui.formWidget = new QStackedWidget(ui.window.get());
    RuredGeneratorUI* u = &ui;
    for (int k = 0; k < sheetKindCount; ++k) {
        const GenerateFn op = formOperations[k];
        ui.formWidget->addWidget(drawForm(k, ui.form, [u, op] { op(*u, false); }, [u, op] { op(*u, true); }));
    }

    // The preview belongs to the form it was made from: another form shows
    // the idle page (and no "字帖已生成。" of a sheet it did not make); back
    // on its own form the preview is there again.
    QObject::connect(ui.formWidget, &QStackedWidget::currentChanged, ui.formWidget, [u](int kind) {
        if (!u->previewWidget || !u->previewPanel) return;
        PreviewPanel* panel = u->previewPanel;
        const bool own = panel->hasSheet() && static_cast<int>(panel->sheet().kind) == kind;
        if (own && panel->cachedPages() > 0) {
            u->previewWidget->setCurrentIndex(previewView);
        } else if (!own) {
            u->previewWidget->setCurrentIndex(previewIdle);
            u->window->statusBar()->clearMessage();
            // The sheet this form showed last, while the form is unchanged:
            // what its save or print will write.
            if (!u->work->choosingKind) ShowKeptSheet(*u, kind);
        }
    });
    // The word list gives the sheets their pinyin: a preview drawn with the
    // old list would show what the file no longer gets.
    QObject::connect(&WordListNotifier::instance(), &WordListNotifier::changed, ui.formWidget,
                     [u] { u->previewPanel->redraw(); });
    // A form that changes no longer matches the sheet it showed.
    ConnectFormChanges(ui.form, ui.formWidget, [u](int kind) { ForgetKeptSheet(*u, kind); });

    column->addWidget(ui.formWidget, 0, Qt::AlignTop);
    row->addWidget(frame, 0, Qt::AlignJustify);
    row->addSpacing(10);
}

void drawRightWidget(RuredGeneratorUI& ui, QHBoxLayout* row) {
    QMainWindow* w = ui.window.get();
    ui.previewWidget = new QStackedWidget(w);

    auto* panel = new PreviewPanel(w);
    ui.previewPanel = panel;
    ui.previewView = panel->view();
    ui.previewScene = panel->scene();

    auto* idle = new QLabel(QStringLiteral("*字帖预览*"));
    idle->setAlignment(Qt::AlignCenter);

    // The busy page: the animation and a 取消 that stops the drawing.
    auto* busy = new QWidget;
    auto* busyColumn = new QVBoxLayout(busy);
    auto* spinner = new QLabel(QStringLiteral("字帖生成中..."));
    spinner->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(QStringLiteral(":/qml/images/loading.gif"), "GIF", spinner);
    movie->setScaledSize(QSize(35, 35));
    spinner->setMovie(movie);
    auto* busyText = new QLabel(QStringLiteral("正在绘制预览…"));
    busyText->setAlignment(Qt::AlignCenter);
    auto* stop = new QPushButton(QStringLiteral("取消"));
    busyColumn->addStretch(1);
    busyColumn->addWidget(spinner);
    busyColumn->addWidget(busyText);
    busyColumn->addWidget(stop, 0, Qt::AlignCenter);
    busyColumn->addStretch(1);

    ui.previewWidget->addWidget(idle);   // previewIdle
    ui.previewWidget->addWidget(busy);   // previewBusy
    ui.previewWidget->addWidget(panel);  // previewView
    ui.previewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(ui.previewWidget, -2);

    // The animation runs only while the busy page shows: a hidden one would
    // keep decoding frames for as long as the window is open.
    QObject::connect(ui.previewWidget, &QStackedWidget::currentChanged, movie, [movie](int page) {
        if (page == previewBusy) movie->start();
        else movie->stop();
    });

    RuredGeneratorUI* u = &ui;
    QObject::connect(stop, &QPushButton::clicked, panel, [u] {
        u->previewPanel->cancel();
        u->previewWidget->setCurrentIndex(u->previewPanel->pageItem() && u->previewPanel->cachedPages() > 0
                                              ? previewView
                                              : previewIdle);
    });
    // Whether the preview panel's sheet is the shown form's.
    auto ownForm = [u] { return static_cast<int>(u->previewPanel->sheet().kind) == u->formWidget->currentIndex(); };
    QObject::connect(panel, &PreviewPanel::drawing, panel, [u, ownForm](int) {
        if (!ownForm()) return;
        // Pages already on screen stay while the next one draws; only the
        // first page of a preview needs the busy page.
        if (u->previewWidget->currentIndex() != previewView) u->previewWidget->setCurrentIndex(previewBusy);
    });
    QObject::connect(panel, &PreviewPanel::pageShown, panel, [u, ownForm](int) {
        if (!ownForm()) return;
        u->previewWidget->setCurrentIndex(previewView);
        // A preview that goes with a save or print leaves the status bar to
        // their progress and outcome.
        if (u->work->previewSpeaks) u->window->statusBar()->showMessage(QStringLiteral("字帖已生成。"));
    });
    QObject::connect(panel, &PreviewPanel::failed, panel, [u](const QString& why) {
        // Not the previous page: it would pass for the new one.
        u->previewWidget->setCurrentIndex(previewIdle);
        // The save or print it went with says why, once.
        if (!u->work->previewSpeaks) return;
        u->window->statusBar()->showMessage(QStringLiteral("预览失败。"));
        prompts().warn(QStringLiteral("预览图生成失败：\n") + ChineseDetails(why.toStdString()));
    });
}

void selectKind(RuredGeneratorUI& ui, int kind) {
    ui.kindList->setCurrentRow(kind);
    ui.formWidget->setCurrentIndex(kind);
}

void about(RuredGeneratorUI& ui) {
    const QString text =
        QStringLiteral("<p><b>Rariro字帖 v%1</b></p>").arg(QApplication::applicationVersion()) +
        QStringLiteral("<p>一个免费字帖生成软件。</p>"
                       "<p>字帖内容系软件自动生成的结果，不代表本软件赞成所生成的内容或立场。</p>") +
        QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(makerUrl()) + UpdateCheckNote() +
        QStringLiteral("<p>本程序是自由软件，按 GNU GPL 第3版或更新版本（GPL-3.0-or-later）发布；"
                       "所带字体和数据各按其来源的许可证发布。</p>");
    infoBox(ui, QStringLiteral("关于Rariro字帖"), text);
}

QDialog* showQr() {
    auto* dialog = new QDialog(nullptr, Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(QStringLiteral("微信扫码打开小程序"));
    auto* layout = new QVBoxLayout(dialog);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/qml/images/wx_qr.jpg"), "JPG"));
    layout->addWidget(picture, 0, Qt::AlignCenter);
    dialog->show();
    return dialog;
}

QString LastSaveFolder() {
    const QSettings state(windowStateFile(), QSettings::IniFormat);
    const QString kept = state.value(QStringLiteral("saveFolder")).toString();
    if (!kept.isEmpty() && QDir(kept).exists()) return kept;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir(docs).exists()) return docs;
    return QDir::homePath();
}

void RememberSaveFolder(const QString& folder) {
    QSettings state(windowStateFile(), QSettings::IniFormat);
    state.setValue(QStringLiteral("saveFolder"), folder);
    state.sync();
}

void SetWindowStateFileForTesting(const QString& path) { windowStateOverride() = path; }

QStringList RecentFiles() {
    const QSettings state(windowStateFile(), QSettings::IniFormat);
    QStringList files = state.value(QStringLiteral("recentFiles")).toStringList();
    while (files.size() > recentFileLimit) files.removeLast();
    return files;
}

void AddRecentFile(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > recentFileLimit) files.removeLast();
    QSettings state(windowStateFile(), QSettings::IniFormat);
    state.setValue(QStringLiteral("recentFiles"), files);
    state.sync();
}

void showSavedFile(RuredGeneratorUI& ui, const QString& path) {
    ui.savedFile = QFileInfo(path).absoluteFilePath();
    // Shortened in the middle when the status bar has no room for a long
    // folder: the window never grows past the screen for it.
    ui.savedLabel->setFullText(QStringLiteral("已保存到 %1").arg(shortPath(ui.savedFile)), ui.savedFile);
    ui.savedBox->show();
    refillRecentMenu(ui);
}

std::string StoreSession(RuredGeneratorUI& ui) { return ui.formsKeeper->storeNow(); }

QString RestoreSession(RuredGeneratorUI& ui) {
    // Taken over from the state file of an earlier version first.
    WindowStateFilePath();
    return ui.formsKeeper->restore();
}

void StoreViewState(const RuredGeneratorUI& ui) {
    QSettings state(windowStateFile(), QSettings::IniFormat);
    const FitMode fit = ui.previewPanel->fitMode();
    state.setValue(QStringLiteral("previewFit"), fit == FitMode::Width  ? QStringLiteral("width")
                                                 : fit == FitMode::Page ? QStringLiteral("page")
                                                                        : QStringLiteral("zoom"));
    state.setValue(QStringLiteral("previewZoom"), ui.previewPanel->zoom());
    state.sync();
}

void RestoreViewState(RuredGeneratorUI& ui) {
    const QSettings state(windowStateFile(), QSettings::IniFormat);
    const QString fit = state.value(QStringLiteral("previewFit")).toString();
    if (fit == QLatin1String("width")) {
        ui.previewPanel->fit(FitMode::Width);
    } else if (fit == QLatin1String("page")) {
        ui.previewPanel->fit(FitMode::Page);
    } else if (fit == QLatin1String("zoom")) {
        bool ok = false;
        const double z = state.value(QStringLiteral("previewZoom")).toDouble(&ok);
        if (ok && std::isfinite(z)) ui.previewPanel->setZoom(z);
    }
}

void EndOnSignal(RuredGeneratorUI& ui) {
    StoreViewState(ui);
    StoreSession(ui);
    if (sheetWritingBusy(ui)) {
        cancelSheetWork(ui);
        // The writer removes its unfinished file as it stops.
        QElapsedTimer waited;
        waited.start();
        while (sheetWritingBusy(ui) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::quit();
}

QString fileSaveAs(const QString& suggestedName) {
    QFileDialog dialog(nullptr, QStringLiteral("字帖保存为..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Named in Chinese: the MIME database's own name for PDF is English.
    dialog.setNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(LastSaveFolder());
    if (!suggestedName.isEmpty()) dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

void visitWebsite(RuredGeneratorUI& ui) {
    if (QDesktopServices::openUrl(QUrl(makerUrl()))) return;
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
                    QStringLiteral("没有找到可以打开网页的浏览器。请复制下面的网址，在浏览器中打开："),
                    QMessageBox::Close, ui.window.get());
    box.setInformativeText(makerUrl());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

QString UpdateCheckNote() {
    if (!UpdateCheckBuiltIn()) return QStringLiteral("<p>此版本不含检查更新，不连接网络。</p>");
    const QString host = QUrl(makerUrl()).host();
    if (UpdateCheckOffByEnvironment())
        return QStringLiteral("<p>检查更新已由环境变量 RARIRO_NO_UPDATE_CHECK 关闭，本程序不连接 %1。</p>").arg(host);
    if (!settings.UpdateCheck)
        return QStringLiteral("<p>检查更新：启动时不检查（已在「字帖设置」中关闭）；选「帮助」→“检查更新”时，"
                              "本程序访问 %1，只发送版本号。</p>")
            .arg(host);
    return QStringLiteral("<p>检查更新：启动时本程序访问 %1，只发送版本号，询问有无新版本；"
                          "在「字帖设置」中取消“检查更新”即可关闭。</p>")
        .arg(host);
}

void CheckUpgrade(RuredGeneratorUI& ui, bool silent) {
    RuredGeneratorUI* u = &ui;
    if (silent) {
        // Started once the event loop runs, so setting up the network (TLS
        // included) does not delay the first window either; by then the
        // settings are loaded, and 检查更新 decides.
        QTimer::singleShot(0, ui.window.get(), [u] {
            if (!StartupUpdateCheckWanted(settings.UpdateCheck)) return;
            noteUpdateCheckOnce(*u);
            WebCheckAsync(u->window.get(), [u](int result) { ShowUpgradeResult(*u, result, true); });
        });
        return;
    }
    // The window keeps answering while the check waits: a busy cursor and a
    // box whose 取消 drops the check.
    static QPointer<QMessageBox> waiting;
    if (waiting) return;  // one check at a time
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Rariro字帖 检查更新"),
                                QStringLiteral("正在检查更新…"), QMessageBox::Cancel, ui.window.get());
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    waiting = box;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto cursorOn = std::make_shared<bool>(true);
    auto restore = [cursorOn] {
        if (*cursorOn) QApplication::restoreOverrideCursor();
        *cursorOn = false;
    };
    const std::function<void()> cancel = WebCheckAsync(box, [u, box, restore](int result) {
        restore();
        box->close();
        ShowUpgradeResult(*u, result, false);
    });
    QObject::connect(box, &QMessageBox::finished, box, [cancel, restore] {
        cancel();
        restore();
    });
    box->show();
}

void ShowUpgradeResult(RuredGeneratorUI& ui, int result, bool silent) {
    const QString checkTitle = QStringLiteral("Rariro字帖 检查更新");
    if (result == 1) {
        infoBox(ui, QStringLiteral("Rariro字帖 升级"),
                QStringLiteral("<p><b>有新版本可用。</b></p><p><a href=\"%1/pc\">点击下载</a></p>")
                    .arg(makerUrl()));
    } else if (silent) {
        return;  // at start-up only a newer version is worth a box
    } else if (result == 0) {
        infoBox(ui, checkTitle, QStringLiteral("<p><b>当前已是最新版本。</b></p>"));
    } else {
        infoBox(ui, checkTitle, QStringLiteral("<p><b>网络错误，请稍候再试。</b></p>"));
    }
}

}  // namespace rariro
