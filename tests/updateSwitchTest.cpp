// SPDX-License-Identifier: GPL-3.0-or-later
// What turns the update check off: the setting 检查更新 (the check at start-up
// only) and RARIRO_NO_UPDATE_CHECK (every check). Off means no connection
// at all, seen by a local server that counts the connections it gets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

#include "helper/settings.h"
#include "helper/upgrade.h"
#include "support/pdfInspect.h"
#include "ui/mainWindow.h"
#include "ui/settings.h"
#include "ui/startup.h"

using namespace rariro;

namespace {

// Counts connections and answers each with "no newer version", which
// shows nothing at start-up.
class CountingServer : public QTcpServer {
public:
    CountingServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            ++connections;
            connect(s, &QTcpSocket::readyRead, s, [s] {
                if (!s->readAll().contains("\r\n\r\n")) return;
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 13\r\nConnection: close\r\n\r\n{\"res\":false}");
                s->disconnectFromHost();
            });
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    int connections = 0;
};

// Runs the event loop until `done` or `ms` have passed.
void spin(int ms, const std::function<bool()>& done = [] { return false; }) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !done()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QAction* menuEntry(RuredGeneratorUI& ui, const QString& text) {
    for (QAction* m : ui.window->menuBar()->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

class UpdateSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetApplicationIdentity();
        dir = testsupport::MakeTempDir();
        SetWindowStateFileForTesting(QString::fromStdString(dir + "/window.ini"));
        InitSettingsFrom(dir + "/app.dat", "");
        SetUpgradeBaseUrlForTesting(server.base(), 2000);
        qunsetenv("RARIRO_NO_UPDATE_CHECK");
    }
    void TearDown() override {
        qunsetenv("RARIRO_NO_UPDATE_CHECK");
        SetUpgradeBaseUrlForTesting(QUrl(QStringLiteral("http://127.0.0.1:1")), 2000);
        settings = Settings();
    }
    std::string dir;
    CountingServer server;
};

TEST_F(UpdateSwitchTest, TheWindowAsksAtStartOnlyWhenBothSwitchesAllowIt) {
    ASSERT_TRUE(UpdateCheckBuiltIn());
    struct Case {
        bool setting;
        const char* env;  // nullptr: unset
        bool asks;
    };
    const Case cases[] = {
        {true, nullptr, true},  {false, nullptr, false}, {true, "1", false},
        {false, "1", false},    {true, "0", true},       {true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("setting ") + (c.setting ? "on" : "off") + ", RARIRO_NO_UPDATE_CHECK=" +
                     (c.env ? c.env : "(unset)"));
        if (c.env) qputenv("RARIRO_NO_UPDATE_CHECK", c.env);
        else qunsetenv("RARIRO_NO_UPDATE_CHECK");
        Settings s;
        s.UpdateCheck = c.setting;
        settings = s;
        server.connections = 0;
        std::unique_ptr<RuredGeneratorUI> ui = InitUI();
        // A check, when made, connects within a moment; one that is off
        // must not connect in all that time either.
        spin(1500, [&] { return server.connections > 0; });
        EXPECT_EQ(server.connections > 0, c.asks);
        spin(100);
    }
}

TEST_F(UpdateSwitchTest, TheMenuAsksEvenWithTheSettingOffButNotWithTheVariable) {
    Settings s;
    s.UpdateCheck = false;
    settings = s;
    std::unique_ptr<RuredGeneratorUI> ui = InitUI();
    QAction* check = menuEntry(*ui, QStringLiteral("检查更新"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isEnabled());
    // Asked for from the menu: the user wants it, whatever the start-up setting.
    // The answer comes in a modal box, which runs its own event loop: a
    // timer reads and closes it.
    bool answered = false;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answered = box->text().contains(QStringLiteral("当前已是最新版本"));
            box->accept();
        }
    });
    closer.start();
    check->trigger();
    spin(3000, [&] { return answered; });
    closer.stop();
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(answered);

    qputenv("RARIRO_NO_UPDATE_CHECK", "1");
    server.connections = 0;
    std::unique_ptr<RuredGeneratorUI> off = InitUI();
    QAction* greyed = menuEntry(*off, QStringLiteral("检查更新"));
    ASSERT_NE(greyed, nullptr);
    EXPECT_FALSE(greyed->isEnabled());
    EXPECT_EQ(WebCheck(), UpgradeUnknown);  // nor does a direct call connect
    spin(500);
    EXPECT_EQ(server.connections, 0);
}

TEST_F(UpdateSwitchTest, TheSettingIsStoredByTheDialogAndReadBack) {
    ShowSettings();
    settingsDialog* d = currentSettingsDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->UpdateCheck, nullptr);
    EXPECT_TRUE(d->UpdateCheck->isChecked());
    d->UpdateCheck->setChecked(false);
    submitSettings();
    EXPECT_FALSE(settings.UpdateCheck);
    EXPECT_NE(testsupport::ReadFile(dir + "/app.dat").find("updateCheck=false\n"), std::string::npos);
    EXPECT_FALSE(ReadSettingsFile(dir + "/app.dat").UpdateCheck);
    // A file without the key (written by an older version) keeps the check on.
    EXPECT_TRUE(ReadSettingsFile(dir + "/missing.dat").UpdateCheck);
}

TEST_F(UpdateSwitchTest, TheAboutBoxSaysWhatIsSentAndHowToTurnItOff) {
    EXPECT_TRUE(UpdateCheckNote().contains(QStringLiteral("启动时本程序访问")));
    EXPECT_TRUE(UpdateCheckNote().contains(QStringLiteral("只发送版本号")));
    settings.UpdateCheck = false;
    EXPECT_TRUE(UpdateCheckNote().contains(QStringLiteral("启动时不检查")));
    qputenv("RARIRO_NO_UPDATE_CHECK", "1");
    EXPECT_TRUE(UpdateCheckNote().contains(QStringLiteral("RARIRO_NO_UPDATE_CHECK")));
}

}  // namespace
