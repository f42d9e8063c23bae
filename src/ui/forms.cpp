// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/forms.h"

#include "helper/pinyin/wordList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTextEdit>

#include <utility>
#include <vector>

#include "ui/mainWindow.h"

namespace rariro {

namespace {

constexpr int formWidth = 260;

const char* const evaluationLine = "评价: ☆☆☆>|";

// A form under construction: fields are made without parent and go into
// the form layout as labelled rows, in the order they are added.
class FormBuilder {
public:
    explicit FormBuilder(int kind)
        : box_(new QGroupBox(QString::fromUtf8(sheetKindNames[kind]) + QStringLiteral("："))),
          layout_(new QFormLayout(box_)) {
        box_->setFixedWidth(formWidth);
    }

    QLineEdit* line(const char* label, const char* initial) {
        auto* edit = new QLineEdit(QString::fromUtf8(initial));
        layout_->addRow(QString::fromUtf8(label), edit);
        return edit;
    }

    QTextEdit* text(const char* label, const QString& toolTip) {
        auto* edit = new QTextEdit;
        // Tab moves on to the next field, as in every other form; no sheet
        // takes a tab character.
        edit->setTabChangesFocus(true);
        // Pasted text comes in plain: the sheet reads plain text anyway.
        edit->setAcceptRichText(false);
        if (!toolTip.isEmpty()) edit->setToolTip(toolTip);
        layout_->addRow(QString::fromUtf8(label), edit);
        return edit;
    }

    QCheckBox* check(const char* label, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        layout_->addRow(QString::fromUtf8(label), box);
        return box;
    }

    QComboBox* combo(const char* label, std::initializer_list<const char*> items) {
        return combo(label, std::vector<std::string>(items.begin(), items.end()));
    }

    QComboBox* combo(const char* label, const std::vector<std::string>& items) {
        auto* box = new QComboBox;
        for (const std::string& item : items) box->addItem(QString::fromStdString(item));
        layout_->addRow(QString::fromUtf8(label), box);
        return box;
    }

    // The blank line and the two buttons, right-aligned together.
    QGroupBox* finish(const std::function<void()>& preview, const std::function<void()>& save) {
        auto* previewButton = new QPushButton(QStringLiteral("预览"), box_);
        auto* saveButton = new QPushButton(QStringLiteral("保存"), box_);
        QObject::connect(previewButton, &QPushButton::clicked, [preview] { preview(); });
        QObject::connect(saveButton, &QPushButton::clicked, [save] { save(); });
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(previewButton, 0, Qt::AlignRight);
        buttons->addWidget(saveButton, 0, Qt::AlignRight);
        layout_->addRow(new QLabel(QStringLiteral(" ")));
        layout_->addRow(buttons);
        return box_;
    }

private:
    QGroupBox* box_;
    QFormLayout* layout_;
};

QString lines(const char* first, const char* second) {
    return QString::fromUtf8(first) + QLatin1Char('\n') + QString::fromUtf8(second);
}

std::string plain(const QTextEdit* edit) { return edit->toPlainText().toStdString(); }

// The fields by the key they are stored under.
struct Fields {
    std::vector<std::pair<const char*, QLineEdit*>> lines;
    std::vector<std::pair<const char*, QTextEdit*>> texts;
    std::vector<std::pair<const char*, QComboBox*>> combos;
    std::vector<std::pair<const char*, QCheckBox*>> checks;
};

Fields fieldsOf(const FormAll& f) {
    return Fields{
        {{"g1Title", f.g1Title}, {"g3Title", f.g3Title}, {"g3SubTitle", f.g3SubTitle}, {"g4Title", f.g4Title},
         {"g4SubTitle", f.g4SubTitle}, {"g5Title", f.g5Title}, {"g6Title", f.g6Title}},
        {{"g1Text", f.g1Text}, {"g2Text", f.g2Text}, {"g3Text", f.g3Text}, {"g4Text", f.g4Text}, {"g5Text", f.g5Text}},
        {{"g1Temp", f.g1Temp}, {"g2Font", f.g2Font}, {"g2BlankLine", f.g2BlankLine}, {"g2Temp", f.g2Temp},
         {"g3Temp", f.g3Temp}, {"g4Temp", f.g4Temp}, {"g5BlankLine", f.g5BlankLine}, {"g5Temp", f.g5Temp},
         {"g6Lv", f.g6Lv}, {"g6Pages", f.g6Pages}},
        {{"g6Answers", f.g6Answers}},
    };
}
std::string plain(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

QGroupBox* drawForm(int kind, FormAll& f, const std::function<void()>& preview, const std::function<void()>& save) {
    FormBuilder b(kind);
    switch (static_cast<SheetKind>(kind)) {
        case SheetKind::Hanzi:
            f.g1Title = b.line("字帖标题:", "部编版生字练习");
            f.g1Text = b.text("汉字内容:", QStringLiteral("支持自定义拼音；例：两哪{na4}宽；"));
            f.g1Temp = b.combo("字帖模板:", TemplateLabels(SheetKind::Hanzi));
            break;
        case SheetKind::Article:
            f.g2Text = b.text("汉字内容:", QString());
            f.g2Font = b.combo("字帖字体:", {"楷体", "宋体", "黑体", "手书体"});
            f.g2BlankLine = b.combo("抄写空行:", {"不空行", "空1行", "空2行"});
            f.g2Temp = b.combo("字帖模板:", TemplateLabels(SheetKind::Article));
            break;
        case SheetKind::Terms:
            f.g3Title = b.line("字帖标题:", "词语默写练习");
            f.g3SubTitle = b.line("副标题:", evaluationLine);
            f.g3Text = b.text("汉字词语:", lines("支持自定义拼音；例：扎{za1}辫子；", "支持生字预写；例：扎{za1}辫+{bian4}子。"));
            f.g3Temp = b.combo("字帖模板:", TemplateLabels(SheetKind::Terms));
            break;
        case SheetKind::Phonetic:
            f.g4Title = b.line("字帖标题:", "拼音注音练习");
            f.g4Title->setMaxLength(phoneticTitleMax);
            f.g4SubTitle = b.line("副标题:", evaluationLine);
            f.g4Text = b.text("汉字词语:", lines("支持自定义拼音；例：扎{za1}辫子；", "支持拼音预写；例：扎{za1}辫+{bian4}子。"));
            f.g4Temp = b.combo("字帖模板:", TemplateLabels(SheetKind::Phonetic));
            break;
        case SheetKind::English:
            f.g5Title = b.line("字帖标题:", "Words and sentences");
            f.g5Text = b.text("英文词句:", QStringLiteral("回车键换行。"));
            f.g5BlankLine = b.combo("抄写空行:", {"不空行", "空1行", "空2行"});
            f.g5Temp = b.combo("字帖模板:", TemplateLabels(SheetKind::English));
            break;
        case SheetKind::Math:
            f.g6Title = b.line("打印标题:", "数学综合练习");
            f.g6Lv = b.combo("练习难度:", TemplateLabels(SheetKind::Math));
            f.g6Pages = b.combo("打印页数:", {"1页", "3页", "10页"});
            f.g6Answers = b.check("参考答案:", "附答案");
            break;
    }
    return b.finish(preview, save);
}

void StoreForms(const FormAll& form, QVariantMap& state) {
    const Fields f = fieldsOf(form);
    for (const auto& [key, edit] : f.lines)
        if (edit) state.insert(QLatin1String(key), edit->text());
    for (const auto& [key, edit] : f.texts)
        if (edit) state.insert(QLatin1String(key), edit->toPlainText());
    for (const auto& [key, box] : f.combos)
        if (box) state.insert(QLatin1String(key), box->currentIndex());
    for (const auto& [key, box] : f.checks)
        if (box) state.insert(QLatin1String(key), box->isChecked());
}

void RestoreForms(FormAll& form, const QVariantMap& state) {
    const Fields f = fieldsOf(form);
    // A value of the wrong type (a hand-edited file) leaves its field alone.
    auto text = [&state](const char* key, QString& out) {
        const QVariant v = state.value(QLatin1String(key));
        if (!v.isValid() || !v.canConvert<QString>() || v.type() == QVariant::List || v.type() == QVariant::Map)
            return false;
        out = v.toString();
        return true;
    };
    QString value;
    for (const auto& [key, edit] : f.lines)
        if (edit && text(key, value)) edit->setText(value);
    for (const auto& [key, edit] : f.texts)
        if (edit && text(key, value)) edit->setPlainText(value);
    for (const auto& [key, box] : f.combos) {
        if (!box || !state.contains(QLatin1String(key))) continue;
        bool ok = false;
        const int i = state.value(QLatin1String(key)).toInt(&ok);
        if (ok && i >= 0 && i < box->count()) box->setCurrentIndex(i);
    }
    for (const auto& [key, box] : f.checks)
        if (box && state.contains(QLatin1String(key))) box->setChecked(state.value(QLatin1String(key)).toBool());
}

QVariantMap FormsFromSettings(const QSettings& state) {
    QVariantMap out;
    FormAll none;
    const Fields f = fieldsOf(none);
    auto take = [&](const char* key, auto convert) {
        if (state.contains(QLatin1String(key))) out.insert(QLatin1String(key), convert(state.value(QLatin1String(key))));
    };
    for (const auto& field : f.lines) take(field.first, [](const QVariant& v) { return v.toString(); });
    for (const auto& field : f.texts) take(field.first, [](const QVariant& v) { return v.toString(); });
    for (const auto& field : f.combos) take(field.first, [](const QVariant& v) { return v.toInt(); });
    for (const auto& field : f.checks) take(field.first, [](const QVariant& v) { return v.toBool(); });
    return out;
}

void ConnectFormChanges(const FormAll& form, QObject* context, const std::function<void(int kind)>& changed) {
    const Fields f = fieldsOf(form);
    // Every key starts with "g<kind + 1>".
    auto kindOf = [](const char* key) { return key[1] - '1'; };
    for (const auto& [key, edit] : f.lines)
        if (edit) QObject::connect(edit, &QLineEdit::textChanged, context, [changed, k = kindOf(key)] { changed(k); });
    for (const auto& [key, edit] : f.texts)
        if (edit) QObject::connect(edit, &QTextEdit::textChanged, context, [changed, k = kindOf(key)] { changed(k); });
    for (const auto& [key, box] : f.combos)
        if (box)
            QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), context,
                             [changed, k = kindOf(key)] { changed(k); });
    for (const auto& [key, box] : f.checks)
        if (box) QObject::connect(box, &QCheckBox::toggled, context, [changed, k = kindOf(key)] { changed(k); });
}

SheetRequest ReadForm(const FormAll& f, SheetKind kind, const Settings& current) {
    SheetRequest r;
    r.kind = kind;
    // Copies: nothing done to the request reaches the settings.
    r.bookBinding = current.BookBinding;
    r.duplexBinding = current.BookBinding && current.DuplexBinding;
    r.nameLine = current.NameLine;
    r.gridColor = current.GridColor;
    r.strokeColor = current.StrokeColor;
    r.pinyinStyle = current.PinyinConvention;
    r.wordListPath = WordListFilePath();
    switch (kind) {
        case SheetKind::Hanzi:
            r.title = plain(f.g1Title);
            r.text = plain(f.g1Text);
            r.templateIndex = f.g1Temp->currentIndex();
            break;
        case SheetKind::Article:
            r.text = plain(f.g2Text);
            r.fontIndex = f.g2Font->currentIndex();
            r.blankLines = f.g2BlankLine->currentIndex();
            r.templateIndex = f.g2Temp->currentIndex();
            break;
        case SheetKind::Terms:
            r.title = plain(f.g3Title);
            r.subtitle = plain(f.g3SubTitle);
            r.text = plain(f.g3Text);
            r.templateIndex = f.g3Temp->currentIndex();
            break;
        case SheetKind::Phonetic:
            r.title = plain(f.g4Title);
            r.subtitle = plain(f.g4SubTitle);
            r.text = plain(f.g4Text);
            r.templateIndex = f.g4Temp->currentIndex();
            break;
        case SheetKind::English:
            r.title = plain(f.g5Title);
            r.text = plain(f.g5Text);
            r.blankLines = f.g5BlankLine->currentIndex();
            r.templateIndex = f.g5Temp->currentIndex();
            break;
        case SheetKind::Math:
            r.title = plain(f.g6Title);
            r.templateIndex = f.g6Lv->currentIndex();
            r.pagesIndex = f.g6Pages->currentIndex();
            r.answers = f.g6Answers->isChecked();
            break;
    }
    return r;
}

}  // namespace rariro
