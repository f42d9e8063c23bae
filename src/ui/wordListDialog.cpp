// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wordListDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/controller.h"

namespace rariro {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string joined(const std::vector<std::string>& syllables) {
    std::string s;
    for (const std::string& x : syllables) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

WordListDialog::WordListDialog(QWidget* parent, std::string path) : QDialog(parent), path_(std::move(path)) {
    setWindowTitle(QStringLiteral("我的词表"));
    auto* column = new QVBoxLayout(this);

    problems_ = new QLabel;
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #b00000"));
    std::string error;
    WordList list = ReadWordListFile(path_, &error);
    words_ = std::move(list.words);
    layout_ = std::move(list.layout);
    QString text;
    if (!error.empty()) text = ChineseDetails(error);
    for (const WordListProblem& p : list.problems) {
        text += QStringLiteral("%1第 %2 行“%3”：%4")
                    .arg(text.isEmpty() ? "" : "\n")
                    .arg(p.line)
                    .arg(qs(p.text).trimmed(), ChineseDetails(p.message));
        badLines_.push_back(p.text);
    }
    if (!list.problems.empty())
        text += QStringLiteral("\n这些行不会用在字帖上，在文件里原样保留，请在文件里改正或删去：\n%1")
                    .arg(QString::fromStdString(path_));
    for (const WordListProblem& p : list.warnings)
        text += QStringLiteral("%1%2 第 %3 行“%4”没有声调，字帖上将按轻声注音。")
                    .arg(text.isEmpty() ? "" : "\n", QString::fromStdString(path_))
                    .arg(p.line)
                    .arg(qs(p.text).trimmed());
    problems_->setText(text);
    problems_->setVisible(!text.isEmpty());
    column->addWidget(problems_);

    auto* hint = new QLabel(QStringLiteral("这里的词语在所有字帖上优先于内置拼音。每个字一个音节，"
                                           "可写声调符号或数字（yín háng 或 yin2 hang2）。"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    table_ = new QTableWidget(0, 2);
    table_->setHorizontalHeaderLabels({QStringLiteral("词语"), QStringLiteral("拼音")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(table_);

    auto* row = new QHBoxLayout;
    word_ = new QLineEdit;
    word_->setPlaceholderText(QStringLiteral("词语，如 银行"));
    pinyin_ = new QLineEdit;
    pinyin_->setPlaceholderText(QStringLiteral("拼音，如 yín háng"));
    auto* add = new QPushButton(QStringLiteral("添加/修改"));
    auto* del = new QPushButton(QStringLiteral("删除"));
    row->addWidget(word_, 1);
    row->addWidget(pinyin_, 2);
    row->addWidget(add);
    row->addWidget(del);
    column->addLayout(row);

    message_ = new QLabel;
    message_->setWordWrap(true);
    column->addWidget(message_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    column->addWidget(buttons);
    // Enter, typed after the pinyin, takes the word in.
    add->setDefault(true);
    del->setAutoDefault(false);

    connect(add, &QPushButton::clicked, this, [this] { addOrChange(word_->text(), pinyin_->text()); });
    connect(del, &QPushButton::clicked, this, [this] {
        const int r = table_->currentRow();
        if (r >= 0 && r < static_cast<int>(words_.size())) remove(qs(words_[static_cast<size_t>(r)].text));
    });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (r < 0 || r >= static_cast<int>(words_.size())) return;
        word_->setText(qs(words_[static_cast<size_t>(r)].text));
        pinyin_->setText(qs(joined(words_[static_cast<size_t>(r)].syllables)));
    });
    refill();
    resize(460, 420);
}

void WordListDialog::refill() {
    table_->setRowCount(static_cast<int>(words_.size()));
    for (size_t i = 0; i < words_.size(); ++i) {
        table_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(qs(words_[i].text)));
        table_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(qs(joined(words_[i].syllables))));
    }
}

WordListNotifier& WordListNotifier::instance() {
    static WordListNotifier notifier;
    return notifier;
}

std::string WordListDialog::save() {
    // The lines that could not be read go back into the file as they were;
    // the list of them stays on show.
    std::string why = WriteWordListFile(path_, words_, badLines_, layout_);
    if (why.empty()) emit WordListNotifier::instance().changed();
    return why;
}

std::string WordListDialog::addOrChange(const QString& word, const QString& syllables) {
    UserWord w;
    std::string why = CheckUserWord(word.trimmed().toStdString(), syllables.toStdString(), &w);
    if (!why.empty()) {
        message_->setText(QStringLiteral("没有保存：%1").arg(ChineseDetails(why)));
        return why;
    }
    bool changed = false;
    for (UserWord& old : words_)
        if (old.text == w.text) {
            old = w;
            changed = true;
        }
    if (!changed) words_.push_back(w);
    refill();
    why = save();
    message_->setText(why.empty() ? QStringLiteral("%1：%2").arg(changed ? "已修改" : "已添加", qs(FormatUserWord(w)))
                                  : ChineseDetails(why));
    return why;
}

bool WordListDialog::remove(const QString& word) {
    const std::string text = word.trimmed().toStdString();
    for (size_t i = 0; i < words_.size(); ++i) {
        if (words_[i].text != text) continue;
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(i));
        refill();
        const std::string why = save();
        message_->setText(why.empty() ? QStringLiteral("已删除：%1").arg(word) : ChineseDetails(why));
        return true;
    }
    message_->setText(QStringLiteral("词表里没有“%1”").arg(word));
    return false;
}

WordListDialog* ShowWordListDialog(QWidget* parent) {
    auto* d = new WordListDialog(parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(true);
    d->show();
    return d;
}

}  // namespace rariro
