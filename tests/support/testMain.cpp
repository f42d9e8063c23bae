// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: an application object first (the program data folder
// and the fonts resolve from it; widgets need the GUI flavour), then
// GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "helper/upgrade.h"
#include "support/tempRoot.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Every temporary file of the run goes under one folder, removed at exit.
    testsupport::TestRoot();
    // Nor does any window state (the forms at close, recent files) reach
    // the user's own configuration folder.
    const std::string config = testsupport::TestRoot() + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Nor any note of the cache folder (the stroke database's checksum).
    const std::string cache = testsupport::TestRoot() + "/cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    QApplication app(argc, argv);
    // No test reaches the maker's server: the start-up check of every window
    // a test builds goes to a closed local port and fails silently.
    rariro::SetUpgradeBaseUrlForTesting(QUrl(QStringLiteral("http://127.0.0.1:1")), 2000);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    testsupport::RemoveTestRoot();
    return status;
}
