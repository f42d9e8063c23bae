// SPDX-License-Identifier: GPL-3.0-or-later
// The logger: appends to its file (by default "vev.log" in the user's data
// folder), falls back to standard error with one info line when the file
// cannot be opened.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "helper/logger.h"

using namespace rariro;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        // Leave the other tests a logger that does not point into a removed folder.
        InitLogger("/nonexistent-dir/vev.log");
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(LoggerTest, AppendsToItsFileAtDebugLevel) {
    const std::string file = path("vev.log");
    {
        std::ofstream earlier(file);
        earlier << "earlier run\n";
    }
    ASSERT_TRUE(InitLogger(file));

    spdlog::debug("first line");
    spdlog::info("second line");
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind("earlier run\n", 0), 0u) << "the file was truncated: " << text;
    EXPECT_NE(text.find("[debug] first line"), std::string::npos) << text;
    EXPECT_NE(text.find("[info] second line"), std::string::npos) << text;
    EXPECT_LT(text.find("first line"), text.find("second line"));
}

TEST_F(LoggerTest, CreatesAMissingFileReadableAndWritableByAll) {
    const std::string file = path("new.log");
    const mode_t old = umask(0);
    const bool toFile = InitLogger(file);
    umask(old);
    ASSERT_TRUE(toFile);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

struct Unopenable {
    const char* name;
    const char* relative;  // inside the temporary folder; "" is the folder itself
    bool fifo = false;     // made as a FIFO first
};
void PrintTo(const Unopenable& c, std::ostream* os) { *os << c.name; }


class LoggerFallbackTest : public LoggerTest, public ::testing::WithParamInterface<Unopenable> {};

TEST_P(LoggerFallbackTest, WritesToStandardErrorAndSaysSo) {
    const std::string target = *GetParam().relative ? path(GetParam().relative) : dir.path().toStdString();
    if (GetParam().fifo) {
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    }
    testing::internal::CaptureStderr();
    const bool toFile = InitLogger(target);
    spdlog::debug("still logging");
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(toFile);
    EXPECT_NE(err.find("[info] Failed to log to file, using default stderr"), std::string::npos) << err;
    EXPECT_NE(err.find("[debug] still logging"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Paths, LoggerFallbackTest,
                         ::testing::Values(Unopenable{"MissingFolder", "no/such/folder/vev.log"},
                                           Unopenable{"PathIsAFolder", ""},
                                           // Opening it would wait for a reader: start-up hung.
                                           Unopenable{"PathIsAFifo", "vev.log", true}),
                         [](const ::testing::TestParamInfo<Unopenable>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
