// The logger: appends to "vev.log" in the user's state folder, falls back to
// standard error with one info line when the file cannot be opened.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

// Sets (or, for nullptr, unsets) an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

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

TEST_F(LoggerTest, AppendsToVevLogInTheStateFolderAtDebugLevel) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("rariro"));
    const std::string file = path("rariro/vev.log");
    {
        std::ofstream earlier(file);
        earlier << "earlier run\n";
    }
    const EnvVar state("XDG_STATE_HOME", dir.path().toStdString().c_str());
    const bool toFile = InitLogger();
    ASSERT_TRUE(toFile);

    spdlog::debug("first line");
    spdlog::info("second line");
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind("earlier run\n", 0), 0u) << "the file was truncated: " << text;
    EXPECT_NE(text.find("[debug] first line"), std::string::npos) << text;
    EXPECT_NE(text.find("[info] second line"), std::string::npos) << text;
    EXPECT_LT(text.find("first line"), text.find("second line"));
}

struct LogPathCase {
    const char* name;
    const char* stateHome;  // XDG_STATE_HOME, nullptr for unset
    const char* home;       // HOME, nullptr for unset
    const char* expected;   // in all three a leading "@" stands for the temporary folder
};

TEST_F(LoggerTest, LogFilePathFollowsTheXdgStateFolderAndMakesIt) {
    const LogPathCase cases[] = {
        {"state folder set", "@/state", "@", "@/state/rariro/vev.log"},
        {"state folder unset", nullptr, "@", "@/.local/state/rariro/vev.log"},
        {"relative state folder is ignored", "state", "@", "@/.local/state/rariro/vev.log"},
        {"empty state folder is ignored", "", "@", "@/.local/state/rariro/vev.log"},
        {"neither set: the working directory", nullptr, nullptr, "vev.log"},
        {"relative HOME is ignored", nullptr, "home", "vev.log"},
    };
    const std::string root = dir.path().toStdString();
    auto expand = [&](const char* v) -> std::string {
        std::string s = v;
        if (!s.empty() && s[0] == '@') s = root + s.substr(1);
        return s;
    };
    for (const LogPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string state = c.stateHome ? expand(c.stateHome) : "";
        const std::string home = c.home ? expand(c.home) : "";
        const EnvVar s("XDG_STATE_HOME", c.stateHome ? state.c_str() : nullptr);
        const EnvVar h("HOME", c.home ? home.c_str() : nullptr);
        const std::string got = LogFilePath();
        EXPECT_EQ(got, expand(c.expected));
        if (got != logFileName) {
            EXPECT_TRUE(QFileInfo(QFileInfo(QString::fromStdString(got)).path()).isDir()) << got;
        }
    }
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
