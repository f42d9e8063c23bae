// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/elidedLabel.h"

#include <QFontMetrics>

#include <algorithm>
#include <QPainter>
#include <QStyle>

namespace rariro {

namespace {

// Wide enough for "已保…df" to tell what it is.
constexpr int kMinimumCharacters = 6;

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text, const QString& toolTip) {
    setText(text);
    setToolTip(toolTip.isEmpty() ? text : toolTip);
    updateGeometry();
}

QString ElidedLabel::shownText() const {
    const QRect room = contentsRect();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    const int narrow = fontMetrics().averageCharWidth() * kMinimumCharacters;
    return QSize(std::min(whole.width(), narrow + 2 * margin()), whole.height());
}

QSize ElidedLabel::sizeHint() const { return QLabel::sizeHint(); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()), foregroundRole());
}

}  // namespace rariro
