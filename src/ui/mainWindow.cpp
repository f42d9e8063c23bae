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
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "helper/upgrade.h"
#include "helper/utils.h"
#include "ui/controller.h"
#include "ui/settings.h"

namespace rariro {

const std::array<const char*, sheetKindCount> sheetKindNames = {
    "汉字字帖", "抄写字帖", "词语默写", "拼音注音", "英文字帖", "数学练习",
};

namespace {

// The size in which the rasteriser renders an A4 page: the preview scene
// starts with this size so that the first real page fits without a jump.
constexpr int pagePixelWidth = 1200;
constexpr int pagePixelHeight = 1697;
constexpr double initialPreviewScale = 0.4;
constexpr double zoomInFactor = 1.25;
constexpr double zoomOutFactor = 0.8;  // 1 / 1.25: a notch back undoes a notch forward

QString makerUrl() { return QString::fromStdString(MakerUrl()); }
QString makerDomain() { return QString::fromStdString(MakerDomain()); }

// The preview scene: the wheel zooms the view instead of scrolling it.
class PreviewScene : public QGraphicsScene {
public:
    PreviewScene(QGraphicsView* view) : QGraphicsScene(view), view_(view) {}

protected:
    // Scales the preview view by 1.25 for a wheel turned forward, by 0.8
    // otherwise; relative to the current scale, without bounds.
    void wheelEvent(QGraphicsSceneWheelEvent* event) override {
        const double f = event->delta() > 0 ? zoomInFactor : zoomOutFactor;
        view_->scale(f, f);
        event->accept();
    }

private:
    QGraphicsView* view_;
};

// A standard about box with the main window as parent.
void infoBox(RuredGeneratorUI& ui, const QString& title, const QString& text) {
    QMessageBox::about(ui.window.get(), title, text);
}

// The controller operation of each form, by sheet kind.
using GenerateFn = void (*)(RuredGeneratorUI&, bool);
constexpr GenerateFn formOperations[sheetKindCount] = {genHanzi,    genArticle,    genTerms,
                                                       genPhonetic, genEnPractice, genMathQuiz};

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
    link->setOpenExternalLinks(true);
    status->addPermanentWidget(link);

    auto* row = new QHBoxLayout;
    drawMenu(*ui);
    drawLeftWidget(*ui, row);
    drawMidleWidget(*ui, row);
    drawRightWidget(*ui, row);

    auto* central = new QWidget(w);
    central->setLayout(row);
    w->setCentralWidget(central);

    // The silent check does not hold up the window: without a network it
    // would take the whole time-out. A notice comes when the answer does.
    CheckUpgrade(*ui, true);
    return ui;
}

void drawMenu(RuredGeneratorUI& ui) {
    RuredGeneratorUI* u = &ui;
    QMenuBar* bar = ui.window->menuBar();

    QMenu* kinds = bar->addMenu(QStringLiteral("字帖生成"));
    for (int k = 0; k < sheetKindCount; ++k) {
        auto* a = new QAction(QString::fromUtf8(sheetKindNames[k]), bar);
        QObject::connect(a, &QAction::triggered, [u, k] { selectKind(*u, k); });
        kinds->addAction(a);
    }
    kinds->addSeparator();
    QAction* quit = kinds->addAction(QStringLiteral("退出"));  // owned by the menu
    QObject::connect(quit, &QAction::triggered, [u] { u->window->close(); });

    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    auto add = [&](const QString& text, const QString& icon, auto slot) {
        auto* a = new QAction(text, bar);
        if (!icon.isEmpty()) a->setIcon(QIcon(icon));
        QObject::connect(a, &QAction::triggered, slot);
        help->addAction(a);
    };
    add(QStringLiteral("字帖设置"), QStringLiteral(":/qml/images/setting-icon.png"),
        [] { ShowSettings(); });
    add(QStringLiteral("检查更新"), QString(), [u] { CheckUpgrade(*u, false); });
    add(QStringLiteral("小程序"), QStringLiteral(":/qml/images/qrcode-icon.png"), [] { showQr(); });
    add(QStringLiteral("访问网站"), QString(), [] { QDesktopServices::openUrl(QUrl(makerUrl())); });
    add(QStringLiteral("关于"), QString(), [u] { about(*u); });
}

void drawLeftWidget(RuredGeneratorUI& ui, QHBoxLayout* row) {
    auto* list = new QListWidget(ui.window.get());
    list->setFixedWidth(100);
    for (const char* name : sheetKindNames) {
        auto* item = new QListWidgetItem(QString::fromUtf8(name), list);
        item->setSizeHint(QSize(0, 35));
    }
    list->setCurrentRow(0);
    // itemClicked, not currentRowChanged: the arrow keys move the highlight
    // through the list without switching the form under the user's typing.
    RuredGeneratorUI* u = &ui;
    QObject::connect(list, &QListWidget::itemClicked, [u, list](QListWidgetItem* item) {
        u->formWidget->setCurrentIndex(list->row(item));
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

    column->addWidget(ui.formWidget, 0, Qt::AlignTop);
    row->addWidget(frame, 0, Qt::AlignJustify);
    row->addSpacing(10);
}

void drawRightWidget(RuredGeneratorUI& ui, QHBoxLayout* row) {
    QMainWindow* w = ui.window.get();
    ui.previewWidget = new QStackedWidget(w);

    auto* view = new QGraphicsView(w);
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    auto* scene = new PreviewScene(view);
    // Never seen: the idle page covers the view until a rendered page lies
    // on top of it. Cleared so that no stray memory is ever drawn.
    QImage placeholder(pagePixelWidth, pagePixelHeight, QImage::Format_ARGB32);
    placeholder.fill(Qt::transparent);
    scene->addPixmap(QPixmap::fromImage(placeholder));
    view->setScene(scene);
    view->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    view->scale(initialPreviewScale, initialPreviewScale);
    view->show();
    ui.previewView = view;
    ui.previewScene = scene;

    auto* idle = new QLabel(QStringLiteral("*字帖预览*"));
    idle->setAlignment(Qt::AlignCenter);

    auto* busy = new QLabel(QStringLiteral("字帖生成中..."));
    busy->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(QStringLiteral(":/qml/images/loading.gif"), "GIF", busy);
    movie->setScaledSize(QSize(35, 35));
    busy->setMovie(movie);
    movie->start();

    ui.previewWidget->addWidget(idle);  // previewIdle
    ui.previewWidget->addWidget(busy);  // previewBusy
    ui.previewWidget->addWidget(view);  // previewView
    row->addWidget(ui.previewWidget, -2);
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
        QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(makerUrl());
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

QString fileSaveAs() {
    QFileDialog dialog(nullptr, QStringLiteral("字帖保存为..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setMimeTypeFilters({QStringLiteral("application/pdf")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

void CheckUpgrade(RuredGeneratorUI& ui, bool silent) {
    if (silent) {
        // Started once the event loop runs, so setting up the network (TLS
        // included) does not delay the first window either.
        RuredGeneratorUI* u = &ui;
        QTimer::singleShot(0, ui.window.get(), [u] {
            WebCheckAsync(u->window.get(), [u](int result) { ShowUpgradeResult(*u, result, true); });
        });
        return;
    }
    ShowUpgradeResult(ui, WebCheck(), false);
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
