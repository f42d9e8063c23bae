// SPDX-License-Identifier: GPL-3.0-or-later
// What the teacher typed is never lost: the forms file written a moment
// after a change, on SIGTERM and SIGHUP and at close, read back at the next
// start; forms an earlier version kept in the window's state file moved
// over; an unreadable file set aside and reported once.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QStackedWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "support/pdfInspect.h"
#include "ui/forms.h"
#include "ui/formsFile.h"
#include "ui/formsKeeper.h"
#include "ui/mainWindow.h"
#include "ui/prompts.h"
#include "ui/startup.h"

using namespace rariro;

namespace {

template <typename Pred>
bool spinUntil(Pred done, int limitMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

std::string readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

void writeBytes(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// A passage of 100,000 characters: Chinese, line breaks, a quote and a
// backslash (both escaped in JSON), and a character beyond the BMP.
QString longPassage() {
    const QString piece = QStringLiteral("春眠不觉晓，处处闻啼鸟。\"夜来\\风雨声\"\n𠮷");
    QString text;
    while (text.size() < 100000) text += piece;
    text.truncate(100000);
    // Not in the middle of a surrogate pair.
    if (text.at(text.size() - 1).isHighSurrogate()) text[text.size() - 1] = QLatin1Char('.');
    return text;
}

class FormsKeeperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetApplicationIdentity(); }

    void SetUp() override {
        savedPrompts = prompts();
        prompts().warn = [this](const QString& t) { warnings.push_back(t.toStdString()); };
        SetWindowStateFileForTesting(QString::fromStdString(dir + "/window.ini"));
        formsPath = FormsFilePath();
    }
    void TearDown() override {
        prompts() = savedPrompts;
        SetWindowStateFileForTesting(QString());
    }

    std::unique_ptr<RuredGeneratorUI> start() {
        auto ui = InitUI();
        lastRestore = RestoreSession(*ui);
        return ui;
    }

    Prompts savedPrompts;
    std::string dir = testsupport::MakeTempDir();
    QString formsPath;
    QString lastRestore;
    std::vector<std::string> warnings;
};

}  // namespace

TEST_F(FormsKeeperTest, TheFormsFileSitsBesideTheWindowStateFile) {
    EXPECT_EQ(formsPath.toStdString(), dir + "/forms.json");
}

// At the first start the configuration folder may not exist yet.
TEST_F(FormsKeeperTest, TheFolderIsMadeWhenMissing) {
    const QString folder = QString::fromStdString(dir + "/新的/设置");
    SetWindowStateFileForTesting(folder + QStringLiteral("/window.ini"));
    auto ui = start();
    ui->form.g1Title->setText(QStringLiteral("第一次"));
    EXPECT_EQ(StoreSession(*ui), "");
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/forms.json")));
}

// The fault this guards: the forms lived in the window's INI state file,
// six bytes to a character, and past 64 KB the whole file was dropped at the
// next start. A passage of 100,000 characters is written a moment after it
// is typed, as UTF-8, and is back whole at the next start.
TEST_F(FormsKeeperTest, AHundredThousandCharacterPassageSurvivesARestart) {
    const QString passage = longPassage();
    {
        auto ui = start();
        ui->form.g2Text->setPlainText(passage);
        ui->form.g2Font->setCurrentIndex(2);
        selectKind(*ui, 1);
        ASSERT_TRUE(ui->formsKeeper->pending());
        ASSERT_TRUE(spinUntil([&] { return !ui->formsKeeper->pending(); }, 5000));
        // Written without waiting for the window to close.
        ASSERT_TRUE(QFileInfo::exists(formsPath));
        const std::string bytes = readAll(formsPath);
        EXPECT_NE(bytes.find(passage.left(12).toStdString()), std::string::npos) << "not UTF-8 text";
        // UTF-8: about three bytes a character, not six.
        EXPECT_LT(bytes.size(), 4u * 100000);
        // The window is killed, not closed: nothing more is written.
    }
    auto next = start();
    EXPECT_TRUE(lastRestore.isEmpty()) << lastRestore.toStdString();
    EXPECT_TRUE(next->form.g2Text->toPlainText() == passage);
    EXPECT_EQ(next->form.g2Text->toPlainText().size(), 100000);
    EXPECT_EQ(next->form.g2Font->currentIndex(), 2);
    EXPECT_EQ(next->formWidget->currentIndex(), 1);
    EXPECT_TRUE(warnings.empty());
}

// SIGTERM and SIGHUP (a logout, a shutdown, kill) store the forms at once,
// before the settling time, and end the event loop.
TEST_F(FormsKeeperTest, SigtermAndSighupKeepWhatWasJustTyped) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QFile::remove(formsPath);
        const QString passage = longPassage() + QString::number(sig);
        {
            auto ui = start();
            RuredGeneratorUI* u = ui.get();
            bool ended = false;
            InstallTerminationHandler(ui->window.get(), [u, &ended] {
                EndOnSignal(*u);
                ended = true;
            });
            ui->form.g2Text->setPlainText(passage);
            ASSERT_TRUE(ui->formsKeeper->pending());
            ASSERT_EQ(::raise(sig), 0);
            ASSERT_TRUE(spinUntil([&] { return ended; }, 3000)) << "the signal was not handled";
            EXPECT_FALSE(ui->formsKeeper->pending());
        }
        auto next = start();
        EXPECT_TRUE(next->form.g2Text->toPlainText() == passage);
    }
}

// Closing the window writes what the settling time has not written yet.
TEST_F(FormsKeeperTest, ClosingWritesAtOnce) {
    auto ui = start();
    ui->window->show();
    ui->form.g1Title->setText(QStringLiteral("第三单元"));
    ASSERT_TRUE(ui->window->close());
    EXPECT_FALSE(ui->formsKeeper->pending());
    EXPECT_NE(readAll(formsPath).find("第三单元"), std::string::npos);
}

// Forms an earlier version kept in the window's INI state file come over
// to the forms file at the first start, the state file keeps its other keys
// and loses the forms (which made it large).
TEST_F(FormsKeeperTest, FormsOfAnEarlierVersionMoveToTheirOwnFile) {
    const QString state = QString::fromStdString(dir + "/old.ini");
    const QString passage = longPassage();
    {
        QSettings old(state, QSettings::IniFormat);
        old.setValue(QStringLiteral("saveFolder"), QStringLiteral("/home/t/字帖"));
        old.beginGroup(QStringLiteral("session"));
        old.setValue(QStringLiteral("g2Text"), passage);
        old.setValue(QStringLiteral("g1Title"), QStringLiteral("第一单元"));
        old.setValue(QStringLiteral("g6Lv"), 7);
        old.setValue(QStringLiteral("g6Answers"), true);
        old.setValue(QStringLiteral("kind"), 5);
        old.endGroup();
    }
    ASSERT_GT(QFileInfo(state).size(), 64 * 1024) << "the old file is past the old limit";
    SetWindowStateFileForTesting(state);
    auto ui = start();
    EXPECT_TRUE(lastRestore.isEmpty()) << lastRestore.toStdString();
    EXPECT_TRUE(ui->form.g2Text->toPlainText() == passage);
    EXPECT_EQ(ui->form.g1Title->text().toStdString(), "第一单元");
    EXPECT_EQ(ui->form.g6Lv->currentIndex(), 7);
    EXPECT_EQ(ui->formWidget->currentIndex(), 5);
    EXPECT_TRUE(QFileInfo::exists(FormsFilePath()));
    const QSettings after(state, QSettings::IniFormat);
    EXPECT_FALSE(after.childGroups().contains(QStringLiteral("session")));
    EXPECT_EQ(after.value(QStringLiteral("saveFolder")).toString().toStdString(), "/home/t/字帖");
    EXPECT_LT(QFileInfo(state).size(), 1024);
    EXPECT_EQ(LastSaveFolder().isEmpty(), false);
}

// A forms file that cannot be read is set aside as it is, the forms start
// with their first contents, and the user is told once what was lost.
TEST_F(FormsKeeperTest, AnUnreadableFileIsKeptAsideAndReportedOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t sparseSize;  // made this large instead (no bytes written)
    };
    const Case cases[] = {
        {"not JSON", "春眠不觉晓 {", 0},
        {"not UTF-8", "{\"g2Text\": \"\xb4\xba\xc3\xdf\"}", 0},
        {"a list", "[\"g2Text\"]", 0},
        {"too large", "", kMaxFormsFileBytes + 1},
        {"cut short", "{\"g2Text\": \"春眠不觉", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(formsPath);
        QFile::remove(formsPath + QStringLiteral(".bad"));
        if (c.sparseSize > 0) {
            QFile f(formsPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(static_cast<qint64>(c.sparseSize)));
        } else {
            writeBytes(formsPath, c.bytes);
        }
        auto ui = start();
        EXPECT_NE(lastRestore.toStdString().find("无法读取"), std::string::npos) << lastRestore.toStdString();
        EXPECT_NE(lastRestore.toStdString().find("forms.json.bad"), std::string::npos) << lastRestore.toStdString();
        EXPECT_EQ(ui->form.g1Title->text().toStdString(), "部编版生字练习");
        EXPECT_FALSE(QFileInfo::exists(formsPath));
        ASSERT_TRUE(QFileInfo::exists(formsPath + QStringLiteral(".bad")));
        if (c.sparseSize == 0) {
            EXPECT_EQ(readAll(formsPath + QStringLiteral(".bad")), c.bytes);
        }
        // Told once: the next start finds no file to complain about, and a
        // change writes a fresh one without touching the one kept aside.
        ui->form.g1Title->setText(QStringLiteral("新的"));
        EXPECT_TRUE(StoreSession(*ui).empty());
        auto next = start();
        EXPECT_TRUE(lastRestore.isEmpty()) << lastRestore.toStdString();
        EXPECT_EQ(next->form.g1Title->text().toStdString(), "新的");
        EXPECT_TRUE(QFileInfo::exists(formsPath + QStringLiteral(".bad")));
    }
}

// A hand-edited file with a value of the wrong type leaves that field alone
// and reads the rest.
TEST_F(FormsKeeperTest, AValueOfTheWrongTypeLeavesItsFieldAlone) {
    writeBytes(formsPath, R"({"g1Title": ["x"], "g3Title": "听写", "g6Lv": "abc", "g6Pages": 2, "kind": 99})");
    auto ui = start();
    EXPECT_TRUE(lastRestore.isEmpty());
    EXPECT_EQ(ui->form.g1Title->text().toStdString(), "部编版生字练习");
    EXPECT_EQ(ui->form.g3Title->text().toStdString(), "听写");
    EXPECT_EQ(ui->form.g6Lv->currentIndex(), 0);
    EXPECT_EQ(ui->form.g6Pages->currentIndex(), 2);
    EXPECT_EQ(ui->formWidget->currentIndex(), 0);
}

// The file is written whole: no temporary file is left beside it, and a
// form unchanged since the last write is not written again.
TEST_F(FormsKeeperTest, WrittenWholeAndOnlyWhenChanged) {
    auto ui = start();
    ui->form.g4Title->setText(QStringLiteral("拼音"));
    ASSERT_TRUE(StoreSession(*ui).empty());
    QFile::remove(formsPath);
    ASSERT_TRUE(StoreSession(*ui).empty());
    EXPECT_FALSE(QFileInfo::exists(formsPath)) << "written again although nothing changed";
    ui->form.g4Title->setText(QStringLiteral("拼音二"));
    ASSERT_TRUE(StoreSession(*ui).empty());
    EXPECT_TRUE(QFileInfo::exists(formsPath));
    const QStringList here = QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : here) EXPECT_FALSE(name.contains(QStringLiteral(".tmp"))) << name.toStdString();
}
