// SPDX-License-Identifier: GPL-3.0-or-later
// rariro-cli's contract: exit status 0 on success, 1 when the work fails
// (message on standard error), 2 on a usage error; failed saves leave an
// earlier file alone.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <QImage>
#include <QString>

#include "support/imageCompare.h"
#include "support/pdfInspect.h"

using testsupport::RunCli;

namespace {

TEST(Cli, ExitStatusAndMessages) {
    const std::string dir = testsupport::MakeTempDir();
    struct Case {
        std::string args;
        int status;
        std::string says;  // part of the output
    };
    const Case cases[] = {
        {"--help", 0, "Usage: rariro-cli"},
        {"--version", 0, "rariro-cli 0.0.6~beta\n"},
        {"--version", 0, "GPL-3.0-or-later"},
        {"", 2, "Usage: rariro-cli"},
        {"nonsense", 2, "unknown command"},
        {"sheet", 2, "missing KIND"},
        {"sheet --help", 0, "--stroke-color"},
        {"sheet poems -o " + dir + "/x.pdf", 2, "unknown KIND"},
        {"sheet hanzi --text 天", 2, "missing -o"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --grid-color 1,2", 2, "bad --grid-color"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --stroke-color 1,2,300", 2, "bad --stroke-color"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --template 4", 2, "no such template"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --bogus 1", 2, "unknown option"},
        {"sheet hanzi -o " + dir + "/x.pdf", 2, "missing --text or --text-file"},
        {"sheet hanzi -o " + dir + "/x.pdf --text ''", 1, "Nothing to write: the text is empty."},
        // Each command explains itself on standard output; wrong use is status 2.
        {"sheet hanzi --help", 0, "--stroke-color"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 -h", 0, "--stroke-color"},
        {"batch --help", 0, "--allow-outside"},
        {"render --help", 0, "Usage: rariro-cli render"},
        {"info --help", 0, "Usage: rariro-cli info"},
        {"fonts --help", 0, "Usage: rariro-cli fonts"},
        {"sample --help", 0, "Usage: rariro-cli sample"},
        {"pinyin --help", 0, "--pinyin-style"},
        {"info", 2, "missing CHARS"},
        {"render a.pdf", 2, "takes IN.pdf and OUT.png"},
        {"fonts x", 2, "unexpected 'x'"},
        {"sample", 2, "missing -o"},
        {"pinyin", 2, "missing TEXT"},
        {"batch --jobs=0 x", 2, "--jobs takes"},
        {"batch --bogus x", 2, "unknown option"},
        {"sheet hanzi --text=天地 --output=" + dir + "/eq.pdf --template=1", 0, ""},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --pages 3", 2, "--pages does not apply to hanzi"},
        {"sheet article -o " + dir + "/x.pdf --text 天 --answers", 2, "--answers does not apply"},
        {"sheet math -o " + dir + "/x.pdf --template 5", 2, "(use --level)"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --font songti", 2, "--font does not apply"},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --binding=1", 2, "--binding takes no value"},
        {"sheet hanzi -o " + dir + "/x.pdf stray", 2, "unexpected 'stray'"},
        // The word list as text (what the server's page sends): checked whole.
        {"sheet phonetic -o " + dir + "/w.pdf --text 银行 --words '银行 yín xíng'", 0, ""},
        {"sheet phonetic -o " + dir + "/w.pdf --text 银行 --words '银行 yin9 hang2'", 2, "--words: line 1"},
        {"sheet english -o " + dir + "/w.pdf --text a --words '银行 yín háng'", 2, "--words does not apply"},
        {"sheet hanzi -o " + dir + "/x.pdf --text-file " + dir + "/missing.txt", 1, "Cannot read"},
        {"sheet hanzi -o " + dir + "/no/such/dir/x.pdf --text 天", 1, "Cannot write"},
        {"sheet hanzi -o " + dir + "/ok.pdf --text 天地 --template 1 --binding --grid-color 156,48,48", 0, ""},
        {"sheet math -o " + dir + "/m.pdf --seed -1", 2, "--seed takes"},
        {"sheet math -o " + dir + "/m.pdf --seed 12x", 2, "--seed takes"},
        {"sheet math -o " + dir + "/m.pdf --seed 99999999999999999999", 2, "--seed takes"},
        {"sheet math -o " + dir + "/m.pdf --level lv8 --pages 3 --answers --seed 18446744073709551615", 0, ""},
        {"fonts", 0, "kaiti"},
        // The page limit's advice names the cap, which --max-pages keeps to.
        {"sheet article -o " + dir + "/x.pdf --text-file " + dir + "/long.txt --max-pages 1", 1,
         "(at most 1000000)."},
        {"sheet hanzi -o " + dir + "/x.pdf --text 天 --max-pages 1000001", 2, "from 1 to 1000000"},
        {"batch --max-pages 1000001 x", 2, "from 1 to 1000000"},
    };
    {
        std::ofstream longText(dir + "/long.txt");
        for (int i = 0; i < 300; ++i) longText << "天地人";
    }
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = RunCli(c.args, &status);
        EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
    EXPECT_EQ(testsupport::ReadFile(dir + "/ok.pdf").substr(0, 5), "%PDF-");
    // Three problem pages and three answer pages.
    EXPECT_EQ(testsupport::ReadPdfWordsFromFile(dir + "/m.pdf").pages.size(), 6u);
}


// A wrong command line says why and where to read more, in two lines: the
// whole usage after the reason scrolled the reason away.
TEST(Cli, UsageErrorsGiveTheReasonAndPointToHelp) {
    const std::pair<std::string, std::string> cases[] = {
        {"sheet hanzi -o x.pdf --bogus 1", "rariro-cli sheet: unknown option '--bogus'\nTry 'rariro-cli sheet --help'\n"},
        {"sheet", "rariro-cli sheet: missing KIND\nTry 'rariro-cli sheet --help'\n"},
        {"batch --jobs 0 x", "rariro-cli batch: --jobs takes a number from 1 to 256\nTry 'rariro-cli batch --help'\n"},
        {"pinyin", "rariro-cli pinyin: missing TEXT\nTry 'rariro-cli pinyin --help'\n"},
        {"info", "rariro-cli info: missing CHARS\nTry 'rariro-cli info --help'\n"},
        {"sample", "rariro-cli sample: missing -o OUT.pdf\nTry 'rariro-cli sample --help'\n"},
        {"fonts x", "rariro-cli fonts: unexpected 'x'\nTry 'rariro-cli fonts --help'\n"},
        {"nonsense", "rariro-cli: unknown command 'nonsense'\nTry 'rariro-cli --help'\n"},
    };
    for (const auto& [args, says] : cases) {
        int status = -1;
        EXPECT_EQ(RunCli(args, &status), says) << args;
        EXPECT_EQ(status, 2) << args;
    }
}

// One language per run: Chinese under a zh_* locale, English otherwise, for
// the messages about files and options and for the notes about the content
// alike (they used to come half in each whatever the locale).
TEST(Cli, MessagesFollowTheLocale) {
    const std::string dir = testsupport::MakeTempDir();
    struct Case {
        const char* locale;
        std::string args;
        const char* says;
        const char* never;
    };
    const Case cases[] = {
        {"C", "sheet hanzi -o " + dir + "/x.pdf --text ''", "Nothing to write: the text is empty.", "请输入"},
        {"zh_CN.UTF-8", "sheet hanzi -o " + dir + "/x.pdf --text ''", "请输入要生成字帖的内容。", "Nothing"},
        {"C", "sheet hanzi -o " + dir + "/x.pdf --text '天😀'", "These characters cannot be shown: 😀", "以下字"},
        {"zh_TW.UTF-8", "sheet hanzi -o " + dir + "/x.pdf --text '天😀'", "以下字无法显示：😀", "These"},
        {"en_GB.UTF-8", "sheet hanzi -o /nonexistent/x.pdf --text 天", "Cannot write [/nonexistent/x.pdf]", "无法"},
        {"zh_CN.UTF-8", "sheet hanzi -o /nonexistent/x.pdf --text 天", "无法写入 [/nonexistent/x.pdf]", "Cannot"},
        {"C", "sheet hanzi -o " + dir + "/y.pdf --text '😀'", "no sheet was written", "字帖未生成"},
        // A sheet with nothing to practise is an error, not a blank page.
        {"C", "sheet hanzi -o " + dir + "/b.pdf --text ' '", "nothing to practise; no sheet was written", "空格"},
        {"zh_CN.UTF-8", "sheet article -o " + dir + "/b.pdf --text ' \n\t'", "没有可练习的字，字帖未生成", "nothing"},
        {"C", "sheet hanzi -o " + dir + "/b.pdf --text '，。!'", "no sheet was written", "字帖未生成"},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string out = testsupport::RunCliIn(c.locale, c.args, &status);
        EXPECT_NE(out.find(c.says), std::string::npos) << c.locale << " " << c.args << "\n" << out;
        EXPECT_EQ(out.find(c.never), std::string::npos) << c.locale << " " << c.args << "\n" << out;
        if (std::string(c.says).find("no sheet was written") != std::string::npos ||
            std::string(c.says).find("字帖未生成") != std::string::npos) {
            EXPECT_EQ(status, 1) << c.locale << " " << c.args << "\n" << out;
        }
    }
    EXPECT_NE(::access((dir + "/b.pdf").c_str(), F_OK), 0);
}
TEST(Cli, FailedSaveLeavesTheEarlierFile) {
    const std::string dir = testsupport::MakeTempDir();
    std::ofstream(dir + "/sheet.pdf") << "earlier sheet";
    int status = -1;
    // An empty text writes nothing over the file.
    RunCli("sheet hanzi -o " + dir + "/sheet.pdf --text ''", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testsupport::ReadFile(dir + "/sheet.pdf"), "earlier sheet");
}

// One seed, one sheet: every run with the same seed writes the same file
// and the same preview, the batch command writes it so too while it writes
// other arithmetic sheets beside it, and a sheet without a seed previews its
// own problems (the preview used to draw from the generator the sheet was
// drawing from). SOURCE_DATE_EPOCH fixes the dates, the only other bytes
// in which two writes may differ.
TEST(Cli, OneSeedOneSheetAndItsPreview) {
    const std::string d = testsupport::MakeTempDir() + "/";
    setenv("SOURCE_DATE_EPOCH", "1765843200", 1);
    int status = -1;
    for (int i = 0; i < 5; ++i) {
        const std::string name = d + "p" + std::to_string(i);
        const std::string out =
            RunCli("sheet math --seed 42 --level lv8 --pages 3 -o " + name + ".pdf --preview " + name + ".png", &status);
        ASSERT_EQ(status, 0) << out;
    }
    const std::string pdf = testsupport::ReadFile(d + "p0.pdf"), png = testsupport::ReadFile(d + "p0.png");
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(testsupport::ReadFile(d + "p" + std::to_string(i) + ".pdf") == pdf) << "run " << i;
        EXPECT_TRUE(testsupport::ReadFile(d + "p" + std::to_string(i) + ".png") == png) << "run " << i;
    }

    std::string jobs;
    for (int i = 0; i < 6; ++i) {
        const std::string seed = i % 2 == 0 ? "42" : std::to_string(1000 + i);
        jobs += "{\"kind\": \"math\", \"level\": \"lv8\", \"pages\": 3, \"seed\": " + seed + ", \"output\": \"" + d +
                "b" + std::to_string(i) + ".pdf\", \"preview\": \"" + d + "b" + std::to_string(i) + ".png\"}\n";
    }
    std::ofstream(d + "jobs.txt") << jobs;
    const std::string out = RunCli("batch " + d + "jobs.txt --jobs 3", &status);
    ASSERT_EQ(status, 0) << out;
    for (int i = 0; i < 6; i += 2) {
        EXPECT_TRUE(testsupport::ReadFile(d + "b" + std::to_string(i) + ".pdf") == pdf) << "job " << i;
        EXPECT_TRUE(testsupport::ReadFile(d + "b" + std::to_string(i) + ".png") == png) << "job " << i;
    }
    unsetenv("SOURCE_DATE_EPOCH");

    // Without a seed: the preview is the page the file has (as rendered from
    // the file), and the comparison tells another sheet's page apart.
    RunCli("sheet math --level lv8 --pages 3 -o " + d + "r.pdf --preview " + d + "r.png", &status);
    ASSERT_EQ(status, 0);
    RunCli("render " + d + "r.pdf " + d + "rendered.png", &status);
    ASSERT_EQ(status, 0);
    const QImage rendered(QString::fromStdString(d + "rendered.png"));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_LT(testsupport::WorstBlock(QImage(QString::fromStdString(d + "r.png")), rendered, 8), 64);
    EXPECT_GE(testsupport::WorstBlock(QImage(QString::fromStdString(d + "p0.png")), rendered, 8), 64);
}

TEST(Cli, TextFromStandardInput) {
    const std::string dir = testsupport::MakeTempDir();
    int status = -1;
    RunCli("sheet hanzi -o " + dir + "/in.pdf --text-file - < /dev/null", &status);
    EXPECT_EQ(status, 1);  // empty input is no content
    std::ofstream(dir + "/in.txt") << "天 地\n";
    const std::string out = RunCli("sheet hanzi -o " + dir + "/in.pdf --text-file - < " + dir + "/in.txt", &status);
    EXPECT_EQ(status, 0) << out;
    auto doc = testsupport::ReadPdfWordsFromFile(dir + "/in.pdf");
    EXPECT_EQ(doc.find(0, "地").size(), 4u);
}

// Paths are checked before any work: the sheet and its preview must be two
// files (the preview used to replace the sheet), and neither may be
// something that is not a regular file.
TEST(Cli, OutputPathsAreCheckedBeforeAnyWork) {
    const std::string dir = testsupport::MakeTempDir();
    std::ofstream(dir + "/sheet.pdf") << "earlier sheet";
    ASSERT_EQ(::symlink("sheet.pdf", (dir + "/link.pdf").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const std::string sheet = dir + "/sheet.pdf";
    const Case cases[] = {
        {"-o " + sheet + " --preview " + sheet, 2, "the sheet and its preview cannot be the same file"},
        {"-o " + sheet + " --preview " + dir + "/link.pdf", 2, "the sheet and its preview cannot be the same file"},
        {"-o " + dir + "/fifo", 1, "Cannot write [" + dir + "/fifo]: it is a FIFO"},
        {"-o " + dir + "/new.pdf --preview " + dir, 1, "Cannot write [" + dir + "]: a folder has that name"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = RunCli("sheet hanzi --text 天 " + c.args, &status);
        EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
    EXPECT_EQ(testsupport::ReadFile(sheet), "earlier sheet");
    EXPECT_NE(::access((dir + "/new.pdf").c_str(), F_OK), 0);
}

// A sheet beyond the page limit is refused before any work, saying how many
// pages the text needs; --max-pages allows more.
TEST(Cli, PageLimit) {
    const std::string dir = testsupport::MakeTempDir();
    std::string text;
    for (int i = 0; i < 60; ++i) text += "天";
    int status = -1;
    std::string out = RunCli("sheet hanzi -o " + dir + "/s.pdf --max-pages 1 --text " + text, &status);
    EXPECT_EQ(status, 1) << out;
    const std::string says = "The text needs ";
    ASSERT_NE(out.find(says), std::string::npos) << out;
    const int needed = std::atoi(out.c_str() + out.find(says) + says.size());
    EXPECT_GT(needed, 1);
    EXPECT_NE(out.find("more than the limit of 1;"), std::string::npos) << out;
    EXPECT_NE(::access((dir + "/s.pdf").c_str(), F_OK), 0);

    out = RunCli("sheet hanzi -o " + dir + "/s.pdf --max-pages " + std::to_string(needed) + " --text " + text, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(testsupport::ReadPdfWordsFromFile(dir + "/s.pdf").pages.size(), size_t(needed));

    // The default limit is 1,000 pages.
    std::ofstream(dir + "/long.txt") << [] {
        std::string t;
        for (int i = 0; i < 20000; ++i) t += "天";
        return t;
    }();
    out = RunCli("sheet hanzi -o " + dir + "/s.pdf --text-file " + dir + "/long.txt", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("more than the limit of 1000;"), std::string::npos) << out;
}

}  // namespace

// ---- batch ----

namespace {

std::string writeJobs(const std::string& dir, const std::string& lines) {
    const std::string path = dir + "/jobs.jsonl";
    std::ofstream(path) << lines;
    return path;
}

// Bad lines are named by their number and make no sheet; the good lines
// around them are all written, whole; the run ends with status 1.
TEST(CliBatch, BadAndFailingJobsAmongGoodOnes) {
    const std::string d = testsupport::MakeTempDir();
    std::ofstream(d + "/words.txt") << "春天 夏天 秋天\n";
    const std::string jobs =
        "{\"kind\": \"hanzi\", \"template\": 1, \"text\": \"天地人\", \"output\": \"" + d + "/a.pdf\"}\n"
        "\n"
        "# a comment\n"
        "{\"kind\": \"hanzi\", \"text\": \"天\"\n"                                                   // 4: not JSON
        "{\"kind\": \"poems\", \"text\": \"天\", \"output\": \"" + d + "/p.pdf\"}\n"                 // 5: bad kind
        "{\"kind\": \"terms\", \"text_file\": \"" + d + "/words.txt\", \"title\": \"默写\", \"output\": \"" + d + "/b.pdf\"}\n"
        "{\"kind\": \"hanzi\", \"text\": \"天\", \"output\": \"" + d + "/words.txt/c.pdf\"}\n"     // 7: cannot write
        "{\"kind\": \"math\", \"level\": \"lv6\", \"pages\": 3, \"binding\": true, \"answers\": true, \"seed\": 9, \"output\": \"" + d + "/m.pdf\"}\n"
        "{\"kind\": \"hanzi\", \"text\": \"地\", \"output\": \"" + d + "/a.pdf\"}\n"                // 9: same output as line 1
        "{\"kind\": \"hanzi\", \"text\": \"地\", \"template\": \"x\", \"output\": \"" + d + "/e.pdf\"}\n"  // 10: bad option
        "[1, 2]\n"                                                                                   // 11: not an object
        "{\"kind\": \"english\", \"text\": \"Hello\", \"grid-color\": [1, 2, 3], \"output\": \"" + d + "/f.pdf\"}\n";
    int status = -1;
    const std::string out = RunCli("batch --jobs 2 " + writeJobs(d, jobs), &status);
    EXPECT_EQ(status, 1) << out;
    for (const char* line : {"line 4: not JSON", "line 5: unknown KIND", "line 7: Cannot write", "line 9 (", "line 10: bad --template",
                             "line 11: not a JSON object", "4 sheets written, 6 failed"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    for (const char* line : {"line 1", "line 6", "line 8", "line 12"})
        EXPECT_EQ(out.find(std::string(line) + ":"), std::string::npos) << line << "\n" << out;
    // Each good job's sheet is there, complete, with what it asked for.
    EXPECT_EQ(testsupport::ReadPdfWordsFromFile(d + "/a.pdf").find(0, "地").size(), 4u);
    const auto words = testsupport::ReadPdfWordsFromFile(d + "/b.pdf");
    ASSERT_TRUE(words.ok);
    EXPECT_EQ(words.find(0, "默写").size(), 1u);
    const auto math = testsupport::ReadPdfWordsFromFile(d + "/m.pdf");
    ASSERT_TRUE(math.ok);
    EXPECT_EQ(math.pages.size(), 6u);  // three pages of problems, three of answers
    EXPECT_TRUE(testsupport::ReadPdfWordsFromFile(d + "/f.pdf").ok);
    EXPECT_FALSE(std::ifstream(d + "/p.pdf").good());
    EXPECT_FALSE(std::ifstream(d + "/e.pdf").good());
}

TEST(CliBatch, UsageAndAllGood) {
    const std::string d = testsupport::MakeTempDir();
    int status = -1;
    EXPECT_NE(RunCli("batch", &status).find("missing JOBS"), std::string::npos);
    EXPECT_EQ(status, 2);
    RunCli("batch " + d + "/missing.jsonl", &status);
    EXPECT_EQ(status, 1);
    std::string jobs;
    for (int i = 0; i < 6; ++i)
        jobs += "{\"kind\": \"article\", \"template\": " + std::to_string(i) + ", \"text\": \"床前明月光\", \"output\": \"" + d +
                "/s" + std::to_string(i) + ".pdf\", \"preview\": \"" + d + "/s" + std::to_string(i) + ".png\"}\n";
    const std::string out = RunCli("batch " + writeJobs(d, jobs), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("6 sheets written, 0 failed"), std::string::npos) << out;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(testsupport::ReadPdfWordsFromFile(d + "/s" + std::to_string(i) + ".pdf").find(0, "明").empty()) << i;
        EXPECT_EQ(testsupport::ReadFile(d + "/s" + std::to_string(i) + ".png").substr(1, 3), "PNG") << i;
    }
}

// Lines of a job file from someone else: each refused by its number, with
// the reason, before any sheet is written; nothing outside the folders is
// read or written.
TEST(CliBatch, HostileJobLines) {
    const std::string root = testsupport::MakeTempDir();
    const std::string d = root + "/work";
    ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
    std::ofstream(root + "/secret.txt") << "天地人\n";
    ASSERT_EQ(::symlink(root.c_str(), (d + "/up").c_str()), 0);
    // Links to folders and files that the batch itself makes: two names of
    // one file before either exists.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"term2", "current"}, {"t3/deep", "cur3"}, {"t4/f.pdf", "f4.pdf"}, {"current", "chain"},
             {"term2/..", "back"}, {"../../elsewhere", "away"}, {"loopA", "loopB"}, {"loopB", "loopA"}})
        ASSERT_EQ(::symlink(from, (d + "/" + to).c_str()), 0) << to;
    struct Case {
        std::string line;
        std::string says;
    };
    const std::string text = "\"kind\": \"hanzi\", \"text\": \"天\", ";
    const Case cases[] = {
        {"{" + text + "\"output\": \"" + root + "/out.pdf\"}", "outside the current folder"},
        {"{" + text + "\"output\": \"../out.pdf\"}", "outside the current folder"},
        {"{" + text + "\"output\": \"up/out.pdf\"}", "outside the current folder"},
        {"{\"kind\": \"hanzi\", \"text_file\": \"" + root + "/secret.txt\", \"output\": \"s.pdf\"}",
         "outside the current folder"},
        {"{" + text + "\"dict\": \"up/secret.txt\", \"output\": \"s2.pdf\"}", "outside the current folder"},
        {"{" + text + "\"output\": \"./same.pdf\"}", "line 1 already writes"},
        {"{" + text + "\"output\": \"sub/../same.pdf\"}", "line 1 already writes"},
        {"{" + text + "\"output\": \"" + d + "/same.pdf\"}", "line 1 already writes"},
        {"{" + text + "\"output\": \"x.pdf\", \"preview\": \"same.pdf\"}", "line 1 already writes"},
        {"{" + text + "\"output\": \"jobs.jsonl\"}", "the job file"},
        {"{" + text + "\"output\": \"m.pdf\", \"max-pages\": 5000}", "the batch's limit"},
        {"{" + text + "\"output\": \"c.pdf\", \"grid-color\": [1e300, 2, 3]}", "whole numbers from 0 to 255"},
        {"{" + text + "\"output\": \"c.pdf\", \"grid-color\": [1.7, 2, 3]}", "whole numbers from 0 to 255"},
        {"{" + text + "\"output\": \"c.pdf\", \"grid-color\": [1, 2]}", "whole numbers from 0 to 255"},
        {"{" + text + "\"output\": \"c.pdf\", \"blank\": 1e300}", "takes a whole number"},
        {"{" + text + "\"output\": \"d.pdf\", \"output\": \"e.pdf\"}", "\"output\" is given twice"},
        {"{" + text + "\"output\": \"d.pdf\", \"o\": \"e.pdf\"}", "\"o\" is given twice"},
        {"{" + text + "\"output\": \"t45\\u0000.pdf\"}", "a NUL or a broken character"},
        {"{" + text + "\"output\": \"s\\ud800.pdf\"}", "a NUL or a broken character"},
        {"{" + text + "\"output\": \"current/u1.pdf\"}", "line 2 already writes"},
        {"{" + text + "\"output\": \"chain/u1.pdf\"}", "line 2 already writes"},
        {"{" + text + "\"output\": \"x2.pdf\", \"preview\": \"term2/../term2/u1.pdf\"}", "line 2 already writes"},
        {"{" + text + "\"output\": \"cur3/x.pdf\"}", "line 3 already writes"},
        {"{" + text + "\"output\": \"t4/f.pdf\"}", "line 4 already writes"},
        {"{" + text + "\"output\": \"back/same.pdf\"}", "line 1 already writes"},
        {"{" + text + "\"output\": \"away/out.pdf\"}", "outside the current folder"},
        {"{" + text + "\"output\": \"loopA/out.pdf\"}", "Too many levels of symbolic links"},
        {"{\"kind\": \"hanzi\", \"text\": \" \\n \", \"output\": \"blank.pdf\"}", "nothing to practise"},
        {"{\"kind\": \"article\", \"text\": \"\\t\", \"output\": \"blank2.pdf\"}", "nothing to practise"},
    };
    // The good lines the cases collide with, each made once.
    const char* const firsts[] = {"same.pdf", "term2/u1.pdf", "t3/deep/x.pdf", "f4.pdf"};
    std::string jobs;
    for (const char* first : firsts) jobs += "{" + text + "\"output\": \"" + first + "\"}\n";
    for (const Case& c : cases) jobs += c.line + "\n";
    // A seed beyond a million but within 2^53 is a seed, as on the command line.
    jobs += "{\"kind\": \"math\", \"seed\": 5000000000, \"output\": \"out/seed.pdf\"}\n";
    std::ofstream(d + "/jobs.jsonl") << jobs;
    // Relative paths are taken from the current folder.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(d.c_str()), 0);
    struct Back {
        char* to;
        ~Back() {
            if (::chdir(to) != 0) std::abort();
            std::free(to);
        }
    } back{before};
    int status = -1;
    const std::string out = RunCli("batch --jobs 2 " + d + "/jobs.jsonl", &status);
    EXPECT_EQ(status, 1) << out;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = "line " + std::to_string(i + 1 + std::size(firsts));
        const size_t at = out.find(line + " (") != std::string::npos ? out.find(line + " (") : out.find(line + ":");
        ASSERT_NE(at, std::string::npos) << cases[i].line << "\n" << out;
        EXPECT_NE(out.substr(at, out.find('\n', at) - at).find(cases[i].says), std::string::npos)
            << cases[i].line << "\n" << out;
    }
    EXPECT_NE(out.find(std::to_string(std::size(firsts) + 1) + " sheets written, " + std::to_string(std::size(cases)) +
                       " failed"),
              std::string::npos)
        << out;
    // Each file of two names holds its first line's sheet, through both names.
    EXPECT_TRUE(testsupport::ReadPdfWordsFromFile(d + "/current/u1.pdf").ok);
    EXPECT_TRUE(testsupport::ReadPdfWordsFromFile(d + "/f4.pdf").ok);
    EXPECT_FALSE(std::ifstream(root + "/../elsewhere").good());
    EXPECT_TRUE(testsupport::ReadPdfWordsFromFile(d + "/out/seed.pdf").ok);  // its folder made
    EXPECT_FALSE(std::ifstream(root + "/out.pdf").good());
    EXPECT_FALSE(std::ifstream(d + "/t45").good());
    // With --allow-outside the same outside output is written.
    std::ofstream(d + "/out.jsonl") << "{" + text + "\"output\": \"../out.pdf\"}\n";
    RunCli("batch --allow-outside " + d + "/out.jsonl", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::ifstream(root + "/out.pdf").good());
}

// An interrupted batch stops between pages, leaves no temporary file and
// no partial sheet, and lists what it wrote.
TEST(CliBatch, InterruptedBatchStopsCleanly) {
    const std::string d = testsupport::MakeTempDir();
    std::string jobs;
    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "天地人你我他上下";
    for (int i = 0; i < 30; ++i)
        jobs += "{\"kind\": \"hanzi\", \"text\": \"" + longText + "\", \"output\": \"" + d + "/s" +
                std::to_string(i) + ".pdf\"}\n";
    std::ofstream(d + "/jobs.jsonl") << jobs;
    std::ofstream(d + "/s5.pdf") << "earlier sheet";
    int status = -1;
    // The signal comes once the first sheet is written, however fast the
    // machine: a fixed wait let a quick machine finish every sheet first.
    const std::string out = RunCli("batch --jobs 1 " + d + "/jobs.jsonl & pid=$!; n=0; while [ ! -e " + d +
                                       "/s0.pdf ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done; kill -INT $pid; "
                                       "wait $pid",
                                   &status);
    EXPECT_EQ(status, 130) << out;
    EXPECT_NE(out.find("Stopped by a signal. Written:"), std::string::npos) << out;
    EXPECT_NE(out.find("not begun"), std::string::npos) << out;
    EXPECT_EQ(testsupport::ReadFile(d + "/s5.pdf"), "earlier sheet");
    DIR* dir = ::opendir(d.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        EXPECT_FALSE(name.size() > 2 && name[0] == '.' && name != "..") << "left behind: " << name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0 && name != "s5.pdf") {
            EXPECT_TRUE(testsupport::ReadPdfWordsFromFile(d + "/" + name).ok) << name;
        }
    }
    ::closedir(dir);
}

}  // namespace

namespace {

// An output that is one of the command's inputs, by any name, is refused
// before anything is written, and the input stays as it was.
TEST(Cli, OutputNeverOverAnInput) {
    const std::string dir = testsupport::MakeTempDir();
    int status = -1;
    RunCli("sheet hanzi --text 天地 -o " + dir + "/in.pdf", &status);
    ASSERT_EQ(status, 0);
    std::ofstream(dir + "/words.txt") << "天地 tiān dì\n";
    std::ofstream(dir + "/text.txt") << "天地人\n";
    ASSERT_EQ(::link((dir + "/in.pdf").c_str(), (dir + "/hard.pdf").c_str()), 0);
    ASSERT_EQ(::symlink("in.pdf", (dir + "/soft.pdf").c_str()), 0);
    const std::string pdf = testsupport::ReadFile(dir + "/in.pdf");
    const std::string d = dir + "/";
    const std::string cases[] = {
        "render " + d + "in.pdf " + d + "in.pdf",
        "render " + d + "in.pdf " + d + "./in.pdf",
        "render " + d + "in.pdf " + d + "hard.pdf",
        "render " + d + "in.pdf " + d + "soft.pdf",
        "render " + d + "soft.pdf " + d + "in.pdf",
        "sheet hanzi --text-file " + d + "text.txt -o " + d + "text.txt",
        "sheet hanzi --text 天 --dict " + d + "words.txt -o " + d + "ok.pdf --preview " + d + "../" +
            dir.substr(dir.rfind('/') + 1) + "/words.txt",
    };
    for (const std::string& c : cases) {
        const std::string out = RunCli(c, &status);
        EXPECT_EQ(status, 2) << c << "\n" << out;
        EXPECT_NE(out.find("is the input file"), std::string::npos) << c << "\n" << out;
    }
    EXPECT_EQ(testsupport::ReadFile(dir + "/in.pdf"), pdf);
    EXPECT_EQ(testsupport::ReadFile(dir + "/text.txt"), "天地人\n");
    EXPECT_EQ(testsupport::ReadFile(dir + "/words.txt"), "天地 tiān dì\n");
    // A named input that cannot be read is an error, whichever option names it.
    for (const std::string& c : {"render " + d + "missing.pdf " + d + "x.png",
                                 "sheet hanzi --text 天 --dict " + d + "missing.txt -o " + d + "x.pdf",
                                 "pinyin --dict " + d + "missing.txt 银行"}) {
        const std::string out = RunCli(c, &status);
        EXPECT_EQ(status, 1) << c;
        EXPECT_NE(out.find("Cannot read [" + d + "missing"), std::string::npos) << c << "\n" << out;
    }
}

}  // namespace

// Arguments a command does not take are refused with the reason, and a
// failure is told once in the command's own words.
TEST(Cli, StrayArgumentsRefusedAndFailuresToldOnce) {
    const std::string dir = testsupport::MakeTempDir();
    {
        std::ofstream(dir + "/not.pdf") << "hello, this is no PDF\n";
    }
    struct Case {
        std::string args;
        int status;
        std::string says;     // part of the output
        std::string notSays;  // never in the output
    };
    const Case cases[] = {
        {"--version extra", 2, "--version takes no arguments", "GPL"},
        // Not the rows of "- - b o g u s".
        {"info --bogus", 2, "unknown option '--bogus'", "\t"},
        {"info 永 --order --bogus", 2, "unknown option '--bogus'", "\t"},
        {"info 永 --order", 0, "永\t", "unknown"},
        {"render " + dir + "/not.pdf " + dir + "/out.png", 1, "as a PDF", "FPDF_ERR"},
        {"render " + dir + "/not.pdf " + dir + "/out.png", 1, "as a PDF", "Error due to"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = RunCli(c.args, &status);
        EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
        EXPECT_EQ(out.find(c.notSays), std::string::npos) << c.args << "\n" << out;
    }
}
