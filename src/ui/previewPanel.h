// SPDX-License-Identifier: GPL-3.0-or-later
// The page view of the preview panel: one page of the sheet at a time, drawn
// on a worker thread when first shown and kept while the sheet is
// unchanged, with page navigation ("上一页", the page box "3 / 12",
// "下一页", Page Up / Page Down) and zoom (fit width, fit page, 10%-400%).
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <list>
#include <map>

#include "helper/jobRunner.h"
#include "helper/sheet.h"

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace rariro {

// The width in which pages are drawn for the screen: the scene's unit.
inline constexpr int previewPageWidth = 1200;
inline constexpr int previewPageHeight = 1697;  // an A4 page at that width

// Zoom is given against the page's true size on the screen (1 = 100%).
inline constexpr double minZoom = 0.1;
inline constexpr double maxZoom = 4.0;

// Pages kept per sheet (about 8 MB each at the preview width).
inline constexpr int cachedPageLimit = 24;

// Shown larger than it was drawn, a page is drawn again at the size it is
// shown (up to this width: 400% of A4 on a 96-dpi screen), so that it stays
// sharp at every zoom instead of being a scaled-up picture; shown much
// smaller (适合页面 on a small screen, smallPageShare), it is drawn at the
// size shown too, so that thin lines are shaded rather than skipped.
inline constexpr int sharpPageMaxWidth = 3200;
// Nor narrower than this, however small it is shown.
inline constexpr int smallestSharpWidth = 120;
// Shown at less than this share of its drawn width, a page is drawn at the
// size shown.
inline constexpr double smallPageShare = 0.4;

enum class FitMode { None, Width, Page };

class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget* parent = nullptr);
    ~PreviewPanel() override;

    QGraphicsView* view() const { return view_; }
    QGraphicsScene* scene() const { return scene_; }
    QGraphicsPixmapItem* pageItem() const { return pageItem_; }

    // Shows a sheet: page 1 at the top; `pages` is the page count when known
    // (below 1: not yet; setPageCount then tells). The same sheet again
    // keeps its drawn pages and goes back to page 1.
    void showSheet(const SheetRequest& req, int pages);
    void setPageCount(int pages);
    bool hasSheet() const { return hasSheet_; }
    const SheetRequest& sheet() const { return sheet_; }
    int pageCount() const { return pageCount_; }
    // The page shown or being drawn, from 0.
    int currentPage() const { return current_; }
    // What the page box shows, e.g. "3 / 12" ("1 / …" while the count is unknown).
    QString pageBoxText() const;

    void goToPage(int index);
    void nextPage() { goToPage(current_ + 1); }
    void previousPage() { goToPage(current_ - 1); }

    double zoom() const;
    void setZoom(double z);  // clamped to minZoom..maxZoom; ends fitting
    void zoomIn();           // ×1.25
    void zoomOut();          // ×0.8
    void fit(FitMode mode);  // kept on resizes until the zoom is set
    FitMode fitMode() const { return fit_; }

    // The width the page on the view was drawn in (previewPageWidth, or
    // more when it was drawn again for a zoom).
    int shownPageWidth() const { return sharpWidth_ > 0 ? sharpWidth_ : previewPageWidth; }
    // Blocks until a sharper drawing asked for by the zoom is on the view
    // (tests); false when none is wanted.
    bool waitForSharpPage();

    // Pages drawn and kept for the current sheet.
    int cachedPages() const { return static_cast<int>(cache_.size()); }
    // Whether a page is being drawn.
    bool isDrawing() const { return jobs_.busy(); }
    // Stops drawing; the panel shows nothing new until asked again.
    void cancel();
    // Draws the page shown again, and every other page when it is next
    // shown: what the sheet reads besides its request (the teacher's word
    // list) changed.
    void redraw();
    // Blocks until the page being drawn is done and shown (tests, benchmarks).
    void waitForPage();

    // How pages are drawn: RenderSheetPage unless a test replaces it.
    using PageRenderer = std::function<QImage(const SheetRequest&, int page, int widthPx,
                                              const std::atomic<bool>* cancel)>;
    static PageRenderer& renderer();

signals:
    // A page is drawing (busy) or on the view.
    void drawing(int page);
    void pageShown(int page);
    void failed(const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void requestPage(int index);
    void display(int index, const QImage& image);
    void applyFit();
    void applyZoom(double z);
    int wantedSharpWidth() const;
    void requestSharpPage();
    void dropSharpPage();
    void updateControls();
    double trueSizeScale() const;

    QGraphicsView* view_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsPixmapItem* pageItem_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* zoomLabel_ = nullptr;

    bool hasSheet_ = false;
    SheetRequest sheet_;
    int pageCount_ = 0;
    int current_ = 0;
    int drawingPage_ = -1;
    int shownPage_ = -1;  // the page on the view, -1 after a new sheet
    FitMode fit_ = FitMode::Width;
    std::map<int, QImage> cache_;
    std::list<int> recent_;  // least recently shown first
    int sharpWidth_ = 0;     // the width of the sharper drawing on the view, 0: none
    QTimer* sharpTimer_ = nullptr;
    JobRunner jobs_{this};   // destroyed before the widget's QObject part
    JobRunner sharpJobs_{this};
};

// Whether two requests make the same sheet.
bool SameSheet(const SheetRequest& a, const SheetRequest& b);
// The same, but for the arithmetic seed: the same form, whatever problems
// were drawn from it.
bool SameSheetContent(const SheetRequest& a, const SheetRequest& b);

}  // namespace rariro
