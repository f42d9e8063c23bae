// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on the offscreen platform: which buttons it opens
// with for what the settings file holds, what "确定" stores, that Enter,
// "取消" and the close button store nothing, that the next sheet uses the
// new values, and that a file that cannot be written is reported.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "helper/settings.h"
#include "support/pdfInspect.h"
#include "ui/controller.h"
#include "ui/previewPanel.h"
#include "ui/mainWindow.h"
#include "ui/prompts.h"
#include "ui/settings.h"
#include "ui/startup.h"

using namespace rariro;

namespace {

class SettingsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }

    void SetUp() override {
        savedPrompts = prompts();
        prompts().warn = [this](const QString& text) { warnings.push_back(text.toStdString()); };
    }

    void TearDown() override {
        if (settingsDialog* d = currentSettingsDialog(); d && d->dialog) d->dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts() = savedPrompts;
        settings = Settings();
    }

    // Loads the settings from a file holding `content` (nullptr: no file).
    void load(const char* content) {
        if (content) std::ofstream(file, std::ios::binary) << content;
        InitSettingsFrom(file, "");
    }

    settingsDialog& open() {
        ShowSettings();
        settingsDialog* d = currentSettingsDialog();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d->dialog && d->dialog->isVisible());
        return *d;
    }

    QPushButton* dialogButton(settingsDialog& d, const char* text) {
        for (auto* b : d.dialog->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return b;
        return nullptr;
    }

    // The seven stored values in key order, or "" when the file is missing.
    std::string stored() const {
        if (::access(file.c_str(), F_OK) != 0) return "";
        const QSettings s(QString::fromStdString(file), QSettings::IniFormat);
        std::string out;
        for (const char* key : {"bookBinding", "gridColorR", "gridColorG", "gridColorB", "strokeColorR",
                                "strokeColorG", "strokeColorB"}) {
            if (!out.empty()) out += ",";
            out += s.value(key).toString().toStdString();
        }
        return out;
    }

    Prompts savedPrompts;
    std::vector<std::string> warnings;
    std::string file = testsupport::MakeTempDir() + "/app.dat";
};

// ---- what the file holds → what the dialog shows → what "确定" stores ----

struct PreselectCase {
    const char* name;
    const char* content;  // the settings file, nullptr for none
    bool binding;
    const char* gridButton;  // "蓝色", "红色" or "黑色"
    bool grayStroke;
    const char* storedAfterOk;
};

TEST_F(SettingsDialogTest, OpensWithTheMatchingButtonsAndOkStoresThem) {
    const PreselectCase cases[] = {
        {"no file: the defaults", nullptr, false, "蓝色", false, "false,27,95,150,234,120,120"},
        {"red grids, gray strokes, binding",
         "[General]\nbookBinding=true\ngridColorR=156\ngridColorG=48\ngridColorB=48\n"
         "strokeColorR=150\nstrokeColorG=150\nstrokeColorB=150\n",
         true, "红色", true, "true,156,48,48,150,150,150"},
        {"black grids", "[General]\ngridColorR=0\ngridColorG=0\ngridColorB=0\n", false, "黑色", false,
         "false,0,0,0,234,120,120"},
        {"(0, 95, 150): red component 0 means black", "[General]\ngridColorR=0\ngridColorG=95\ngridColorB=150\n",
         false, "黑色", false, "false,0,0,0,234,120,120"},
        {"(10, 20, 30) matches nothing: blue", "[General]\ngridColorR=10\ngridColorG=20\ngridColorB=30\n", false,
         "蓝色", false, "false,27,95,150,234,120,120"},
        {"one component of red is enough", "[General]\ngridColorR=156\ngridColorG=0\ngridColorB=0\n", false, "红色",
         false, "false,156,48,48,234,120,120"},
        {"stroke (150, 120, 120): gray", "[General]\nstrokeColorR=150\n", false, "蓝色", true,
         "false,27,95,150,150,150,150"},
        {"gridColorG=300 resets the grid to blue", "[General]\ngridColorR=156\ngridColorG=300\ngridColorB=48\n",
         false, "蓝色", false, "false,27,95,150,234,120,120"},
        {"strokeColorB=-1 resets the stroke only",
         "[General]\ngridColorR=0\ngridColorG=0\ngridColorB=0\nstrokeColorR=150\nstrokeColorG=150\nstrokeColorB=-1\n",
         false, "黑色", false, "false,0,0,0,234,120,120"},
        {"gridColorR=abc reads as 0: black", "[General]\ngridColorR=abc\n", false, "黑色", false,
         "false,0,0,0,234,120,120"},
        {"junk", "\x01\x02\xff[[[\n==\n", false, "蓝色", false, "false,27,95,150,234,120,120"},
    };
    for (const PreselectCase& c : cases) {
        SCOPED_TRACE(c.name);
        file = testsupport::MakeTempDir() + "/app.dat";
        load(c.content);
        settingsDialog& d = open();
        EXPECT_EQ(d.BookBinding->isChecked(), c.binding);
        const std::string grid = c.gridButton;
        EXPECT_EQ(d.GcRadioBtnBlue->isChecked(), grid == "蓝色");
        EXPECT_EQ(d.GcRadioBtnRed->isChecked(), grid == "红色");
        EXPECT_EQ(d.GcRadioBtnBlack->isChecked(), grid == "黑色");
        EXPECT_EQ(d.ScRadioBtnGray->isChecked(), c.grayStroke);
        EXPECT_EQ(d.ScRadioBtnRed->isChecked(), !c.grayStroke);

        dialogButton(d, "确定")->click();
        EXPECT_FALSE(d.dialog && d.dialog->isVisible()) << "still open";
        EXPECT_EQ(stored(), c.storedAfterOk);
        EXPECT_TRUE(warnings.empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- the dialog's make-up ----

TEST_F(SettingsDialogTest, HelpMenuOpensAModalDialogWithTheRowsAndButtons) {
    load(nullptr);
    auto ui = InitUI();
    QAction* entry = nullptr;
    for (QAction* m : ui->window->menuBar()->actions())
        if (m->menu() && m->text() == QStringLiteral("帮助"))
            for (QAction* a : m->menu()->actions())
                if (a->text() == QStringLiteral("字帖设置")) entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();  // returns at once: the dialog does not block

    settingsDialog* d = currentSettingsDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->dialog && d->dialog->isVisible());
    EXPECT_EQ(d->dialog->windowTitle().toStdString(), "字帖设置");
    EXPECT_TRUE(d->dialog->isModal());
    EXPECT_EQ(d->dialog->parentWidget(), nullptr);

    auto* form = d->dialog->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    // The binding row holds the margin's box and, beside it, 双面装订.
    QWidget* binding = d->BookBinding->parentWidget();
    const std::pair<const char*, QWidget*> rows[] = {
        {"装订线留白:", binding}, {"\u3000\u3000姓名栏:", d->NameLine}, {"田字格颜色:", d->GridColorGroup},
        {"\u3000描红颜色:", d->StrokeColorGroup}, {"拼音标注:", d->PinyinStyleGroup}, {"检查更新:", d->UpdateCheck}};
    ASSERT_EQ(form->rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(i, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), rows[i].first);
        EXPECT_EQ(form->itemAt(i, QFormLayout::FieldRole)->widget(), rows[i].second);
    }
    EXPECT_EQ(d->DuplexBinding->parentWidget(), binding);
    EXPECT_EQ(d->DuplexBinding->text().toStdString(), "双面装订");
    EXPECT_EQ(d->DuplexBinding->isEnabled(), d->BookBinding->isChecked());
    EXPECT_TRUE(d->NameLine->isChecked());
    EXPECT_TRUE(d->BookBinding->text().isEmpty());
    // Each group is exclusive by itself: the buttons share the group as parent.
    for (QRadioButton* b : {d->GcRadioBtnBlue, d->GcRadioBtnRed, d->GcRadioBtnBlack})
        EXPECT_EQ(b->parentWidget(), d->GridColorGroup);
    for (QRadioButton* b : {d->ScRadioBtnRed, d->ScRadioBtnGray}) EXPECT_EQ(b->parentWidget(), d->StrokeColorGroup);
    EXPECT_EQ(d->GcRadioBtnBlue->text().toStdString(), "蓝色");
    EXPECT_EQ(d->GcRadioBtnRed->text().toStdString(), "红色");
    EXPECT_EQ(d->GcRadioBtnBlack->text().toStdString(), "黑色");
    EXPECT_EQ(d->ScRadioBtnRed->text().toStdString(), "红色");
    EXPECT_EQ(d->ScRadioBtnGray->text().toStdString(), "灰色");

    auto* box = d->dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* ok = dialogButton(*d, "确定");
    QPushButton* cancel = dialogButton(*d, "取消");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The platform's own roles and order; Enter means "确定".
    EXPECT_EQ(box->buttonRole(ok), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(cancel), QDialogButtonBox::RejectRole);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
}

// ---- leaving without storing ----

TEST_F(SettingsDialogTest, EscapeCancelAndCloseStoreNothing) {
    enum class Leave { Escape, Cancel, Close };
    for (Leave how : {Leave::Escape, Leave::Cancel, Leave::Close}) {
        SCOPED_TRACE(static_cast<int>(how));
        load(nullptr);
        settingsDialog& d = open();
        d.BookBinding->setChecked(true);
        d.GcRadioBtnRed->setChecked(true);
        d.ScRadioBtnGray->setChecked(true);
        switch (how) {
            case Leave::Escape: {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(d.dialog, &escape);
                break;
            }
            case Leave::Cancel: dialogButton(d, "取消")->click(); break;
            case Leave::Close: d.dialog->close(); break;
        }
        EXPECT_FALSE(d.dialog && d.dialog->isVisible());
        EXPECT_EQ(stored(), "") << "a file was written";
        EXPECT_FALSE(settings.BookBinding);
        EXPECT_TRUE(settings.GridColor == gridColorBlue);
        EXPECT_TRUE(settings.StrokeColor == defaultStrokeColor);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- after "确定" ----

// Enter, wherever the focus is in the dialog, stores the choices as "确定" does.
TEST_F(SettingsDialogTest, EnterStoresLikeOk) {
    load(nullptr);
    settingsDialog& d = open();
    d.BookBinding->setChecked(true);
    d.GcRadioBtnRed->setChecked(true);
    d.ScRadioBtnGray->setChecked(true);
    d.GcRadioBtnRed->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.dialog, &enter);
    EXPECT_FALSE(d.dialog && d.dialog->isVisible());
    EXPECT_EQ(stored(), "true,156,48,48,150,150,150");
}

TEST_F(SettingsDialogTest, NextSheetUsesTheNewValuesWithoutARestart) {
    load(nullptr);
    auto ui = InitUI();
    const PreviewPanel::PageRenderer savedRenderer = PreviewPanel::renderer();
    std::vector<SheetRequest> requests;
    // The preview's page drawing, recording what it was asked for.
    PreviewPanel::renderer() = [&](const SheetRequest& req, int, int width, const std::atomic<bool>*) {
        requests.push_back(req);
        QImage page(width, width, QImage::Format_RGB32);
        page.fill(Qt::white);
        return page;
    };

    settingsDialog& d = open();
    d.BookBinding->setChecked(true);
    d.GcRadioBtnRed->setChecked(true);
    d.ScRadioBtnGray->setChecked(true);
    dialogButton(d, "确定")->click();
    EXPECT_EQ(stored(), "true,156,48,48,150,150,150");

    ui->form.g1Text->setPlainText(QStringLiteral("天"));
    genHanzi(*ui, false);
    waitForSheetWork(*ui);
    PreviewPanel::renderer() = savedRenderer;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].bookBinding);
    EXPECT_TRUE(requests[0].gridColor == gridColorRed);
    EXPECT_TRUE(requests[0].strokeColor == grayColor);

    // A new opening starts from the stored values.
    settingsDialog& again = open();
    EXPECT_TRUE(again.BookBinding->isChecked());
    EXPECT_TRUE(again.GcRadioBtnRed->isChecked());
    EXPECT_TRUE(again.ScRadioBtnGray->isChecked());
}

TEST_F(SettingsDialogTest, FileThatCannotBeWrittenIsReportedAndTheRunKeepsTheChoice) {
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);  // a folder where the file goes
    load(nullptr);
    settingsDialog& d = open();
    d.GcRadioBtnBlack->setChecked(true);
    dialogButton(d, "确定")->click();
    EXPECT_FALSE(d.dialog && d.dialog->isVisible());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("无法把设置保存到 [" + file + "]"), std::string::npos) << warnings[0];
    EXPECT_TRUE(settings.GridColor == gridColorBlack);
}

}  // namespace
