#include "ui/prompts.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "ui/mainWindow.h"

namespace rariro {

Prompts& prompts() {
    static Prompts p{ShowWarningBox, ShowQuestionBox, ShowProceedBox, fileSaveAs, ShowPrintDialog};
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
    // Going on by accident costs minutes of work; stopping costs a click.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool ShowProceedBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::NoButton);
    QPushButton* go = box.addButton(QStringLiteral("继续"), QMessageBox::AcceptRole);
    QPushButton* stop = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.setEscapeButton(stop);
    box.exec();
    return box.clickedButton() == go;
}

bool ShowPrintDialog(QPrinter& printer, int pages) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("打印字帖"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (pages > 0) dialog.setMinMax(1, pages);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace rariro
