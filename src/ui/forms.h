// SPDX-License-Identifier: GPL-3.0-or-later
// The six sheet forms of the middle column: their fields, labels, initial
// contents and the "预览"/"保存" buttons, and reading a form into a sheet
// request.
#pragma once

#include <functional>

#include <QVariantMap>

#include "helper/settings.h"
#include "helper/sheet.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QObject;
class QSettings;
class QTextEdit;

namespace rariro {

// The input fields of all six forms, numbered by form (g1 = characters …
// g6 = arithmetic). The widgets belong to the window's widget tree.
struct FormAll {
    QLineEdit* g1Title = nullptr;
    QTextEdit* g1Text = nullptr;
    QComboBox* g1Temp = nullptr;

    QTextEdit* g2Text = nullptr;
    QComboBox* g2Font = nullptr;
    QComboBox* g2BlankLine = nullptr;
    QComboBox* g2Temp = nullptr;

    QLineEdit* g3Title = nullptr;
    QLineEdit* g3SubTitle = nullptr;
    QTextEdit* g3Text = nullptr;
    QComboBox* g3Temp = nullptr;

    QLineEdit* g4Title = nullptr;
    QLineEdit* g4SubTitle = nullptr;
    QTextEdit* g4Text = nullptr;
    QComboBox* g4Temp = nullptr;

    QLineEdit* g5Title = nullptr;
    QTextEdit* g5Text = nullptr;
    QComboBox* g5BlankLine = nullptr;
    QComboBox* g5Temp = nullptr;

    QLineEdit* g6Title = nullptr;
    QComboBox* g6Lv = nullptr;
    QComboBox* g6Pages = nullptr;
    QCheckBox* g6Answers = nullptr;  // answer pages after the problems
};

// The most characters the pinyin form's title takes.
inline constexpr int phoneticTitleMax = 28;

// Builds the form of sheet kind `kind` (0-5): a group box titled with the
// kind's name and a full-width colon, 260 px wide, holding the labelled
// fields with their initial contents, a blank row and the "预览"/"保存"
// buttons, which call `preview` and `save`. Stores the fields in `form`.
// Needs a QApplication.
QGroupBox* drawForm(int kind, FormAll& form, const std::function<void()>& preview,
                    const std::function<void()>& save);

// The values of form `kind` as a sheet request, with copies of the
// settings' book-binding flag and colours. Reads only the fields that kind
// has; the form of `kind` must have been built.
SheetRequest ReadForm(const FormAll& form, SheetKind kind, const Settings& current);

// Every field's content (texts, titles, the chosen items) into `state`
// under the field's name ("g2Text" ...), and back. Restoring leaves a field
// alone when `state` has nothing for it, a value of the wrong type, or an
// item index its list does not have.
void StoreForms(const FormAll& form, QVariantMap& state);
void RestoreForms(FormAll& form, const QVariantMap& state);

// The fields as earlier versions kept them in the window's INI state file
// (the keys of StoreForms, read from the current group of `state`).
QVariantMap FormsFromSettings(const QSettings& state);

// Calls `changed` with the sheet kind (0-5) whenever one of that form's
// fields changes, by the user or by code.
void ConnectFormChanges(const FormAll& form, QObject* context, const std::function<void(int kind)>& changed);

}  // namespace rariro
