// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs look for their data folder: beside a build tree's bin
// folder, or in share/rariro of the prefix they are installed under.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "helper/utils.h"

using namespace rariro;

namespace {

struct DataDirCase {
    const char* name;
    std::vector<const char*> folders;  // made under a fresh root
    std::vector<const char*> files;    // empty files made under the root
    const char* exeDir;                // the programs' folder, under the root
    const char* expected;              // the data folder, under the root
};

TEST(DataDirForExecutableDir, FindsTheBuildTreeOrTheInstalledPrefix) {
    const DataDirCase cases[] = {
        {"Debian package", {"usr/bin", "usr/share/rariro/fonts"}, {}, "usr/bin", "usr/share/rariro"},
        {"local prefix", {"usr/local/bin", "usr/local/share/rariro"}, {}, "usr/local/bin", "usr/local/share/rariro"},
        {"build tree", {"build/bin", "build/Resources/fonts"}, {}, "build/bin", "build/Resources"},
        // A build tree that also holds a share/rariro (say, a staged install) still uses its own.
        {"both present", {"p/bin", "p/Resources", "p/share/rariro"}, {}, "p/bin", "p/Resources"},
        // Missing data names the build tree's folder: that is where a build puts it.
        {"no data folder", {"usr/bin", "usr/share"}, {}, "usr/bin", "usr/Resources"},
        {"share/rariro is a file", {"usr/bin", "usr/share"}, {"usr/share/rariro"}, "usr/bin", "usr/Resources"},
        // An untidy folder path resolves the same.
        {"trailing slash and dot", {"usr/bin", "usr/share/rariro"}, {}, "usr/./bin/", "usr/share/rariro"},
    };
    for (const DataDirCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const char* d : c.folders) ASSERT_TRUE(QDir(root.path()).mkpath(d));
        for (const char* f : c.files) {
            QFile file(root.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const std::string base = root.path().toStdString() + "/";
        EXPECT_EQ(DataDirForExecutableDir(base + c.exeDir), base + c.expected);
    }
}

}  // namespace
