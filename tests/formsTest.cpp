// SPDX-License-Identifier: GPL-3.0-or-later
// The six sheet forms on the offscreen platform: their titles, labels,
// initial contents, tooltips and combo items, the buttons, the 28-character
// limit of the pinyin title, and reading a form into a request.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/forms.h"
#include "ui/mainWindow.h"
#include "ui/startup.h"

using namespace rariro;

namespace {

// One labelled row: a line edit (text), a text edit (empty; tooltip) or a
// combo box (items, the first current).
struct Row {
    const char* label;
    enum { Line, Text, Combo, Check } type;
    std::vector<std::string> content;  // line: {initial}; text: {tooltip}; combo: the items; check: {text}
};

struct FormCase {
    const char* title;
    std::vector<Row> rows;
};

const std::vector<FormCase>& expectedForms() {
    static const std::vector<FormCase> forms = {
        {"汉字字帖：",
         {{"字帖标题:", Row::Line, {"部编版生字练习"}},
          {"汉字内容:", Row::Text, {"支持自定义拼音；例：两哪{na4}宽；"}},
          {"字帖模板:", Row::Combo, {"汉字+笔顺", "汉字+笔顺+字型部首", "汉字+笔顺+字型部首2", "姓名字帖"}}}},
        {"抄写字帖：",
         {{"汉字内容:", Row::Text, {""}},
          {"字帖字体:", Row::Combo, {"楷体", "宋体", "黑体", "手书体"}},
          {"抄写空行:", Row::Combo, {"不空行", "空1行", "空2行"}},
          {"字帖模板:", Row::Combo,
           {"方格", "田字格", "米字格", "方格(1CM小格)", "田字格(1CM小格)", "米字格(1CM小格)"}}}},
        {"词语默写：",
         {{"字帖标题:", Row::Line, {"词语默写练习"}},
          {"副标题:", Row::Line, {"评价: ☆☆☆>|"}},
          {"汉字词语:", Row::Text, {"支持自定义拼音；例：扎{za1}辫子；\n支持生字预写；例：扎{za1}辫+{bian4}子。"}},
          {"字帖模板:", Row::Combo, {"田字格", "田字格(1CM小格)"}}}},
        {"拼音注音：",
         {{"字帖标题:", Row::Line, {"拼音注音练习"}},
          {"副标题:", Row::Line, {"评价: ☆☆☆>|"}},
          {"汉字词语:", Row::Text, {"支持自定义拼音；例：扎{za1}辫子；\n支持拼音预写；例：扎{za1}辫+{bian4}子。"}},
          {"字帖模板:", Row::Combo, {"田字格(大间距)", "田字格(小间距)"}}}},
        {"英文字帖：",
         {{"字帖标题:", Row::Line, {"Words and sentences"}},
          {"英文词句:", Row::Text, {"回车键换行。"}},
          {"抄写空行:", Row::Combo, {"不空行", "空1行", "空2行"}},
          {"字帖模板:", Row::Combo, {"手写体(4线3格)", "衡水体(一线格)"}}}},
        {"数学练习：",
         {{"打印标题:", Row::Line, {"数学综合练习"}},
          {"练习难度:", Row::Combo,
           {"5以内加减法", "10以内加减法", "20以内加减法(无进/退位)", "20以内加减法", "100以内加减法", "九九乘法表",
            "表内除法", "二年级竖式综合", "二年级脱式综合"}},
          {"打印页数:", Row::Combo, {"1页", "3页", "10页"}},
          {"参考答案:", Row::Check, {"附答案"}}}},
    };
    return forms;
}

// The FormAll fields of each form, in row order.
std::vector<std::vector<QWidget*>> fieldsByForm(const FormAll& f) {
    return {{f.g1Title, f.g1Text, f.g1Temp},
            {f.g2Text, f.g2Font, f.g2BlankLine, f.g2Temp},
            {f.g3Title, f.g3SubTitle, f.g3Text, f.g3Temp},
            {f.g4Title, f.g4SubTitle, f.g4Text, f.g4Temp},
            {f.g5Title, f.g5Text, f.g5BlankLine, f.g5Temp},
            {f.g6Title, f.g6Lv, f.g6Pages, f.g6Answers}};
}

class FormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }
    void SetUp() override { ui = InitUI(); }

    // Types `text` into `edit` key by key, as a user would.
    static void type(QWidget* edit, const QString& text) {
        for (const QChar& c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }

    std::unique_ptr<RuredGeneratorUI> ui;
};

TEST_F(FormsTest, EachFormHasItsLabelsInitialContentsAndButtons) {
    const auto fields = fieldsByForm(ui->form);
    ASSERT_EQ(ui->formWidget->count(), 6);
    for (int k = 0; k < 6; ++k) {
        const FormCase& want = expectedForms()[static_cast<size_t>(k)];
        SCOPED_TRACE(want.title);
        auto* box = qobject_cast<QGroupBox*>(ui->formWidget->widget(k));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title().toStdString(), want.title);
        EXPECT_EQ(box->minimumWidth(), 260);
        EXPECT_EQ(box->maximumWidth(), 260);
        auto* layout = qobject_cast<QFormLayout*>(box->layout());
        ASSERT_NE(layout, nullptr);
        // the labelled rows, a blank line, the buttons
        ASSERT_EQ(layout->rowCount(), static_cast<int>(want.rows.size()) + 2);

        for (size_t r = 0; r < want.rows.size(); ++r) {
            const Row& row = want.rows[r];
            SCOPED_TRACE(row.label);
            const int i = static_cast<int>(r);
            auto* label = qobject_cast<QLabel*>(layout->itemAt(i, QFormLayout::LabelRole)->widget());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), row.label);
            QWidget* field = layout->itemAt(i, QFormLayout::FieldRole)->widget();
            EXPECT_EQ(field, fields[static_cast<size_t>(k)][r]) << "not the FormAll field";
            switch (row.type) {
                case Row::Line: {
                    auto* edit = qobject_cast<QLineEdit*>(field);
                    ASSERT_NE(edit, nullptr);
                    EXPECT_EQ(edit->text().toStdString(), row.content[0]);
                    EXPECT_TRUE(edit->toolTip().isEmpty());
                    break;
                }
                case Row::Text: {
                    auto* edit = qobject_cast<QTextEdit*>(field);
                    ASSERT_NE(edit, nullptr);
                    EXPECT_TRUE(edit->toPlainText().isEmpty());
                    EXPECT_EQ(edit->toolTip().toStdString(), row.content[0]);
                    break;
                }
                case Row::Combo: {
                    auto* combo = qobject_cast<QComboBox*>(field);
                    ASSERT_NE(combo, nullptr);
                    std::vector<std::string> items;
                    for (int j = 0; j < combo->count(); ++j) items.push_back(combo->itemText(j).toStdString());
                    EXPECT_EQ(items, row.content);
                    EXPECT_EQ(combo->currentIndex(), 0);
                    break;
                }
                case Row::Check: {
                    auto* check = qobject_cast<QCheckBox*>(field);
                    ASSERT_NE(check, nullptr);
                    EXPECT_EQ(check->text().toStdString(), row.content[0]);
                    EXPECT_FALSE(check->isChecked());
                    break;
                }
            }
        }

        const int blank = static_cast<int>(want.rows.size());
        auto* spacer = qobject_cast<QLabel*>(layout->itemAt(blank, QFormLayout::SpanningRole)->widget());
        ASSERT_NE(spacer, nullptr);
        EXPECT_EQ(spacer->text().toStdString(), " ");
        QLayout* buttonRow = layout->itemAt(blank + 1, QFormLayout::SpanningRole)->layout();
        ASSERT_NE(buttonRow, nullptr);
        ASSERT_EQ(buttonRow->count(), 3);  // stretch, "预览", "保存"
        EXPECT_NE(buttonRow->itemAt(0)->spacerItem(), nullptr);
        auto* preview = qobject_cast<QPushButton*>(buttonRow->itemAt(1)->widget());
        auto* save = qobject_cast<QPushButton*>(buttonRow->itemAt(2)->widget());
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(preview->text().toStdString(), "预览");
        EXPECT_EQ(save->text().toStdString(), "保存");
        EXPECT_EQ(preview->parentWidget(), box);
        EXPECT_EQ(buttonRow->itemAt(1)->alignment(), Qt::AlignRight);
    }
}

TEST_F(FormsTest, PinyinTitleRefusesThe29thCharacterWordTitleDoesNot) {
    QLineEdit* pinyin = ui->form.g4Title;
    QLineEdit* words = ui->form.g3Title;
    ASSERT_EQ(pinyin->text().size(), 6);  // "拼音注音练习"
    pinyin->end(false);
    type(pinyin, QString(22, QChar(0x5B57)));  // 字 up to 28
    EXPECT_EQ(pinyin->text().size(), 28);
    type(pinyin, QStringLiteral("多"));
    EXPECT_EQ(pinyin->text().size(), 28);
    EXPECT_FALSE(pinyin->text().contains(QStringLiteral("多")));

    words->end(false);
    type(words, QString(100, QChar(0x5B57)));
    EXPECT_EQ(words->text().size(), 106);
}

TEST_F(FormsTest, ReadFormTakesEachKindsFieldsAndCopiesTheSettings) {
    FormAll& f = ui->form;
    f.g1Title->setText(QStringLiteral("生字"));
    f.g1Text->setPlainText(QStringLiteral("天地\n人"));
    f.g1Temp->setCurrentIndex(2);
    f.g2Text->setPlainText(QStringLiteral("床前明月光"));
    f.g2Font->setCurrentIndex(3);
    f.g2BlankLine->setCurrentIndex(1);
    f.g2Temp->setCurrentIndex(5);
    f.g3SubTitle->setText(QStringLiteral("第一课"));
    f.g3Text->setPlainText(QStringLiteral("扎{za1}辫+子"));
    f.g3Temp->setCurrentIndex(1);
    f.g4Text->setPlainText(QStringLiteral("小鸟"));
    f.g5Text->setPlainText(QStringLiteral("Hello"));
    f.g5BlankLine->setCurrentIndex(2);
    f.g5Temp->setCurrentIndex(1);
    f.g6Lv->setCurrentIndex(4);
    f.g6Pages->setCurrentIndex(2);
    f.g6Answers->setChecked(true);

    Settings s;
    s.BookBinding = true;
    s.GridColor = gridColorRed;
    s.StrokeColor = grayColor;

    struct Want {
        SheetKind kind;
        std::string title, subtitle, text;
        int templateIndex, fontIndex, blankLines, pagesIndex;
    };
    const Want wants[] = {
        {SheetKind::Hanzi, "生字", "", "天地\n人", 2, 0, 0, 0},
        {SheetKind::Article, "", "", "床前明月光", 5, 3, 1, 0},
        {SheetKind::Terms, "词语默写练习", "第一课", "扎{za1}辫+子", 1, 0, 0, 0},
        {SheetKind::Phonetic, "拼音注音练习", "评价: ☆☆☆>|", "小鸟", 0, 0, 0, 0},
        {SheetKind::English, "Words and sentences", "", "Hello", 1, 0, 2, 0},
        {SheetKind::Math, "数学综合练习", "", "", 4, 0, 0, 2},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(SheetKindName(w.kind));
        const SheetRequest r = ReadForm(f, w.kind, s);
        EXPECT_EQ(r.kind, w.kind);
        EXPECT_EQ(r.title, w.title);
        EXPECT_EQ(r.subtitle, w.subtitle);
        EXPECT_EQ(r.text, w.text);
        EXPECT_EQ(r.templateIndex, w.templateIndex);
        EXPECT_EQ(r.fontIndex, w.fontIndex);
        EXPECT_EQ(r.blankLines, w.blankLines);
        EXPECT_EQ(r.pagesIndex, w.pagesIndex);
        EXPECT_EQ(r.answers, w.kind == SheetKind::Math);
        EXPECT_TRUE(r.bookBinding);
        EXPECT_TRUE(r.gridColor == gridColorRed);
        EXPECT_TRUE(r.strokeColor == grayColor);
    }
}

TEST_F(FormsTest, ContentsStayWhenSwitchingForms) {
    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    selectKind(*ui, 5);
    selectKind(*ui, 0);
    EXPECT_EQ(ui->form.g1Text->toPlainText().toStdString(), "天");
}

}  // namespace
