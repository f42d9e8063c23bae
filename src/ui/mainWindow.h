// The main window: menu bar, status bar and three columns (the sheet-kind
// list, the framed form stack, the preview panel), and the small dialogs that
// hang off the menu (about box, QR code) plus the save dialog the generation
// controller uses.
#pragma once

#include <QString>

#include <array>
#include <memory>

#include "ui/forms.h"

class QAction;
class QDialog;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QHBoxLayout;
class QListWidget;
class QMainWindow;
class QStackedWidget;

namespace rariro {

// The six sheet kinds in the order of the list, the "字帖生成" menu and the
// form stack (index 0-5).
inline constexpr int sheetKindCount = 6;
extern const std::array<const char*, sheetKindCount> sheetKindNames;

// Pages of the preview panel, in stack order.
enum PreviewPage { previewIdle = 0, previewBusy = 1, previewView = 2 };

// The main window record. One per run in the program; a test may build as
// many as it likes. The record owns the window; every other pointer is owned
// by the window's widget tree and lives as long as the window.
struct RuredGeneratorUI {
    std::unique_ptr<QMainWindow> window;
    QStackedWidget* formWidget = nullptr;     // the six sheet forms, index = sheet kind
    QStackedWidget* previewWidget = nullptr;  // the three pages of PreviewPage
    QListWidget* kindList = nullptr;          // the sheet-kind list (left column)
    QGraphicsView* previewView = nullptr;     // shows the rendered first page
    QGraphicsScene* previewScene = nullptr;   // holds that page's image
    QGraphicsPixmapItem* previewPage = nullptr;  // the page shown, null before the first preview
    FormAll form;                             // the fields of the six forms

    RuredGeneratorUI();
    ~RuredGeneratorUI();
    RuredGeneratorUI(const RuredGeneratorUI&) = delete;
    RuredGeneratorUI& operator=(const RuredGeneratorUI&) = delete;
};

// Builds the whole main window (title from the application's name and
// version, status bar, menu, the three columns) and runs the silent update
// check. The window is not shown. Needs a QApplication.
std::unique_ptr<RuredGeneratorUI> InitUI();

// Adds the two menus "字帖生成" and "帮助" to the window's menu bar.
void drawMenu(RuredGeneratorUI& ui);

// Appends the sheet-kind list (100 px wide, six 35-px rows, the first
// current) to `row`. Only a click on an item switches the form.
void drawLeftWidget(RuredGeneratorUI& ui, QHBoxLayout* row);

// Appends the framed form stack and a 10-px spacing to `row`; fills
// ui.formWidget with the six forms (ui.form holds their fields) and
// connects each form's "预览" and "保存" to its controller operation.
void drawMidleWidget(RuredGeneratorUI& ui, QHBoxLayout* row);

// Appends the preview panel (idle, busy and view pages; idle current) to
// `row`; creates the view at scale 0.4 over a page-sized placeholder.
void drawRightWidget(RuredGeneratorUI& ui, QHBoxLayout* row);

// Makes sheet kind `kind` (0-5) the current list row and the current form,
// as the "字帖生成" menu does. Leaves the preview panel alone.
void selectKind(RuredGeneratorUI& ui, int kind);

// Shows the about box (modal, parent the main window); returns when closed.
void about(RuredGeneratorUI& ui);

// Opens a new modal QR-code dialog without blocking and returns it; it
// deletes itself when closed.
QDialog* showQr();

// Asks for the PDF file to write ("字帖保存为...", suffix "pdf" added to a
// bare name). Returns the chosen path, or an empty string when cancelled.
QString fileSaveAs();

// Asks the maker's server whether a newer version exists and reports the
// answer: a newer version always, "up to date" and failures only when not
// `silent`. The silent check (at start-up) does not wait for the answer;
// the one from the menu does (at most 12 seconds).
void CheckUpgrade(RuredGeneratorUI& ui, bool silent);
// The box for a check's result (-1 no answer, 0 current, 1 newer).
void ShowUpgradeResult(RuredGeneratorUI& ui, int result, bool silent);

}  // namespace rariro
