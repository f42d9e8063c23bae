#include "ui/prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/mainWindow.h"

namespace rariro {

Prompts& prompts() {
    static Prompts p{ShowWarningBox, ShowQuestionBox, fileSaveAs};
    return p;
}

void ShowWarningBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Close);
    box.setDefaultButton(QMessageBox::NoButton);
    box.exec();
}

bool ShowQuestionBox(const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    // Going on by accident costs minutes of a frozen window; stopping costs a click.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace rariro
