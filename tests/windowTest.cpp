// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a user meets it on the offscreen platform: page navigation
// and the page box, pages kept while the sheet is unchanged, printing to a
// file, Qt's Chinese translations, the save folder across runs, and the
// mends, each a row of one table.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintEngine>
#include <QPrinter>
#include <QThread>
#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <poppler-qt5.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "helper/logger.h"
#include "helper/settings.h"
#include "helper/upgrade.h"
#include "support/pdfInspect.h"
#include "ui/controller.h"
#include "ui/mainWindow.h"
#include "ui/previewPanel.h"
#include "ui/printing.h"
#include "ui/prompts.h"
#include "ui/settings.h"
#include "ui/startup.h"

using namespace rariro;

namespace {

template <typename Pred>
bool spinUntil(Pred done, int limitMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A page image that says which page it is: its grey level.
QImage fakePage(int page, int width) {
    QImage img(width, width * 1697 / 1200, QImage::Format_RGB32);
    img.fill(QColor(page * 10 % 250, page * 10 % 250, page * 10 % 250));
    return img;
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }

    void SetUp() override {
        savedPrompts = prompts();
        savedRenderer = PreviewPanel::renderer();
        savedWriter = sheetWriter();
        settings = Settings();
        SetWindowStateFileForTesting(QString::fromStdString(dir + "/window.ini"));
        ui = InitUI();
        ui->window->resize(1000, 650);
        ui->window->show();
        prompts().warn = [this](const QString& t) { warnings.push_back(t.toStdString()); };
        prompts().confirm = [this](const QString& t) {
            questions.push_back(t.toStdString());
            return true;
        };
        prompts().proceed = [this](const QString& t) {
            notices.push_back(t.toStdString());
            return proceed;
        };
        prompts().saveAs = [this](const QString&) { return QString::fromStdString(savePath); };
    }

    void TearDown() override {
        waitForSheetWork(*ui);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts() = savedPrompts;
        PreviewPanel::renderer() = savedRenderer;
        sheetWriter() = savedWriter;
        SetWindowStateFileForTesting(QString());
        settings = Settings();
    }

    // Counts the pages drawn, as fakes that say their page.
    void fakeRenderer() {
        PreviewPanel::renderer() = [this](const SheetRequest&, int page, int width, const std::atomic<bool>*) {
            std::lock_guard<std::mutex> lock(drawnMutex);
            drawn.push_back(page);
            return fakePage(page, width);
        };
    }
    std::vector<int> drawnPages() {
        std::lock_guard<std::mutex> lock(drawnMutex);
        return drawn;
    }

    void preview() {
        previewCurrent(*ui);
        waitForSheetWork(*ui);
    }

    int shownGrey() const { return qGray(ui->previewPanel->pageItem()->pixmap().toImage().pixel(5, 5)); }

    std::string status() const { return ui->window->statusBar()->currentMessage().toStdString(); }

    Prompts savedPrompts;
    PreviewPanel::PageRenderer savedRenderer;
    SheetWriter savedWriter;
    std::string dir = testsupport::MakeTempDir();
    std::unique_ptr<RuredGeneratorUI> ui;
    std::vector<std::string> warnings, questions, notices;
    bool proceed = false;
    std::string savePath;
    std::mutex drawnMutex;
    std::vector<int> drawn;
};

// ---- page navigation ----

// A word sheet of 30 words on the small template: pages of words, then
// their answer pages (the page count comes from the sheet's own estimate).
std::string manyWords(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "天空 ";
    return out;
}

TEST_F(WindowTest, PageButtonsKeysAndThePageBoxWalkThroughEveryPageAnswersIncluded) {
    fakeRenderer();
    selectKind(*ui, 2);
    ui->form.g3Text->setPlainText(QString::fromStdString(manyWords(400)));
    preview();
    PreviewPanel* panel = ui->previewPanel;
    const int n = panel->pageCount();
    ASSERT_GE(n, 3) << "the sheet should have pages and answer pages";
    EXPECT_EQ(panel->pageBoxText().toStdString(), "1 / " + std::to_string(n));
    EXPECT_EQ(ui->previewWidget->currentIndex(), previewView);

    QAction* next = nullptr;
    QAction* prev = nullptr;
    for (QAction* a : ui->window->actions()) {
        if (a->shortcut() == QKeySequence(Qt::Key_PageDown)) next = a;
        if (a->shortcut() == QKeySequence(Qt::Key_PageUp)) prev = a;
    }
    ASSERT_TRUE(next && prev);

    struct Step {
        const char* what;
        std::function<void()> act;
        int wantPage;  // from 1; 0 = the last page
    };
    auto buttonNamed = [&](const char* text) {
        for (auto* b : panel->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return b;
        return static_cast<QPushButton*>(nullptr);
    };
    const std::vector<Step> steps = {
        {"下一页", [&] { buttonNamed("下一页")->click(); }, 2},
        {"Page Down", [&] { next->trigger(); }, 3},
        {"Page Up", [&] { prev->trigger(); }, 2},
        {"上一页", [&] { buttonNamed("上一页")->click(); }, 1},
        {"上一页 on page 1 stays", [&] { panel->previousPage(); }, 1},
        {"page box to the last (an answer page)", [&] { panel->goToPage(n - 1); }, 0},
        {"下一页 on the last page stays", [&] { panel->nextPage(); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        panel->waitForPage();
        const int want = s.wantPage ? s.wantPage : n;
        EXPECT_EQ(panel->currentPage(), want - 1);
        EXPECT_EQ(panel->pageBoxText().toStdString(), std::to_string(want) + " / " + std::to_string(n));
        EXPECT_EQ(shownGrey(), qGray(fakePage(want - 1, 8).pixel(0, 0)));
    }
    // Pages were drawn only when first shown, once each.
    std::vector<int> once = drawnPages();
    std::sort(once.begin(), once.end());
    EXPECT_EQ(std::adjacent_find(once.begin(), once.end()), once.end()) << "a page was drawn twice";
    const std::set<int> visited = {0, 1, 2, n - 1};
    EXPECT_EQ(once.size(), visited.size()) << "pages 1, 2, 3 and the last";

    // The same sheet again keeps its pages and opens at page 1; a changed
    // sheet starts over.
    preview();
    EXPECT_EQ(panel->currentPage(), 0);
    EXPECT_EQ(drawnPages().size(), visited.size());
    ui->form.g3Text->setPlainText(QString::fromStdString(manyWords(401)));
    preview();
    EXPECT_EQ(drawnPages().size(), visited.size() + 1);
    EXPECT_EQ(panel->cachedPages(), 1);
}

// The real pages of a word sheet: the last page is an answer page (it
// differs from the first) and shows the same size.
TEST_F(WindowTest, AnswerPageOfARealWordSheet) {
    selectKind(*ui, 2);
    ui->form.g3Text->setPlainText(QStringLiteral("天空 大地 人民"));
    preview();
    PreviewPanel* panel = ui->previewPanel;
    ASSERT_GE(panel->pageCount(), 2);
    const QImage first = panel->pageItem()->pixmap().toImage();
    panel->goToPage(panel->pageCount() - 1);
    panel->waitForPage();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const QImage last = panel->pageItem()->pixmap().toImage();
    EXPECT_EQ(last.size(), first.size());
    EXPECT_NE(last, first);
}

TEST_F(WindowTest, FitWidthFitPageAndZoomKeys) {
    fakeRenderer();
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    preview();
    PreviewPanel* panel = ui->previewPanel;
    QGraphicsView* view = ui->previewView;

    panel->fit(FitMode::Width);
    const double pageWidthOnScreen = 1200 * view->transform().m11();
    EXPECT_LE(pageWidthOnScreen, view->viewport()->width() + 1);
    EXPECT_GT(pageWidthOnScreen, view->viewport()->width() * 0.9);
    // A bigger window gives a bigger page while fitting.
    ui->window->resize(1400, 900);
    QCoreApplication::processEvents();
    EXPECT_GT(1200 * view->transform().m11(), pageWidthOnScreen + 100);

    panel->fit(FitMode::Page);
    EXPECT_LE(1697 * view->transform().m22(), view->viewport()->height() + 1);

    struct Key {
        const char* keys;
        double from, want;  // zoom before and after, 1 = 100%
    };
    const Key keys[] = {{"Ctrl+=", 1.0, 1.25}, {"Ctrl++", 1.0, 1.25}, {"Ctrl+-", 1.25, 1.0}, {"Ctrl+-", 0.11, 0.1},
                        {"Ctrl+=", 3.9, 4.0}};
    for (const Key& k : keys) {
        panel->setZoom(k.from);
        QAction* found = nullptr;
        for (QAction* a : ui->window->actions())
            if (a->shortcuts().contains(QKeySequence(QString::fromUtf8(k.keys)))) found = a;
        ASSERT_NE(found, nullptr) << k.keys;
        found->trigger();
        EXPECT_NEAR(panel->zoom(), k.want, 1e-9) << k.keys << " from " << k.from;
        EXPECT_EQ(panel->fitMode(), FitMode::None);
    }
    for (QAction* a : ui->window->actions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+0"))) a->trigger();
    EXPECT_EQ(panel->fitMode(), FitMode::Width);
}

// ---- printing ----

struct PdfFacts {
    int pages = 0;
    QSizeF pointSize;
    QImage firstPage;  // at the print test's 150 dpi, then reduced alike to 30 dpi, grey
};

PdfFacts readPdf(const QString& path) {
    PdfFacts f;
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(path));
    if (!doc) return f;
    f.pages = doc->numPages();
    if (f.pages > 0) {
        std::unique_ptr<Poppler::Page> page(doc->page(0));
        f.pointSize = page->pageSizeF();
        // Both files drawn at the printed resolution and reduced the same
        // way: a vector line and its printed image then come out alike.
        const QImage full = page->renderToImage(150, 150);
        f.firstPage = full.scaledToWidth(full.width() / 5, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_Grayscale8);
    }
    return f;
}

// Printed to a file through the whole path (print dialog seam, range, the
// background job), the pages asked for come out A4 and look like the
// saved sheet's.
TEST_F(WindowTest, PrintingToAFileGivesTheRangeOnA4LikeTheSavedSheet) {
    // A few pages of characters.
    ui->form.g1Text->setPlainText(QString(8, QChar(0x5929)) + QString(8, QChar(0x5730)) + QString(8, QChar(0x4EBA)) +
                                  QString(8, QChar(0x4F60)));
    savePath = dir + "/saved.pdf";
    saveCurrent(*ui);
    waitForSheetWork(*ui);
    const PdfFacts saved = readPdf(QString::fromStdString(savePath));
    ASSERT_GE(saved.pages, 3);

    const QString printed = QString::fromStdString(dir + "/printed.pdf");
    int offered = -1;
    prompts().print = [&](QPrinter& printer, PrintChoice& choice) {
        offered = choice.pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setResolution(150);  // enough to compare, quick to draw
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(1, 2);
        return true;
    };
    printCurrent(*ui);
    waitForSheetWork(*ui);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(offered, saved.pages);
    EXPECT_EQ(status(), "字帖已打印到文件。");
    // Where it went, with the button to its folder.
    EXPECT_TRUE(ui->savedBox->isVisible());
    EXPECT_TRUE(ui->savedLabel->text().contains(QStringLiteral("printed.pdf")));

    const PdfFacts out = readPdf(printed);
    EXPECT_EQ(out.pages, 2);
    // A4 in points, as the saved sheet: printed true to size.
    EXPECT_NEAR(out.pointSize.width(), 595.3, 1.0);
    EXPECT_NEAR(out.pointSize.height(), 841.9, 1.0);
    EXPECT_NEAR(out.pointSize.width(), saved.pointSize.width(), 1.0);
    EXPECT_NEAR(out.pointSize.height(), saved.pointSize.height(), 1.0);
    // The first printed page looks like the first saved page.
    ASSERT_EQ(out.firstPage.size(), saved.firstPage.size());
    long diff = 0;
    for (int y = 0; y < out.firstPage.height(); ++y)
        for (int x = 0; x < out.firstPage.width(); ++x)
            diff += std::abs(qGray(out.firstPage.pixel(x, y)) - qGray(saved.firstPage.pixel(x, y)));
    const double meanDiff = static_cast<double>(diff) / (out.firstPage.width() * out.firstPage.height());
    EXPECT_LT(meanDiff, 6.0) << "the printed page does not match the saved one";
}

TEST_F(WindowTest, PrintDialogCancelledPrintsNothing) {
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    prompts().print = [](QPrinter&, PrintChoice&) { return false; };
    fakeRenderer();
    printCurrent(*ui);
    waitForSheetWork(*ui);
    EXPECT_TRUE(drawnPages().empty());
    EXPECT_FALSE(ui->workBox->isVisible());
}

// Zoomed in past the size a page was drawn in, the page is drawn again at
// the size it is shown (sharp, not a scaled-up picture) and still covers
// the same area; zoomed back out, the page as drawn returns.
TEST_F(WindowTest, ZoomedInThePageIsDrawnAtTheShownSize) {
    fakeRenderer();
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    previewCurrent(*ui);
    waitForSheetWork(*ui);
    PreviewPanel* panel = ui->previewPanel;
    ASSERT_EQ(panel->shownPageWidth(), previewPageWidth);
    const QRectF area = panel->pageItem()->sceneBoundingRect();

    panel->setZoom(maxZoom);
    ASSERT_TRUE(panel->waitForSharpPage());
    const double shown = panel->view()->transform().m11() * previewPageWidth;
    EXPECT_NEAR(panel->shownPageWidth(), std::min<double>(sharpPageMaxWidth, shown), 2.0);
    EXPECT_GT(panel->pageItem()->pixmap().width(), 2 * previewPageWidth);
    EXPECT_NEAR(panel->pageItem()->sceneBoundingRect().width(), area.width(), 1.0);
    EXPECT_NEAR(panel->pageItem()->sceneBoundingRect().height(), area.height(), 2.0);

    // Back to a zoom that shows the page at more than half of its drawn
    // size (much smaller it is drawn small, see the next test).
    panel->setZoom(1.0);
    ASSERT_GT(panel->view()->transform().m11(), 0.5);
    EXPECT_FALSE(panel->waitForSharpPage());
    EXPECT_EQ(panel->shownPageWidth(), previewPageWidth);
    EXPECT_EQ(panel->pageItem()->pixmap().width(), previewPageWidth);
    EXPECT_DOUBLE_EQ(panel->pageItem()->scale(), 1.0);
}

// The fault this guards: at 适合页面 on a small screen an arithmetic page
// was shown at a quarter of its drawn size, and the view's smoothing
// skipped the one-pixel bars of "−" and "+" ("+" looked like "|"). Shown
// that small, the page is drawn at the size shown.
TEST_F(WindowTest, ShownSmallThePageIsDrawnAtTheShownSize) {
    selectKind(*ui, 5);
    previewCurrent(*ui);
    waitForSheetWork(*ui);
    PreviewPanel* panel = ui->previewPanel;
    panel->fit(FitMode::Page);
    ui->window->resize(1000, 560);
    QCoreApplication::processEvents();
    ASSERT_LT(panel->view()->transform().m11(), smallPageShare);
    ASSERT_TRUE(panel->waitForSharpPage());
    const double shown = panel->view()->transform().m11() * previewPageWidth;
    EXPECT_NEAR(panel->pageItem()->pixmap().width(), shown, 2.0);
    // Drawn at that width, not a page drawn large and shrunk.
    const QImage small = panel->pageItem()->pixmap().toImage();
    const QImage alone = RenderSheetPage(panel->sheet(), 0, small.width());
    ASSERT_EQ(small.size(), alone.size());
    EXPECT_TRUE(small.convertToFormat(alone.format()) == alone);
    panel->setZoom(1.0);
    EXPECT_FALSE(panel->waitForSharpPage());
    EXPECT_EQ(panel->pageItem()->pixmap().width(), previewPageWidth);
}

// The pages a print takes from the dialog's choices, one table: the range
// clamped to the sheet, and only the answer pages when asked.
TEST(PrintSelection, RangeAndAnswerPages) {
    struct Case {
        const char* name;
        int pageCount, from, to, answerPages;
        bool answersOnly;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"all", 4, 1, 1 << 20, 0, false, {0, 1, 2, 3}},
        {"range", 4, 2, 3, 0, false, {1, 2}},
        {"range past the end", 4, 3, 9, 0, false, {2, 3}},
        {"answers only", 6, 1, 1 << 20, 2, true, {4, 5}},
        {"answers within a range", 6, 2, 5, 2, true, {4}},
        {"answers asked, none there", 3, 1, 3, 0, true, {0, 1, 2}},
        {"range before the answers", 6, 1, 3, 2, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintOrder o;
        o.pageCount = c.pageCount;
        o.from = c.from;
        o.to = c.to;
        o.answerPages = c.answerPages;
        o.answersOnly = c.answersOnly;
        EXPECT_EQ(SelectedPages(o), c.want);
    }
}

// What a CUPS queue is told: copies, collation and sides. The pages chosen
// are in the file it gets (see PrintedSides), so no page-ranges go along,
// or the queue would pick from the picked pages again.
TEST(PrintSelection, PrintServiceOptions) {
    QPrinter printer;
    printer.setCopyCount(3);
    printer.setCollateCopies(false);
    const SpoolOptions some = PrintServiceOptions(printer);
    auto value = [](const SpoolOptions& o, const std::string& key) {
        for (const auto& [k, v] : o)
            if (k == key) return v;
        return std::string("(none)");
    };
    EXPECT_EQ(value(some, "copies"), "3");
    EXPECT_EQ(value(some, "collate"), "false");
    EXPECT_EQ(value(some, "page-ranges"), "(none)");
}

// Which sides of paper a print makes, for each choice of the print dialog
// that the print service used to be left to apply (and a printer never got).
TEST(PrintSelection, SidesForEachChoice) {
    using Sides = std::vector<std::vector<int>>;
    using Set = PageChoices::Set;
    struct Case {
        const char* name;
        std::string list;
        int from, to;
        Set set;
        bool reverse;
        int perSheet;
        const char* fill;
        bool answersOnly;
        Sides want;
    };
    const int all = 1 << 20;
    const Case cases[] = {
        {"all", "", 1, all, Set::All, false, 1, "lrtb", false, {{0}, {1}, {2}, {3}, {4}, {5}}},
        {"1,4", "1,4", 1, all, Set::All, false, 1, "lrtb", false, {{0}, {3}}},
        {"a list in its own order", "5-6,2", 1, all, Set::All, false, 1, "lrtb", false, {{4}, {5}, {1}}},
        {"a list past the end", "2,9-12", 1, all, Set::All, false, 1, "lrtb", false, {{1}}},
        {"odd", "", 1, all, Set::Odd, false, 1, "lrtb", false, {{0}, {2}, {4}}},
        {"even", "", 1, all, Set::Even, false, 1, "lrtb", false, {{1}, {3}, {5}}},
        {"odd of 2-5 counts the sides", "", 2, 5, Set::Odd, false, 1, "lrtb", false, {{1}, {3}}},
        {"reverse", "", 1, all, Set::All, true, 1, "lrtb", false, {{5}, {4}, {3}, {2}, {1}, {0}}},
        {"even, reversed", "", 1, all, Set::Even, true, 1, "lrtb", false, {{5}, {3}, {1}}},
        {"2-up", "", 1, all, Set::All, false, 2, "lrtb", false, {{0, 1}, {2, 3}, {4, 5}}},
        {"2-up, odd sheets", "", 1, all, Set::Odd, false, 2, "lrtb", false, {{0, 1}, {4, 5}}},
        {"2-up right to left", "1-3", 1, all, Set::All, false, 2, "rltb", false, {{1, 0}, {-1, 2}}},
        {"4-up of six", "", 1, all, Set::All, false, 4, "lrtb", false, {{0, 1, 2, 3}, {4, 5, -1, -1}}},
        {"4-up down the columns", "", 1, 4, Set::All, false, 4, "tblr", false, {{0, 2, 1, 3}}},
        {"answers only, 2-up", "", 1, all, Set::All, false, 2, "lrtb", true, {{4, 5}}},
        {"answers only of a list", "1,5", 1, all, Set::All, false, 1, "lrtb", true, {{4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintOrder o;
        o.pageCount = 6;
        o.from = c.from;
        o.to = c.to;
        o.answerPages = 2;
        o.answersOnly = c.answersOnly;
        if (!c.list.empty()) {
            ASSERT_TRUE(ParsePageList(c.list, o.choices.list));
        }
        o.choices.set = c.set;
        o.choices.reverse = c.reverse;
        o.choices.perSheet = c.perSheet;
        o.choices.fill = c.fill;
        EXPECT_EQ(PrintedSides(o), c.want);
    }
    std::vector<std::pair<int, int>> parsed;
    for (const char* bad : {"", "0", "3-1", "1,,4", "a", "1-2-3"}) EXPECT_FALSE(ParsePageList(bad, parsed)) << bad;
}

// The choices as Qt's print dialog leaves them on a printer of the print
// service: its job options, the page order, the from-to range.
TEST(PrintSelection, PageChoicesFromTheDialog) {
    const PageChoices list =
        PageChoicesFromOptions({"page-ranges", "1,4", "number-up", "2", "number-up-layout", "btlr", "media", "A4"},
                               true, 0);
    EXPECT_EQ(list.list, (std::vector<std::pair<int, int>>{{1, 1}, {4, 4}}));
    EXPECT_EQ(list.perSheet, 2);
    EXPECT_EQ(list.fill, "btlr");
    EXPECT_TRUE(list.reverse);
    EXPECT_EQ(list.set, PageChoices::Set::All);
    // Qt swaps odd and even for the service when a range starts on an even
    // page; the sides asked for are the odd ones of what is printed.
    EXPECT_EQ(PageChoicesFromOptions({"page-set", "even"}, false, 2).set, PageChoices::Set::Odd);
    EXPECT_EQ(PageChoicesFromOptions({"page-set", "odd"}, false, 3).set, PageChoices::Set::Odd);
    EXPECT_EQ(PageChoicesFromOptions({"page-set", "even"}, false, 0).set, PageChoices::Set::Even);
    EXPECT_EQ(PageChoicesFromOptions({"number-up", "3"}, false, 0).perSheet, 1) << "no such layout";
}

// The words of a page, sorted: the same page drawn into a cell of a side
// reads the same words.
std::vector<std::string> wordsOf(const std::vector<testsupport::Word>& words, double x0, double x1, double y0,
                                 double y1) {
    std::vector<std::string> out;
    for (const testsupport::Word& w : words)
        if (w.cx() >= x0 && w.cx() < x1 && (w.y0 + w.y1) / 2 >= y0 && (w.y0 + w.y1) / 2 < y1) out.push_back(w.text);
    std::sort(out.begin(), out.end());
    return out;
}

// The print dialog's choices the print tests go through.
struct PageChoiceCase {
    const char* name;
    std::string list;
    PageChoices::Set set;
    bool reverse;
    int perSheet;
};
const PageChoiceCase kPageChoiceCases[] = {
    {"1,4", "1,4", PageChoices::Set::All, false, 1},
    {"odd", "", PageChoices::Set::Odd, false, 1},
    {"even", "", PageChoices::Set::Even, false, 1},
    {"reverse", "", PageChoices::Set::All, true, 1},
    {"2-up", "", PageChoices::Set::All, false, 2},
    {"4-up, reversed", "", PageChoices::Set::All, true, 4},
};

// Fills the character form for a sheet of six pages that each read
// differently (large characters: two to a page).
void fillSixPages(RuredGeneratorUI& ui) {
    ui.form.g1Text->setPlainText(QStringLiteral("天地人你我他上下左右大小"));
    ui.form.g1Temp->setCurrentIndex(3);
}

// Checks that the PDF at `out` holds the sides `want` of the sheet `saved`:
// page by page the same words, and for several pages to a side, each
// page's words in its cell. Vector drawing only, no images.
void expectSides(const std::string& out, const testsupport::PdfPages& saved,
                 const std::vector<std::vector<int>>& want, int perSheet) {
    const testsupport::PdfPages got = testsupport::ReadPdfWordsFromFile(out);
    ASSERT_EQ(got.pages.size(), want.size());
    const PdfGrid grid = GridForPagesPerSheet(perSheet);
    EXPECT_EQ(testsupport::ReadFile(out).find("/Subtype /Image"), std::string::npos) << "drawn as an image";
    for (size_t side = 0; side < want.size(); ++side) {
        if (perSheet == 1) {
            EXPECT_EQ(got.pageText(side), saved.pageText(static_cast<size_t>(want[side][0]))) << side;
            continue;
        }
        const double w = grid.landscape ? 841.9 : 595.3, h = grid.landscape ? 595.3 : 841.9;
        const double cw = w / grid.columns, ch = h / grid.rows;
        for (size_t cell = 0; cell < want[side].size(); ++cell) {
            if (want[side][cell] < 0) continue;
            const int col = static_cast<int>(cell) % grid.columns, row = static_cast<int>(cell) / grid.columns;
            const auto inCell = wordsOf(got.pages[side], col * cw, (col + 1) * cw, row * ch, (row + 1) * ch);
            const auto& page = saved.pages[static_cast<size_t>(want[side][cell])];
            EXPECT_EQ(inCell, wordsOf(page, 0, 1e9, 0, 1e9)) << "side " << side << " cell " << cell;
        }
    }
}

PrintOrder orderFor(const SheetRequest& req, int pages, const PageChoiceCase& c) {
    PrintOrder order;
    order.req = req;
    order.pageCount = pages;
    order.from = 1;
    order.to = pages;
    if (!c.list.empty()) ParsePageList(c.list, order.choices.list);
    order.choices.set = c.set;
    order.choices.reverse = c.reverse;
    order.choices.perSheet = c.perSheet;
    return order;
}

// Printed to a file, each choice writes exactly the pages chosen, in the
// order chosen, several to a side as vector drawing: compared page by page
// with the saved sheet.
TEST_F(WindowTest, PrintingWritesThePagesChosen) {
    fillSixPages(*ui);
    savePath = dir + "/saved.pdf";
    saveCurrent(*ui);
    waitForSheetWork(*ui);
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    const testsupport::PdfPages saved = testsupport::ReadPdfWordsFromFile(savePath);
    const int pages = static_cast<int>(saved.pages.size());
    ASSERT_GE(pages, 4);
    for (int i = 1; i < pages; ++i) ASSERT_NE(saved.pageText(i), saved.pageText(i - 1)) << "pages alike";
    for (const PageChoiceCase& c : kPageChoiceCases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/printed-" + c.name + ".pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out));
        const PrintOrder order = orderFor(ui->previewPanel->sheet(), pages, c);
        PrintSheet(printer, order, JobControl{});
        expectSides(out, saved, PrintedSides(order), c.perSheet);
    }
}

// Through a real CUPS queue: the choices set on the printer as Qt's print
// dialog sets them (the queue's job options, the page order) reach the
// queue's spool as the pages chosen. Needs a queue named in
// RARIRO_TEST_CUPS_QUEUE and its spool folder, kept (PreserveJobFiles), in
// RARIRO_TEST_CUPS_SPOOL; skipped without. With RARIRO_TEST_CUPS_KEEP, each
// job file is copied there.
TEST_F(WindowTest, ACupsQueueGetsThePagesChosen) {
    const char* queue = std::getenv("RARIRO_TEST_CUPS_QUEUE");
    const char* spool = std::getenv("RARIRO_TEST_CUPS_SPOOL");
    if (!queue || !spool) GTEST_SKIP() << "no CUPS queue named";
    const char* keep = std::getenv("RARIRO_TEST_CUPS_KEEP");
    fillSixPages(*ui);
    savePath = dir + "/saved.pdf";
    saveCurrent(*ui);
    waitForSheetWork(*ui);
    const testsupport::PdfPages saved = testsupport::ReadPdfWordsFromFile(savePath);
    const int pages = static_cast<int>(saved.pages.size());
    // The job files of the spool, oldest first (d00001-001 …).
    auto jobFiles = [spool] {
        return QDir(QString::fromUtf8(spool)).entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name);
    };
    for (const PageChoiceCase& c : kPageChoiceCases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QString::fromUtf8(queue));
        ASSERT_EQ(ChoosePrintRoute(printer), PrintRoute::SpoolPdf);
        // As the dialog leaves them.
        QStringList options;
        if (!c.list.empty()) options << QStringLiteral("page-ranges") << QString::fromStdString(c.list);
        if (c.set != PageChoices::Set::All)
            options << QStringLiteral("page-set") << (c.set == PageChoices::Set::Odd ? "odd" : "even");
        if (c.perSheet > 1) options << QStringLiteral("number-up") << QString::number(c.perSheet);
        printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), options);
        printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        PrintOrder order = orderFor(ui->previewPanel->sheet(), pages, PageChoiceCase{c.name, "", {}, false, 1});
        order.choices = ReadPageChoices(printer);
        const QStringList before = jobFiles();
        PrintSheet(printer, order, JobControl{});
        QElapsedTimer t;
        t.start();
        while (jobFiles().size() == before.size() && t.elapsed() < 10000) QThread::msleep(50);
        ASSERT_GT(jobFiles().size(), before.size()) << "the queue got no job";
        const QString job = QString::fromUtf8(spool) + QLatin1Char('/') + jobFiles().last();
        if (keep) QFile::copy(job, QString::fromUtf8(keep) + QLatin1Char('/') + QString::fromUtf8(c.name) + ".pdf");
        expectSides(job.toStdString(), saved, PrintedSides(order), c.perSheet);
    }
}

// Printed to a file, only the answer pages of a word sheet, two copies
// collated: the file is the sheet's own vector PDF with those pages twice.
TEST_F(WindowTest, PrintingOnlyTheAnswerPagesToAFileTwice) {
    selectKind(*ui, 2);
    ui->form.g3Text->setPlainText(QStringLiteral("天地 人口 你我 上下"));
    savePath = dir + "/saved.pdf";
    saveCurrent(*ui);
    waitForSheetWork(*ui);
    const testsupport::PdfPages saved = testsupport::ReadPdfWordsFromFile(savePath);
    ASSERT_GE(saved.pages.size(), 2u);
    const QString printed = QString::fromStdString(dir + "/answers.pdf");
    PrintChoice offered;
    prompts().print = [&](QPrinter& printer, PrintChoice& choice) {
        offered = choice;
        choice.answersOnly = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        return true;
    };
    printCurrent(*ui);
    waitForSheetWork(*ui);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_GT(offered.answerPages, 0) << "只打印答案页 is not offered for a word sheet";
    EXPECT_EQ(offered.pages, static_cast<int>(saved.pages.size()));
    const testsupport::PdfPages out = testsupport::ReadPdfWordsFromFile(printed.toStdString());
    ASSERT_EQ(out.pages.size(), static_cast<size_t>(2 * offered.answerPages));
    const size_t firstAnswer = saved.pages.size() - static_cast<size_t>(offered.answerPages);
    for (size_t i = 0; i < out.pages.size(); ++i)
        EXPECT_EQ(out.pageText(i), saved.pageText(firstAnswer + i % static_cast<size_t>(offered.answerPages)));
}

// The faults this guards: 3,000 random bytes in app.dat gave no message and
// stayed (Qt's INI reader takes almost anything), and a file cut short
// silently lost a colour ("strokeColorR=15" of 150 turned gray strokes red).
// Each is reported once and the file rewritten.
TEST_F(WindowTest, DamagedSettingsFilesAreReportedAndRewritten) {
    std::mt19937 draw(33);
    std::string noise(3000, '\0');
    for (char& c : noise) c = static_cast<char>(draw() & 0xff);
    const std::string whole =
        "[General]\nbookBinding=true\ngridColorR=156\ngridColorG=48\ngridColorB=48\n"
        "strokeColorR=150\nstrokeColorG=150\nstrokeColorB=150\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
    };
    const Case cases[] = {
        {"3,000 random bytes", noise, true},
        {"cut inside a value", whole.substr(0, whole.find("strokeColorR=150") + 15), true},
        {"cut after a line", whole.substr(0, whole.find("strokeColorG")), true},
        {"not text", "[General]\nbookBinding=true\n\x01\x02\n", true},
        {"whole", whole, false},
        {"comments and an empty line", "; mine\n\n" + whole, false},
    };
    const QString config = QString::fromStdString(dir + "/config");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    const std::string file = SettingsFilePath();
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(SettingsFileProblem(QString::fromStdString(file)).isEmpty(), !c.damaged)
            << SettingsFileProblem(QString::fromStdString(file)).toStdString();
        InitSettings();
        const QString said = RepairSettings();
        EXPECT_EQ(warnings.size(), c.damaged ? 1u : 0u);
        if (!c.damaged) {
            EXPECT_TRUE(settings.StrokeColor == grayColor);
            continue;
        }
        EXPECT_NE(said.toStdString().find("设置文件无法读取"), std::string::npos) << said.toStdString();
        EXPECT_TRUE(SettingsFileProblem(QString::fromStdString(file)).isEmpty()) << "not rewritten";
        InitSettings();
        EXPECT_TRUE(RepairSettings().isEmpty());
    }
    qunsetenv("XDG_CONFIG_HOME");
}

// ---- Chinese throughout ----

TEST(Translations, QtsOwnDialogsAndButtonsSpeakChinese) {
    ASSERT_TRUE(InstallChineseTranslations(*QCoreApplication::instance()))
        << "qtbase_zh_CN.qm not found (package qttranslations5-l10n)";
    QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"),
                    QMessageBox::Close | QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
    struct Row {
        QMessageBox::StandardButton button;
        const char* want;
    };
    for (const Row& r : {Row{QMessageBox::Close, "关闭"}, Row{QMessageBox::Ok, "确定"}, Row{QMessageBox::Yes, "是"},
                         Row{QMessageBox::No, "否"}})
        EXPECT_EQ(box.button(r.button)->text().remove(QLatin1Char('&')).toStdString().substr(0, strlen(r.want)),
                  r.want);
    // The save dialog's own strings (and its overwrite question) come from
    // the same catalogue.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").toStdString(),
              "%1 already exists.\nDo you want to replace it?");
}

TEST(ChineseDetails, SystemAndWriterReasonsInChinese) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"Cannot write [/media/cd/a.pdf]: Read-only file system", "无法写入 [/media/cd/a.pdf]：文件系统只读"},
        {"Cannot write [/root/a.pdf]: Permission denied", "无法写入 [/root/a.pdf]：没有权限"},
        {"Cannot write [/x/y.pdf]: No space left on device", "无法写入 [/x/y.pdf]：磁盘空间已满"},
        {"Font [kaiti] not supported.", "不支持字体 [kaiti]。"},
        {"The math sheets are not built yet.", "这类字帖（math）尚未内置。"},
        {"something new", "something new"},
    };
    for (const Row& r : rows) EXPECT_EQ(ChineseDetails(r.in).toStdString(), r.out) << r.in;
}

// ---- the save dialog ----

TEST(SuggestedFileName, TitleAndDateWithoutCharactersFileNamesCannotHold) {
    const QDate day(2026, 12, 16);
    struct Row {
        SheetKind kind;
        const char* title;
        const char* want;
    };
    const Row rows[] = {
        {SheetKind::Hanzi, "部编版生字练习", "部编版生字练习-2026-12-16.pdf"},
        {SheetKind::Terms, "一/二:三*?", "一二三-2026-12-16.pdf"},
        {SheetKind::Article, "", "抄写字帖-2026-12-16.pdf"},
        {SheetKind::Math, "  ..隐藏 ", "隐藏-2026-12-16.pdf"},
    };
    for (const Row& r : rows) {
        SheetRequest req;
        req.kind = r.kind;
        req.title = r.title;
        EXPECT_EQ(SuggestedFileName(req, day).toStdString(), r.want) << r.title;
    }
}

TEST_F(WindowTest, SaveDialogOpensInTheLastFolderAcrossRunsWithTheSuggestedName) {
    const QString folder = QString::fromStdString(testsupport::MakeTempDir());
    RememberSaveFolder(folder);
    // A new run reads the state file afresh.
    QSettings reread(QString::fromStdString(dir + "/window.ini"), QSettings::IniFormat);
    EXPECT_EQ(reread.value("saveFolder").toString(), folder);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(folder).absolutePath());
        EXPECT_EQ(d->selectedFiles().value(0), QDir(folder).filePath(QStringLiteral("练习-2026-12-16.pdf")));
        d->reject();
    });
    EXPECT_TRUE(fileSaveAs(QStringLiteral("练习-2026-12-16.pdf")).isEmpty());
    EXPECT_TRUE(seen);
    // A folder that has gone: the Documents folder, else home.
    QDir(folder).removeRecursively();
    EXPECT_NE(LastSaveFolder(), folder);
}

// ---- the mends, one row each ----

// A server that takes the connection and never answers.
class SilentServer {
public:
    SilentServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) held_.push_back(s);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> held_;
};

struct Mend {
    const char* name;
    std::function<void(WindowTest&)> check;
};
void PrintTo(const Mend& m, std::ostream* os) { *os << m.name; }

class MendTest : public WindowTest, public ::testing::WithParamInterface<Mend> {
public:
    // Access for the rows.
    RuredGeneratorUI& window() { return *ui; }
    std::vector<std::string>& seenWarnings() { return warnings; }
    std::vector<std::string>& seenQuestions() { return questions; }
    std::vector<std::string>& seenNotices() { return notices; }
    void setProceed(bool v) { proceed = v; }
    void setSavePath(const std::string& p) { savePath = p; }
    const std::string& folder() const { return dir; }
    std::string statusText() const { return status(); }
};

TEST_P(MendTest, Holds) { GetParam().check(static_cast<WindowTest&>(*this)); }

MendTest& M(WindowTest& t) { return static_cast<MendTest&>(t); }

void writeText(const std::string& path, const std::string& text) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

const Mend kMends[] = {
    {"ListRowAlwaysDecidesTheForm",
     [](WindowTest& t) {
         RuredGeneratorUI& ui = M(t).window();
         ui.kindList->setFocus();
         for (int i = 0; i < 2; ++i) {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QApplication::sendEvent(ui.kindList, &down);
         }
         EXPECT_EQ(ui.kindList->currentRow(), 2);
         EXPECT_EQ(ui.formWidget->currentIndex(), 2);
     }},
    {"UnreadableSettingsFileReportedOnceRewrittenAndTheDialogShowsWhatSheetsUse",
     [](WindowTest& t) {
         const QString config = QString::fromStdString(M(t).folder() + "/config");
         qputenv("XDG_CONFIG_HOME", config.toUtf8());
         const std::string file = SettingsFilePath();
         QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
         writeText(file, "[General]\ngridColorR=zz\ngridColorG=95\ngridColorB=150\nstrokeColorR=234\n");
         InitSettings();
         const QString said = RepairSettings();
         EXPECT_NE(said.toStdString().find("设置文件无法读取"), std::string::npos) << said.toStdString();
         ASSERT_EQ(M(t).seenWarnings().size(), 1u);
         EXPECT_TRUE(settings.GridColor == gridColorBlue) << "sheets would not print the default blue";
         // The dialog shows the colour the sheets use.
         ShowSettings();
         EXPECT_TRUE(currentSettingsDialog()->GcRadioBtnBlue->isChecked());
         currentSettingsDialog()->dialog->close();
         // Rewritten whole: the next start reads it cleanly and says nothing.
         EXPECT_TRUE(SettingsFileProblem(QString::fromStdString(file)).isEmpty());
         InitSettings();
         EXPECT_TRUE(RepairSettings().isEmpty());
         EXPECT_EQ(M(t).seenWarnings().size(), 1u);
         qunsetenv("XDG_CONFIG_HOME");
     }},
    {"OversizedSettingsFileIsRefusedUnreadAndRewritten",
     [](WindowTest& t) {
         const QString config = QString::fromStdString(M(t).folder() + "/config");
         qputenv("XDG_CONFIG_HOME", config.toUtf8());
         const std::string file = SettingsFilePath();
         QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
         // Valid keys, then padding past the limit: a parser that read it would
         // take the red grid.
         writeText(file, "[General]\ngridColorR=255\ngridColorG=0\ngridColorB=0\n" +
                             std::string(kMaxSettingsBytes, ';') + "\n");
         InitSettings();
         EXPECT_NE(settings.GridColor, (RGB{255, 0, 0}));
         const QString said = RepairSettings();
         EXPECT_NE(said.toStdString().find("文件过大"), std::string::npos) << said.toStdString();
         EXPECT_LT(QFileInfo(QString::fromStdString(file)).size(), 1024);
         EXPECT_TRUE(SettingsFileProblem(QString::fromStdString(file)).isEmpty());
         qunsetenv("XDG_CONFIG_HOME");
     }},
    {"MenuUpdateCheckWaitsWithoutFreezingAndCanBeCancelled",
     [](WindowTest& t) {
         SilentServer server;
         SetUpgradeBaseUrlForTesting(server.url(), 60000);
         RuredGeneratorUI& ui = M(t).window();
         CheckUpgrade(ui, false);  // returns at once
         QMessageBox* waiting = nullptr;
         for (auto* b : ui.window->findChildren<QMessageBox*>())
             if (b->isVisible() && b->text().contains(QStringLiteral("正在检查更新"))) waiting = b;
         ASSERT_NE(waiting, nullptr);
         EXPECT_FALSE(waiting->isModal()) << "the window must keep answering";
         EXPECT_NE(QApplication::overrideCursor(), nullptr);
         // The window answers input meanwhile.
         selectKind(ui, 3);
         EXPECT_EQ(ui.formWidget->currentIndex(), 3);
         QAbstractButton* cancel = waiting->buttons().value(0);
         ASSERT_NE(cancel, nullptr);
         EXPECT_EQ(cancel->text().toStdString(), "取消");
         cancel->click();
         EXPECT_EQ(QApplication::overrideCursor(), nullptr);
         for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
         EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a result box came after 取消";
         SetUpgradeBaseUrlForTesting(QUrl(QStringLiteral("http://127.0.0.1:1")), 2000);
     }},
    {"FailureReplacesTheSuccessTextInTheStatusBar",
     [](WindowTest& t) {
         RuredGeneratorUI& ui = M(t).window();
         ui.form.g1Text->setPlainText(QStringLiteral("天"));
         M(t).setSavePath(M(t).folder() + "/ok.pdf");
         saveCurrent(ui);
         waitForSheetWork(ui);
         EXPECT_EQ(M(t).statusText(), "字帖已生成。");
         M(t).setSavePath(M(t).folder() + "/no/such/folder/x.pdf");
         saveCurrent(ui);
         waitForSheetWork(ui);
         EXPECT_EQ(M(t).statusText(), "字帖生成失败。");
     }},
    {"OneWarningBeforeWritingListsWhatIsLeftOutWithContinueAndCancel",
     [](WindowTest& t) {
         RuredGeneratorUI& ui = M(t).window();
         ui.form.g1Title->setText(QString(75, QChar(0x5B57)));  // 75 × 字
         ui.form.g1Text->setPlainText(QStringLiteral("天😀小{xiao9}地"));
         const std::string path = M(t).folder() + "/warned.pdf";
         M(t).setSavePath(path);
         M(t).setProceed(false);
         saveCurrent(ui);
         waitForSheetWork(ui);
         ASSERT_EQ(M(t).seenNotices().size(), 1u);
         const std::string n = M(t).seenNotices()[0];
         EXPECT_TRUE(contains(n, "以下字无法显示：😀")) << n;
         EXPECT_TRUE(contains(n, "小{xiao9}")) << n;
         EXPECT_TRUE(contains(n, "标题超过 28 个字")) << n;
         EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << "取消 still wrote";
         M(t).setProceed(true);
         saveCurrent(ui);
         waitForSheetWork(ui);
         EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << "继续 did not write";
     }},
    {"BlankOnlyTextIsRefusedWithAWarning",
     [](WindowTest& t) {
         RuredGeneratorUI& ui = M(t).window();
         ui.form.g1Text->setPlainText(QStringLiteral("  \n\t "));
         previewCurrent(ui);
         waitForSheetWork(ui);
         EXPECT_TRUE(M(t).seenQuestions().empty());
         ASSERT_EQ(M(t).seenWarnings().size(), 1u);
         EXPECT_TRUE(contains(M(t).seenWarnings()[0], "空白")) << M(t).seenWarnings()[0];
         EXPECT_TRUE(contains(M(t).seenWarnings()[0], "字帖没有生成")) << M(t).seenWarnings()[0];
     }},
    {"VisitWebsiteWithoutABrowserShowsTheAddress",
     [](WindowTest& t) {
         RuredGeneratorUI& ui = M(t).window();
         // The offscreen platform opens no browser.
         bool seen = false;
         QTimer::singleShot(0, [&] {
             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             ASSERT_NE(box, nullptr);
             seen = true;
             EXPECT_EQ(box->informativeText().toStdString(), MakerUrl());
             box->accept();
         });
         visitWebsite(ui);
         EXPECT_TRUE(seen);
     }},
    {"LogGoesToTheUserDataFolderNotTheWorkingFolder",
     [](WindowTest& t) {
         const QString data = QString::fromStdString(M(t).folder() + "/data");
         qputenv("XDG_DATA_HOME", data.toUtf8());
         const QString cwd = QDir::currentPath();
         const QString work = QString::fromStdString(testsupport::MakeTempDir());
         QDir::setCurrent(work);
         const std::string path = DefaultLogPath();
         const bool toFile = InitLogger(path);
         QDir::setCurrent(cwd);
         qunsetenv("XDG_DATA_HOME");
         EXPECT_TRUE(toFile);
         EXPECT_EQ(path.rfind(data.toStdString() + "/", 0), 0u) << path;
         EXPECT_FALSE(QFile::exists(work + QStringLiteral("/vev.log")));
         InitLogger("/nonexistent-dir/vev.log");
     }},
};

INSTANTIATE_TEST_SUITE_P(Mends, MendTest, ::testing::ValuesIn(kMends),
                         [](const ::testing::TestParamInfo<Mend>& info) { return std::string(info.param.name); });

}  // namespace
