// SPDX-License-Identifier: GPL-3.0-or-later
// The program started as a process: without a display it explains itself
// and stops instead of aborting, and a log file it cannot open does not stop
// it from saying so.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "helper/utils.h"

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;      // value of DISPLAY, nullptr for unset
    bool logIsAFolder;        // "vev.log" in the user's data folder cannot be opened
    const char* wantStderr;
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }


class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, ExitsWithStatusOneAndAMessage) {
    const NoDisplayCase& c = GetParam();
    const QString program = QCoreApplication::applicationDirPath() + "/rariro";
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "rariro is not built";
    QTemporaryDir cwd;
    ASSERT_TRUE(cwd.isValid());
    // The user's data folder: <home>/.local/share/<maker's domain>/Rariro字帖.
    const QString logPath = cwd.path() + "/.local/share/" + QString::fromStdString(rariro::MakerDomain()) +
                            QStringLiteral("/Rariro字帖/vev.log");
    if (c.logIsAFolder) {
        ASSERT_TRUE(QDir().mkpath(logPath));
    }

    // Nothing that names a display or a Qt platform.
    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("HOME", cwd.path());
    if (c.display) env.insert("DISPLAY", c.display);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd.path());
    p.start(program, QStringList());
    ASSERT_TRUE(p.waitForFinished(20000));
    const std::string err = p.readAllStandardError().toStdString();

    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;  // no abort, no core dump
    EXPECT_EQ(p.exitCode(), 1) << err;
    EXPECT_NE(err.find(c.wantStderr), std::string::npos) << err;
    EXPECT_NE(err.find("no display found"), std::string::npos) << err;
    // The log goes to the user's data folder, never the working folder.
    EXPECT_FALSE(QFileInfo::exists(cwd.path() + "/vev.log"));
    if (!c.logIsAFolder) {
        EXPECT_TRUE(QFileInfo(logPath).isFile()) << logPath.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"NothingSet", nullptr, false, "Rariro字帖"},
                      NoDisplayCase{"EmptyDisplay", "", false, "Rariro字帖"},
                      NoDisplayCase{"LogUnopenable", nullptr, true,
                                    "[info] Failed to log to file, using default stderr"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
