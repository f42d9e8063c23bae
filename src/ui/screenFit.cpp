// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace rariro {

namespace {

// A title bar's height before the window manager has framed the window.
constexpr int kTitleAllowance = 32;

}  // namespace

void FitDialogToScreen(QWidget& dialog) {
    QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect inner = dialog.geometry(), outer = dialog.frameGeometry();
    int top = inner.top() - outer.top(), sides = outer.width() - inner.width();
    int bottom = outer.bottom() - inner.bottom();
    if (top <= 0) top = kTitleAllowance;
    const QSize room(area.width() - sides, area.height() - top - std::max(0, bottom));
    if (dialog.width() <= room.width() && dialog.height() <= room.height() && area.contains(outer)) return;
    // No smaller than the layout allows.
    QSize least = dialog.minimumSizeHint().expandedTo(dialog.minimumSize());
    if (dialog.layout()) least = least.expandedTo(dialog.layout()->totalMinimumSize());
    const QSize size(std::max(least.width(), std::min(dialog.width(), room.width())),
                     std::max(least.height(), std::min(dialog.height(), room.height())));
    dialog.resize(size);
    const int x = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - size.width() - sides));
    const int y = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height() - top));
    dialog.move(x, y);
}

bool DialogScreenFit::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->isVisible()) return false;
    if (type == QEvent::Show) FitDialogToScreen(*dialog);
    // Once the window manager has framed it its real frame counts; a dialog
    // that grows (the print dialog's 选项 >>) is fitted again.
    QPointer<QDialog> d(dialog);
    QTimer::singleShot(type == QEvent::Show ? 200 : 0, dialog, [d] {
        if (d && d->isVisible()) FitDialogToScreen(*d);
    });
    return false;
}

void KeepDialogsOnScreen() {
    static DialogScreenFit* filter = nullptr;
    if (filter || !qApp) return;
    filter = new DialogScreenFit(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace rariro
