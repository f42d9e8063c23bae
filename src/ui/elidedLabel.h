// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line label that never widens its window: a text longer than the
// room it gets is shortened in the middle ("已保存到 ~/学校/…/字帖.pdf"),
// so that the start and the file name stay readable, and the whole text is
// its tooltip.
#pragma once

#include <QLabel>

namespace rariro {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text (kept whole in text()) and, unless `toolTip` is given, the
    // same as the tooltip.
    void setFullText(const QString& text, const QString& toolTip = QString());

    // What shows for the width the label has now.
    QString shownText() const;

    // A few characters wide at least; the whole text when there is room.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace rariro
