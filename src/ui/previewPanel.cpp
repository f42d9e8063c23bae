// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/previewPanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "helper/sheetPreview.h"

namespace rariro {

namespace {

constexpr double zoomStep = 1.25;
constexpr double mmPerInch = 25.4;
constexpr double a4WidthMm = 210.0;

// The scene of the page: the wheel zooms the view instead of scrolling it.
class PageScene : public QGraphicsScene {
public:
    explicit PageScene(PreviewPanel* panel) : QGraphicsScene(panel), panel_(panel) {}

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override {
        if (event->delta() > 0)
            panel_->zoomIn();
        else
            panel_->zoomOut();
        event->accept();
    }

private:
    PreviewPanel* panel_;
};

struct RenderedPage {
    int index;
    QImage image;
};

}  // namespace

PreviewPanel::PageRenderer& PreviewPanel::renderer() {
    static PageRenderer r = [](const SheetRequest& req, int page, int widthPx, const std::atomic<bool>* cancel) {
        return RenderSheetPage(req, page, widthPx, cancel);
    };
    return r;
}

bool SameSheetContent(const SheetRequest& a, const SheetRequest& b) {
    return a.kind == b.kind && a.templateIndex == b.templateIndex && a.title == b.title &&
           a.subtitle == b.subtitle && a.text == b.text && a.fontIndex == b.fontIndex &&
           a.blankLines == b.blankLines && a.pagesIndex == b.pagesIndex && a.answers == b.answers &&
           a.bookBinding == b.bookBinding && a.duplexBinding == b.duplexBinding && a.nameLine == b.nameLine &&
           a.gridColor == b.gridColor && a.strokeColor == b.strokeColor &&
           a.pinyinStyle == b.pinyinStyle && a.wordListPath == b.wordListPath;
}

bool SameSheet(const SheetRequest& a, const SheetRequest& b) { return SameSheetContent(a, b) && a.seed == b.seed; }

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent) {
    view_ = new QGraphicsView(this);
    view_->setDragMode(QGraphicsView::ScrollHandDrag);
    view_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    view_->setFocusPolicy(Qt::StrongFocus);
    scene_ = new PageScene(this);
    // A blank page until the first page lies on it: a white rectangle, not
    // a page-sized pixmap, which would cost start-up an 8 MB fill and its
    // copy to the display server.
    const QRectF blankPage(0, 0, previewPageWidth, previewPageHeight);
    scene_->addRect(blankPage, QPen(Qt::NoPen), QBrush(Qt::white));
    scene_->setSceneRect(blankPage);
    pageItem_ = scene_->addPixmap(QPixmap());
    pageItem_->setTransformationMode(Qt::SmoothTransformation);
    view_->setScene(scene_);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    prev_ = new QPushButton(QStringLiteral("上一页"), this);
    next_ = new QPushButton(QStringLiteral("下一页"), this);
    pageBox_ = new QSpinBox(this);
    pageBox_->setAlignment(Qt::AlignCenter);
    pageBox_->setMinimum(1);
    pageBox_->setKeyboardTracking(false);
    pageBox_->setMinimumWidth(90);
    auto* fitWidth = new QPushButton(QStringLiteral("适合宽度"), this);
    auto* fitPage = new QPushButton(QStringLiteral("适合页面"), this);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setMinimumWidth(40);
    for (QPushButton* b : {prev_, next_, fitWidth, fitPage}) b->setFocusPolicy(Qt::NoFocus);

    connect(prev_, &QPushButton::clicked, this, [this] { previousPage(); });
    connect(next_, &QPushButton::clicked, this, [this] { nextPage(); });
    connect(pageBox_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
        if (v - 1 != current_) goToPage(v - 1);
    });
    connect(fitWidth, &QPushButton::clicked, this, [this] { fit(FitMode::Width); });
    connect(fitPage, &QPushButton::clicked, this, [this] { fit(FitMode::Page); });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(prev_);
    bar->addWidget(pageBox_);
    bar->addWidget(next_);
    bar->addStretch(1);
    bar->addWidget(fitWidth);
    bar->addWidget(fitPage);
    bar->addWidget(zoomLabel_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(bar);
    column->addWidget(view_, 1);
    updateControls();

    // The sharper drawing waits until the zoom has settled: turning the
    // wheel through five steps draws once, not five times.
    sharpTimer_ = new QTimer(this);
    sharpTimer_->setSingleShot(true);
    sharpTimer_->setInterval(150);
    connect(sharpTimer_, &QTimer::timeout, this, [this] { requestSharpPage(); });
}

PreviewPanel::~PreviewPanel() = default;

QString PreviewPanel::pageBoxText() const {
    return QStringLiteral("%1 / %2").arg(current_ + 1).arg(pageCount_ > 0 ? QString::number(pageCount_)
                                                                           : QStringLiteral("…"));
}

void PreviewPanel::showSheet(const SheetRequest& req, int pages) {
    if (!hasSheet_ || !SameSheet(req, sheet_)) {
        cache_.clear();
        recent_.clear();
        pageCount_ = 0;
    }
    hasSheet_ = true;
    sheet_ = req;
    if (pages > 0) pageCount_ = pages;
    current_ = -1;
    shownPage_ = -1;  // a new sheet opens at the top of its first page
    goToPage(0);
}

void PreviewPanel::setPageCount(int pages) {
    pageCount_ = std::max(1, pages);
    if (current_ >= pageCount_) goToPage(pageCount_ - 1);
    updateControls();
}

void PreviewPanel::goToPage(int index) {
    if (!hasSheet_) return;
    if (pageCount_ > 0) index = std::min(index, pageCount_ - 1);
    index = std::max(index, 0);
    if (index == current_ && (drawingPage_ == index || cache_.count(index))) return;
    current_ = index;
    updateControls();
    auto it = cache_.find(index);
    if (it != cache_.end()) {
        jobs_.cancel();
        drawingPage_ = -1;
        display(index, it->second);
        return;
    }
    requestPage(index);
}

void PreviewPanel::requestPage(int index) {
    drawingPage_ = index;
    emit drawing(index);
    const SheetRequest req = sheet_;
    const PageRenderer render = renderer();
    jobs_.start(
        [req, index, render](const JobControl& control) -> std::any {
            return RenderedPage{index, render(req, index, previewPageWidth, control.cancel)};
        },
        nullptr,
        [this](const JobOutcome& out) {
            const int asked = drawingPage_;
            drawingPage_ = -1;
            if (out.state == JobState::Cancelled) return;
            if (out.state == JobState::Failed) {
                emit failed(QString::fromStdString(out.message));
                return;
            }
            const auto page = std::any_cast<RenderedPage>(out.value);
            if (page.index != asked) return;
            cache_[page.index] = page.image;
            recent_.remove(page.index);
            recent_.push_back(page.index);
            while (static_cast<int>(cache_.size()) > cachedPageLimit) {
                cache_.erase(recent_.front());
                recent_.pop_front();
            }
            if (page.index == current_) display(page.index, page.image);
        });
}

void PreviewPanel::display(int index, const QImage& image) {
    dropSharpPage();
    pageItem_->setPixmap(QPixmap::fromImage(image));
    scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    recent_.remove(index);
    recent_.push_back(index);
    applyFit();
    // Another page (or a new sheet) starts at its top.
    if (index != shownPage_) view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
    shownPage_ = index;
    if (wantedSharpWidth() > 0) sharpTimer_->start();
    emit pageShown(index);
}

void PreviewPanel::redraw() {
    if (!hasSheet_) return;
    jobs_.cancel();
    drawingPage_ = -1;
    cache_.clear();
    recent_.clear();
    dropSharpPage();
    const int page = std::max(current_, 0);
    current_ = -1;
    goToPage(page);
}

void PreviewPanel::cancel() {
    jobs_.cancel();
    drawingPage_ = -1;
}

void PreviewPanel::waitForPage() {
    jobs_.wait();
    // The outcome is delivered through the event loop.
    while (jobs_.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double PreviewPanel::trueSizeScale() const {
    // Pixels of an A4 width on this screen, over the drawn width.
    const double dpi = view_->logicalDpiX() > 0 ? view_->logicalDpiX() : 96.0;
    return a4WidthMm / mmPerInch * dpi / previewPageWidth;
}

double PreviewPanel::zoom() const { return view_->transform().m11() / trueSizeScale(); }

void PreviewPanel::applyZoom(double z) {
    z = std::clamp(z, minZoom, maxZoom);
    const double s = z * trueSizeScale();
    view_->setTransform(QTransform::fromScale(s, s));
    zoomLabel_->setText(QStringLiteral("%1%").arg(std::lround(z * 100)));
    const int wanted = wantedSharpWidth();
    if (wanted == 0 && sharpWidth_ > 0) {
        // Back at or below the drawn size: the page as drawn is sharp.
        auto it = cache_.find(shownPage_);
        if (it != cache_.end()) {
            dropSharpPage();
            pageItem_->setPixmap(QPixmap::fromImage(it->second));
        }
    } else if (wanted != sharpWidth_) {
        sharpTimer_->start();
    }
}

int PreviewPanel::wantedSharpWidth() const {
    if (!hasSheet_ || shownPage_ < 0) return 0;
    // Device pixels across the page as the view shows it.
    const double shown = view_->transform().m11() * previewPageWidth * view_->devicePixelRatioF();
    // Shown at well under half its drawn size (适合页面 on a small screen),
    // the view's smoothing (which looks at two pixels either way) skips
    // whole rows: a one-pixel line such as the bar of "−" or "+" vanishes.
    // The page is then drawn at the size shown, where the drawing itself
    // shades thin lines. Near half size (适合宽度 in a narrow window) the
    // smoothing still catches them, and the page is not drawn twice.
    if (shown < previewPageWidth * smallPageShare)
        return std::max(smallestSharpWidth, static_cast<int>(std::lround(shown)));
    if (shown <= previewPageWidth * 1.05) return 0;
    return std::min(sharpPageMaxWidth, static_cast<int>(std::lround(shown)));
}

void PreviewPanel::dropSharpPage() {
    sharpJobs_.cancel();
    sharpTimer_->stop();
    sharpWidth_ = 0;
    pageItem_->setScale(1.0);
}

void PreviewPanel::requestSharpPage() {
    const int width = wantedSharpWidth();
    if (width == 0 || width == sharpWidth_ || shownPage_ < 0) return;
    const SheetRequest req = sheet_;
    const int index = shownPage_;
    const PageRenderer render = renderer();
    sharpJobs_.start(
        [req, index, width, render](const JobControl& control) -> std::any {
            return render(req, index, width, control.cancel);
        },
        nullptr,
        [this, req, index, width](const JobOutcome& out) {
            // Any failure leaves the page as drawn: still right, only softer.
            if (out.state != JobState::Done || index != shownPage_ || !SameSheet(req, sheet_)) return;
            QImage image = std::any_cast<QImage>(out.value);
            image.setDevicePixelRatio(1.0);
            sharpWidth_ = width;
            pageItem_->setPixmap(QPixmap::fromImage(image));
            // The scene keeps its unit: the sharper page covers the same area.
            pageItem_->setScale(static_cast<double>(previewPageWidth) / image.width());
        });
}

bool PreviewPanel::waitForSharpPage() {
    if (sharpTimer_->isActive()) {
        sharpTimer_->stop();
        requestSharpPage();
    }
    if (!sharpJobs_.busy()) return sharpWidth_ > 0;
    sharpJobs_.wait();
    while (sharpJobs_.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sharpWidth_ > 0;
}

void PreviewPanel::setZoom(double z) {
    fit_ = FitMode::None;
    applyZoom(z);
}

void PreviewPanel::zoomIn() { setZoom(zoom() * zoomStep); }
void PreviewPanel::zoomOut() { setZoom(zoom() / zoomStep); }

void PreviewPanel::fit(FitMode mode) {
    fit_ = mode;
    applyFit();
}

void PreviewPanel::applyFit() {
    if (fit_ == FitMode::None) {
        applyZoom(zoom());
        return;
    }
    const QRectF page = scene_->sceneRect();
    // The viewport less room for a vertical scroll bar, so that fitting the
    // width does not itself bring one in and shrink the room.
    const int bar = view_->verticalScrollBar()->sizeHint().width();
    const double w = std::max(1, view_->width() - 2 * view_->frameWidth() - bar - 4);
    const double h = std::max(1, view_->height() - 2 * view_->frameWidth() - 4);
    double s = w / page.width();
    if (fit_ == FitMode::Page) s = std::min(s, h / page.height());
    applyZoom(s / trueSizeScale());
}

void PreviewPanel::updateControls() {
    const int n = pageCount_ > 0 ? pageCount_ : std::max(1, current_ + 1);
    QSignalBlocker block(pageBox_);
    pageBox_->setMaximum(pageCount_ > 0 ? pageCount_ : 99999);
    pageBox_->setValue(current_ + 1);
    pageBox_->setSuffix(QStringLiteral(" / ") + (pageCount_ > 0 ? QString::number(n) : QStringLiteral("…")));
    prev_->setEnabled(hasSheet_ && current_ > 0);
    next_->setEnabled(hasSheet_ && (pageCount_ <= 0 || current_ < pageCount_ - 1));
    pageBox_->setEnabled(hasSheet_);
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fit_ != FitMode::None) applyFit();
}

void PreviewPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fit_ != FitMode::None) applyFit();
}

}  // namespace rariro
