// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every dialog of the program on the screen: one larger than the
// screen's free area (Qt's 打印机属性 is 607 px tall, with its buttons at
// the bottom) is made as small as its layout allows, and moved so that its
// title bar and its buttons are in sight.
#pragma once

#include <QObject>

class QWidget;

namespace rariro {

class DialogScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs one DialogScreenFit on the application.
void KeepDialogsOnScreen();

// Fits `dialog` into the free area of its screen now (frame included).
void FitDialogToScreen(QWidget& dialog);

}  // namespace rariro
