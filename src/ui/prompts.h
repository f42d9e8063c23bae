// The modal boxes the window asks and warns with. Each goes through a
// replaceable function, so that tests can answer them without a modal loop.
#pragma once

#include <QString>

#include <functional>

namespace rariro {

struct Prompts {
    // A warning: no parent, titled with the application name, one Close
    // button and no default button. Returns when closed.
    std::function<void(const QString& text)> warn;
    // A question with "是"/"否" buttons ("否" the default); true for "是".
    std::function<bool(const QString& text)> confirm;
    // The save dialog: the chosen path, or an empty string when cancelled.
    std::function<QString()> saveAs;
};

// The prompts in use; by default the real boxes and fileSaveAs. A test may
// replace any member and should put the old value back.
Prompts& prompts();

// The real boxes behind Prompts::warn and Prompts::confirm.
void ShowWarningBox(const QString& text);
bool ShowQuestionBox(const QString& text);

}  // namespace rariro
