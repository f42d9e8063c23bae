// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu bar, status bar and three columns (the sheet-kind
// list, the framed form stack, the preview panel), and the small dialogs that
// hang off the menu (about box, QR code) plus the save dialog the generation
// controller uses.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "ui/controller.h"
#include "ui/elidedLabel.h"
#include "ui/forms.h"

class QAction;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QHBoxLayout;
class QListWidget;
class QMainWindow;
class QMenu;
class QStackedWidget;

namespace rariro {

class FormsKeeper;
class PreviewPanel;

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
    PreviewPanel* previewPanel = nullptr;     // page navigation and zoom around the view
    QGraphicsView* previewView = nullptr;     // shows the page of the sheet
    QGraphicsScene* previewScene = nullptr;   // holds that page's image
    FormAll form;                             // the fields of the six forms
    // The status bar's progress row of a save or print: label, bar, 取消.
    QWidget* workBox = nullptr;
    ElidedLabel* workLabel = nullptr;
    QProgressBar* workBar = nullptr;
    QPushButton* workCancel = nullptr;
    // The status bar's row after a save: where the file went, and a button
    // that opens its folder.
    QWidget* savedBox = nullptr;
    ElidedLabel* savedLabel = nullptr;
    QPushButton* openFolder = nullptr;
    QString savedFile;
    QMenu* recentMenu = nullptr;  // "最近使用" in "字帖生成"
    // Menu entries with their shortcuts (also in the menus).
    QAction* previewAction = nullptr;  // F5
    QAction* saveAction = nullptr;     // Ctrl+S
    QAction* printAction = nullptr;    // Ctrl+P
    QAction* settingsAction = nullptr; // Ctrl+,
    QAction* quitAction = nullptr;     // Ctrl+Q
    FormsKeeper* formsKeeper = nullptr;  // writes the forms to their file
    // Background work; declared after the window, so it goes first.
    std::unique_ptr<SheetWork> work;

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
// bare name), opening in the folder of the last save (else the user's
// Documents folder) with `suggestedName` filled in. Returns the chosen
// path, or an empty string when cancelled.
QString fileSaveAs(const QString& suggestedName = QString());

// The folder the save dialog opens in, kept between runs in the window's
// own state file (not the sheet settings); the Documents folder (else the
// home folder) before the first save.
QString LastSaveFolder();
void RememberSaveFolder(const QString& folder);
// Tests keep the window state in a file of their own (and the forms
// beside it).
void SetWindowStateFileForTesting(const QString& path);
// The window's state file in use (forms an earlier version kept there are
// moved to the forms file the first time it is asked for).
QString WindowStateFilePath();

// Shows in the status bar where `path` was written, with "打开文件夹".
void showSavedFile(RuredGeneratorUI& ui, const QString& path);

// The files saved last, newest first (at most recentFileLimit), kept in the
// window's state file; AddRecentFile puts one in front.
inline constexpr int recentFileLimit = 8;
QStringList RecentFiles();
void AddRecentFile(const QString& path);

// The form contents and the form shown, as the user left them: stored in
// the forms file (see FormsKeeper) a moment after each change, when the
// window closes and when the session ends; put back at the next start.
// StoreSession returns an empty string or why the file could not be
// written; RestoreSession returns what the user must be told about a forms
// file that could not be read, else an empty string.
std::string StoreSession(RuredGeneratorUI& ui);
QString RestoreSession(RuredGeneratorUI& ui);

// The preview's zoom (适合宽度, 适合页面 or a percentage), kept in the
// window's state file at close; put back once the window is shown (a view
// not yet laid out would take a wrong size from it).
void StoreViewState(const RuredGeneratorUI& ui);
void RestoreViewState(RuredGeneratorUI& ui);

// What SIGTERM and SIGHUP do: the forms are stored, a save or print under
// way is stopped (leaving no half-written file), and the event loop ends.
void EndOnSignal(RuredGeneratorUI& ui);

// Opens the maker's web address in the browser; without a browser, shows
// the address in a box to copy.
void visitWebsite(RuredGeneratorUI& ui);

// Asks the maker's server whether a newer version exists and reports the
// answer: a newer version always, "up to date" and failures only when not
// `silent`. Neither blocks the window: the one from the menu shows a busy
// cursor and a box with 取消 while it waits (at most 12 seconds).
void CheckUpgrade(RuredGeneratorUI& ui, bool silent);

// What the 关于 box says about the update check: what it sends where and
// how to turn it off, or that this build or the environment turned it off.
QString UpdateCheckNote();
// The box for a check's result (-1 no answer, 0 current, 1 newer).
void ShowUpgradeResult(RuredGeneratorUI& ui, int result, bool silent);

}  // namespace rariro
