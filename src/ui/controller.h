// SPDX-License-Identifier: GPL-3.0-or-later
// The generation controller: one form of the window into one sheet, saved
// to a file the user chooses, shown page by page in the preview panel, or
// printed. Everything long runs on worker threads; the window keeps
// answering, shows pages done of all in the status bar and offers 取消.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "helper/jobRunner.h"
#include "helper/sheet.h"
#include "helper/sheetPages.h"
#include "helper/sheetPreview.h"

class QDate;
class QObject;

namespace rariro {

struct RuredGeneratorUI;

// Sheets of more pages than this take long enough (several seconds and
// more) that the user is asked first, with the page count.
inline constexpr int largeSheetPages = 100;

// Each reads its form and, after the questions below, shows the sheet's
// first page in the preview panel; with `save` it then writes that very
// sheet to the path the save dialog gives (cancelled: nothing happens). A
// form unchanged since its preview is saved as previewed (an arithmetic
// sheet with the previewed problems) without asking again. An empty text is refused
// with the warning "请输入要生成字帖的内容。". Before writing, what the
// sheet will leave out or change (see CheckSheet) is shown once with
// 继续 / 取消; a sheet of more than largeSheetPages pages, or one the text
// would leave blank, is written only if the user agrees. The work runs in
// the background: a save shows its progress in the status bar with 取消
// (a cancelled save leaves no file); success shows "字帖已生成。", failure
// "字帖生成失败。" and a warning box with the reason in Chinese.
void genHanzi(RuredGeneratorUI& ui, bool save);
void genArticle(RuredGeneratorUI& ui, bool save);
void genTerms(RuredGeneratorUI& ui, bool save);
void genPhonetic(RuredGeneratorUI& ui, bool save);
void genEnPractice(RuredGeneratorUI& ui, bool save);
// The arithmetic form has no text and so no empty check.
void genMathQuiz(RuredGeneratorUI& ui, bool save);

// The form shown: preview (F5), save (Ctrl+S) and print (Ctrl+P).
void previewCurrent(RuredGeneratorUI& ui);
void saveCurrent(RuredGeneratorUI& ui);
// Prints the shown form's sheet as save writes it (the same checks and
// preview first when the form changed): asks for a printer, page range,
// copies and, where the sheet has answer pages, "只打印答案页" in the
// system print dialog, then prints true to size in the background.
void printCurrent(RuredGeneratorUI& ui);

// Stops the save or print under way (the 取消 of the status bar).
void cancelSheetWork(RuredGeneratorUI& ui);

// Whether a file or printout is being written (what quitting would cancel).
bool sheetWritingBusy(const RuredGeneratorUI& ui);

// Whether a save, print or preview is under way; and waiting for all of
// them to end and their results to be shown (tests and benchmarks; runs
// the event loop).
bool sheetWorkBusy(const RuredGeneratorUI& ui);
void waitForSheetWork(RuredGeneratorUI& ui);

// What writes a sheet; GenerateSheet unless a test replaces it (and puts
// it back). Throws SheetError (or any std::exception) on failure,
// SheetCancelled when stopped.
using SheetWriter =
    std::function<void(const SheetRequest& req, const std::string& path, const SheetProgress& progress)>;
SheetWriter& sheetWriter();


// The reason of a failure in Chinese: known messages of the sheet writer
// and of the system (a read-only file system, no permission ...) are put
// in Chinese; anything else is kept as it is.
QString ChineseDetails(const std::string& message);

// "<title>-YYYY-MM-DD.pdf" for the save dialog, the title without the
// characters file names cannot hold and cut to suggestedTitleMax
// characters; the kind's name when there is no title.
inline constexpr int suggestedTitleMax = 28;
QString SuggestedFileName(const SheetRequest& req, const QDate& date);

// The controller's background work, one set per window; the callbacks run
// on `context`'s thread (the window's).
struct SheetWork {
    explicit SheetWork(QObject* context)
        : checkPreview(context), checkWrite(context), save(context), print(context) {}
    JobRunner checkPreview;  // the checks before a preview
    JobRunner checkWrite;    // the checks before a save or print (and their preview)
    JobRunner save;          // writing the file
    JobRunner print;         // printing
    SheetSize previewSize;      // what the checks found for the previewed sheet
    bool previewSpeaks = true;  // the preview's pages say "字帖已生成。" (not while saving or printing it)
    // The sheet each kind showed last (its seed included) and its size,
    // until that kind's own form changes: saving or printing the kind
    // writes that very sheet, even after other kinds were previewed.
    struct Kept {
        bool held = false;
        SheetRequest req;
        SheetSize size;
    };
    std::array<Kept, 6> kept;
    bool choosingKind = false;  // the controller switches the form to the sheet it shows
};

// The sheet kind `kind` showed last while its form is unchanged (see
// SheetWork::kept); null when there is none.
const SheetRequest* KeptSheet(const RuredGeneratorUI& ui, int kind);
// Shows it in the preview panel again (without "字帖已生成。"); false when
// there is none.
bool ShowKeptSheet(RuredGeneratorUI& ui, int kind);
// Forgets it: that kind's form changed.
void ForgetKeptSheet(RuredGeneratorUI& ui, int kind);

}  // namespace rariro
