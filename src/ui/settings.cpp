// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "helper/settings.h"
#include "helper/upgrade.h"
#include "ui/controller.h"
#include "ui/prompts.h"
#include "ui/wordListDialog.h"

namespace rariro {

namespace {

std::unique_ptr<settingsDialog> g_current;

// A row of exclusive radio buttons: they share `group` as their parent.
QWidget* buttonGroup(std::initializer_list<QRadioButton**> buttons, std::initializer_list<const char*> texts) {
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 8, 0);
    auto text = texts.begin();
    for (QRadioButton** b : buttons) {
        *b = new QRadioButton(QString::fromUtf8(*text++), group);
        row->addWidget(*b);
    }
    return group;
}

}  // namespace

settingsDialog* currentSettingsDialog() { return g_current.get(); }

void ShowSettings() {
    g_current = std::make_unique<settingsDialog>();
    settingsDialog& d = *g_current;
    auto* dialog = new QDialog(nullptr, Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(QStringLiteral("字帖设置"));
    d.dialog = dialog;

    auto* column = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;

    d.BookBinding = new QCheckBox;
    d.BookBinding->setChecked(settings.BookBinding);
    d.DuplexBinding = new QCheckBox(QStringLiteral("双面装订"));
    d.DuplexBinding->setToolTip(QStringLiteral("双面打印：单数页留白在左，双数页留白在右"));
    d.DuplexBinding->setChecked(settings.DuplexBinding);
    d.DuplexBinding->setEnabled(settings.BookBinding);
    QObject::connect(d.BookBinding, &QCheckBox::toggled, d.DuplexBinding, &QWidget::setEnabled);
    auto* binding = new QWidget;
    auto* bindingRow = new QHBoxLayout(binding);
    bindingRow->setContentsMargins(0, 0, 0, 0);
    bindingRow->addWidget(d.BookBinding);
    bindingRow->addWidget(d.DuplexBinding);
    bindingRow->addStretch(1);
    d.NameLine = new QCheckBox(QStringLiteral("姓名 班级 日期"));
    d.NameLine->setChecked(settings.NameLine);

    d.GridColorGroup = buttonGroup({&d.GcRadioBtnBlue, &d.GcRadioBtnRed, &d.GcRadioBtnBlack}, {"蓝色", "红色", "黑色"});
    QRadioButton* gridByIndex[] = {d.GcRadioBtnBlack, d.GcRadioBtnBlue, d.GcRadioBtnRed};  // gridColorTable order
    gridByIndex[PreselectedGridColor(settings.GridColor)]->setChecked(true);

    d.StrokeColorGroup = buttonGroup({&d.ScRadioBtnRed, &d.ScRadioBtnGray}, {"红色", "灰色"});
    (PreselectsGrayStroke(settings.StrokeColor) ? d.ScRadioBtnGray : d.ScRadioBtnRed)->setChecked(true);

    form->addRow(QStringLiteral("装订线留白:"), binding);
    // Ideographic spaces make the label as wide as the others.
    form->addRow(QStringLiteral("\u3000\u3000姓名栏:"), d.NameLine);
    form->addRow(QStringLiteral("田字格颜色:"), d.GridColorGroup);
    // The ideographic space makes the label as wide as the other two.
    form->addRow(QStringLiteral("\u3000描红颜色:"), d.StrokeColorGroup);

    d.PinyinStyleGroup = buttonGroup({&d.PyRadioBtnDictionary, &d.PyRadioBtnTextbook}, {"本音", "课文"});
    d.PyRadioBtnDictionary->setToolTip(QStringLiteral("一、不标本调，轻声按词典（一会儿 yī huìr）"));
    d.PyRadioBtnTextbook->setToolTip(QStringLiteral("一、不按课文标变调（一个 yí gè，一起 yì qǐ）"));
    (settings.PinyinConvention == PinyinStyle::Textbook ? d.PyRadioBtnTextbook : d.PyRadioBtnDictionary)
        ->setChecked(true);
    d.WordListButton = new QPushButton(QStringLiteral("我的词表…"));
    QObject::connect(d.WordListButton, &QPushButton::clicked, dialog, [dialog] { ShowWordListDialog(dialog); });
    d.PinyinStyleGroup->layout()->addWidget(d.WordListButton);
    form->addRow(QStringLiteral("拼音标注:"), d.PinyinStyleGroup);

    // Only a build that holds the update check offers to turn it off.
    if (UpdateCheckBuiltIn()) {
        d.UpdateCheck = new QCheckBox(QStringLiteral("启动时检查新版本"));
        d.UpdateCheck->setChecked(settings.UpdateCheck);
        d.UpdateCheck->setToolTip(QStringLiteral("只发送版本号；不检查时程序不连接网络"));
        if (UpdateCheckOffByEnvironment()) {
            d.UpdateCheck->setEnabled(false);
            d.UpdateCheck->setToolTip(QStringLiteral("环境变量 RARIRO_NO_UPDATE_CHECK 已关闭检查更新"));
        }
        form->addRow(QStringLiteral("检查更新:"), d.UpdateCheck);
    }

    // The platform's own order and keys: Enter is "确定", Esc "取消".
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("确定"));
    cancel->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, [] { submitSettings(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);

    column->addLayout(form);
    column->addWidget(buttons, 0);
    ok->setDefault(true);
    dialog->show();
}

void submitSettings() {
    if (!g_current || !g_current->dialog) return;
    const settingsDialog& d = *g_current;
    Settings s;
    s.BookBinding = d.BookBinding->isChecked();
    s.DuplexBinding = d.DuplexBinding->isChecked();
    s.NameLine = d.NameLine->isChecked();
    s.GridColor = d.GcRadioBtnBlue->isChecked() ? gridColorTable[1]
                  : d.GcRadioBtnRed->isChecked() ? gridColorTable[2]
                                                 : gridColorTable[0];
    s.StrokeColor = d.ScRadioBtnRed->isChecked() ? defaultStrokeColor : grayColor;
    s.PinyinConvention = d.PyRadioBtnTextbook->isChecked() ? PinyinStyle::Textbook : PinyinStyle::Dictionary;
    s.UpdateCheck = d.UpdateCheck ? d.UpdateCheck->isChecked() : settings.UpdateCheck;
    const std::string error = SaveSettings(s);
    d.dialog->close();
    if (!error.empty())
        prompts().warn(QStringLiteral("设置没能存进文件，只在这次运行中有效：\n%1").arg(ChineseDetails(error)));
}

}  // namespace rariro
