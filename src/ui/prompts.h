// SPDX-License-Identifier: GPL-3.0-or-later
// The modal boxes the window asks and warns with. Each goes through a
// replaceable function, so that tests can answer them without a modal loop.
#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace rariro {

// What the print dialog is told about the sheet, and the one choice of ours
// it adds to the printer's own.
struct PrintChoice {
    int pages = 0;             // the sheet's pages (0: not known)
    int answerPages = 0;       // of those, the answer pages at the end; 0: no "只打印答案页"
    bool answersOnly = false;  // the user's choice
};

struct Prompts {
    // A warning: no parent, titled with the application name, one Close
    // button and no default button. Returns when closed.
    std::function<void(const QString& text)> warn;
    // A question with "是"/"否" buttons ("否" the default); true for "是".
    std::function<bool(const QString& text)> confirm;
    // What the sheet will leave out or change, with "继续"/"取消" ("取消"
    // the default); true for "继续".
    std::function<bool(const QString& text)> proceed;
    // The save dialog, offering `suggestedName` in the last folder used:
    // the chosen path, or an empty string when cancelled.
    std::function<QString(const QString& suggestedName)> saveAs;
    // The system print dialog for the sheet `choice` describes; true when
    // the user chose to print (the printer and `choice` hold the choices).
    std::function<bool(QPrinter& printer, PrintChoice& choice)> print;
    // Quitting while a sheet is written: "继续生成" (the default) or
    // "取消并退出"; true for the latter.
    std::function<bool(const QString& text)> quitWhileBusy;
};

// The prompts in use; by default the real boxes and dialogs. A test may
// replace any member and should put the old value back.
Prompts& prompts();

// The real boxes behind Prompts::warn, confirm and proceed.
void ShowWarningBox(const QString& text);
bool ShowQuestionBox(const QString& text);
bool ShowProceedBox(const QString& text);
bool ShowPrintDialog(QPrinter& printer, PrintChoice& choice);
bool ShowQuitQuestion(const QString& text);

}  // namespace rariro
