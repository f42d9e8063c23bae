// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/prompts.h"

#include <QAbstractPrintDialog>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "ui/mainWindow.h"

namespace rariro {

Prompts& prompts() {
    static Prompts p{ShowWarningBox, ShowQuestionBox, ShowProceedBox, fileSaveAs, ShowPrintDialog, ShowQuitQuestion};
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

bool ShowPrintDialog(QPrinter& printer, PrintChoice& choice) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("打印字帖"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (choice.pages > 0) dialog.setMinMax(1, choice.pages);
    QCheckBox* answersOnly = nullptr;
    if (choice.answerPages > 0) {
        // A tab of the dialog's own options, named for what it holds.
        auto* tab = new QWidget;
        tab->setWindowTitle(QStringLiteral("答案页"));
        auto* column = new QVBoxLayout(tab);
        answersOnly = new QCheckBox(QStringLiteral("只打印答案页"), tab);
        answersOnly->setChecked(choice.answersOnly);
        column->addWidget(answersOnly);
        const int first = choice.pages - choice.answerPages + 1;
        auto* note = new QLabel(first < choice.pages
                                    ? QStringLiteral("答案页是第 %1–%2 页。").arg(first).arg(choice.pages)
                                    : QStringLiteral("答案页是第 %1 页。").arg(first),
                                tab);
        column->addWidget(note);
        column->addStretch(1);
        dialog.setOptionTabs({tab});
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    if (answersOnly) choice.answersOnly = answersOnly->isChecked();
    return true;
}

bool ShowQuitQuestion(const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* keep = box.addButton(QStringLiteral("继续生成"), QMessageBox::RejectRole);
    QPushButton* quit = box.addButton(QStringLiteral("取消并退出"), QMessageBox::DestructiveRole);
    // Enter and Esc keep the work: quitting throws it away.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == quit;
}

}  // namespace rariro
