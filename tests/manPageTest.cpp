// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages and the programs' --help say the same: every option in
// one is in the other, every option the command line's source knows is in
// both, the sections a manual page needs are there, and the page reads in
// the POSIX locale too.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/pdfInspect.h"

namespace {

std::string run(const std::string& command, int* status = nullptr) {
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int s = pclose(p);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

// The page's text without roff's escapes for "-" and fonts.
std::string manText(const std::string& program) {
    std::string page = testsupport::ReadFile(std::string(RARIRO_MANPAGE_DIR) + "/" + program + ".1");
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
    page = std::regex_replace(page, std::regex(R"(\\:)"), "");
    return page;
}

// Every option named in a text: "-o", "--output", "--opt" of "--opt=value".
std::set<std::string> options(const std::string& text) {
    std::set<std::string> found;
    static const std::regex option(R"((?:^|[\s\[(|,"'])(--?[a-z][a-z0-9-]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

std::string cliHelp() {
    std::string all = run(std::string(RARIRO_CLI) + " --help");
    for (const char* cmd : {"sheet", "batch", "fonts", "sample", "render", "pinyin", "info"}) {
        int status = -1;
        all += run(std::string(RARIRO_CLI) + " " + cmd + " --help", &status);
        EXPECT_EQ(status, 0) << cmd;
    }
    return all;
}

std::string describe(const std::set<std::string>& s) {
    std::string out;
    for (const std::string& x : s) out += x + " ";
    return out;
}

std::set<std::string> minus(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> d;
    for (const std::string& x : a)
        if (!b.count(x)) d.insert(x);
    return d;
}

TEST(ManPage, EveryOptionOfTheHelpIsInThePageAndNoOther) {
    const struct {
        const char* program;
        std::string help;
    } cases[] = {{"rariro-cli", cliHelp()}, {"rariro", run(std::string(RARIRO_GUI) + " --help")}};
    for (const auto& c : cases) {
        const std::set<std::string> help = options(c.help);
        const std::set<std::string> page = options(manText(c.program));
        EXPECT_GT(help.size(), 1u) << c.program;
        EXPECT_TRUE(minus(help, page).empty()) << c.program << ": in --help, not in the page: " << describe(minus(help, page));
        EXPECT_TRUE(minus(page, help).empty()) << c.program << ": in the page, not in --help: " << describe(minus(page, help));
    }
}

TEST(ManPage, EveryOptionTheCommandLineTakesIsDocumented) {
    // The options as the parsers compare them: string literals of src/cli
    // and of the render program.
    std::set<std::string> parsed;
    static const std::regex literal(R"re("(--?[a-z][a-z0-9-]*)")re");
    for (const char* folder : {"/src/cli", "/src/render"}) {
        const std::string dir = std::string(RARIRO_SOURCE_DIR) + folder;
        DIR* d = opendir(dir.c_str());
        ASSERT_NE(d, nullptr) << dir;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 4 || name.substr(name.size() - 4) != ".cpp") continue;
            const std::string text = testsupport::ReadFile(dir + "/" + name);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
                parsed.insert((*it)[1]);
        }
        closedir(d);
    }
    EXPECT_TRUE(parsed.count("--pinyin-style") && parsed.count("--seed")) << describe(parsed);
    const std::set<std::string> page = options(manText("rariro-cli"));
    EXPECT_TRUE(minus(parsed, page).empty()) << "taken but not documented: " << describe(minus(parsed, page));
}

TEST(ManPage, HasTheSectionsOfAManualPage) {
    for (const char* program : {"rariro", "rariro-cli"}) {
        const std::string page = manText(program);
        for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH \"OPTIONS\"",
                                    ".SH \"ENVIRONMENT\"", ".SH \"FILES\"", ".SH \"EXIT STATUS\"", ".SH \"EXAMPLES\"",
                                    ".SH \"SEE ALSO\""})
            EXPECT_NE(page.find(section), std::string::npos) << program << " lacks " << section;
    }
    const std::string cli = manText("rariro-cli");
    // The templates and levels as the window names them, each command's own part.
    for (const char* text : {"hanzi 3", "姓名字帖", "lv18", "二年级脱式综合", ".SS \"rariro-cli batch\""})
        EXPECT_NE(cli.find(text), std::string::npos) << text;
    EXPECT_NE(manText("rariro").find("RARIRO_NO_UPDATE_CHECK"), std::string::npos);
}

TEST(ManPage, ReadsInThePosixLocale) {
    int status = -1;
    run("command -v man >/dev/null", &status);
    if (status != 0) GTEST_SKIP() << "no man on this machine";
    for (const char* program : {"rariro", "rariro-cli"}) {
        const std::string page = std::string(RARIRO_MANPAGE_DIR) + "/" + program + ".1";
        const std::string out = run("env -i PATH=/usr/bin:/bin LANG=C MANWIDTH=80 man -l " + page + " 2>&1");
        // Nothing dropped with a warning; the Chinese as code points, and a note why.
        EXPECT_EQ(out.find("warning"), std::string::npos) << out;
        EXPECT_NE(out.find("<U+"), std::string::npos) << program;
        EXPECT_NE(out.find("LANG=C.UTF-8"), std::string::npos) << program;
        const std::string utf8 = run("env -i PATH=/usr/bin:/bin LANG=C.UTF-8 MANWIDTH=80 man -l " + page + " 2>&1");
        EXPECT_EQ(utf8.find("<U+"), std::string::npos) << program;
        EXPECT_NE(utf8.find("字帖"), std::string::npos) << program;
    }
}

}  // namespace
