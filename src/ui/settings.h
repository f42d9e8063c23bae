// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog ("字帖设置"): book-binding margin, grid colour and
// stroke colour, stored at once by "确定", dropped by "取消".
#pragma once

#include <QPointer>

class QCheckBox;
class QDialog;
class QPushButton;
class QRadioButton;
class QWidget;

namespace rariro {

// One open settings dialog. The widgets belong to the dialog, which
// deletes itself when closed; `dialog` then reads null.
struct settingsDialog {
    QPointer<QDialog> dialog;
    QCheckBox* BookBinding = nullptr;
    QCheckBox* DuplexBinding = nullptr;  // 双面装订: enabled while BookBinding is checked
    QCheckBox* NameLine = nullptr;       // 姓名栏
    QWidget* GridColorGroup = nullptr;
    QRadioButton* GcRadioBtnBlue = nullptr;
    QRadioButton* GcRadioBtnRed = nullptr;
    QRadioButton* GcRadioBtnBlack = nullptr;
    QWidget* StrokeColorGroup = nullptr;
    QRadioButton* ScRadioBtnRed = nullptr;
    QRadioButton* ScRadioBtnGray = nullptr;
    QWidget* PinyinStyleGroup = nullptr;  // 本音 / 课文
    QRadioButton* PyRadioBtnDictionary = nullptr;
    QRadioButton* PyRadioBtnTextbook = nullptr;
    QPushButton* WordListButton = nullptr;  // opens the teacher's word list
    QCheckBox* UpdateCheck = nullptr;       // 检查更新 at start-up; null in a build without the check
};

// The record of the dialog opened last; null before the first opening.
settingsDialog* currentSettingsDialog();

// Builds a new settings dialog from the current settings (the grid and
// stroke buttons chosen by PreselectedGridColor and PreselectsGrayStroke)
// and shows it, modal, without waiting for it to close. "取消" is the
// default button.
void ShowSettings();

// Stores the open dialog's choices in the settings and the settings file
// (all eleven keys) and closes it. A file that cannot be written is
// reported in a warning box; the new settings then hold for this run.
void submitSettings();

}  // namespace rariro
