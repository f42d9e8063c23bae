// rariro-cli's contract: exit status 0 on success, 1 when the work fails
// (message on standard error), 2 on a usage error; failed saves leave an
// earlier file alone.
#include <gtest/gtest.h>

#include <fstream>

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
        {"--version", 0, "0.0.6 BETA"},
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
        {"sheet hanzi -o " + dir + "/x.pdf", 1, "请输入要生成字帖的内容。"},
        {"sheet hanzi -o " + dir + "/x.pdf --text-file " + dir + "/missing.txt", 1, "Cannot read"},
        {"sheet hanzi -o " + dir + "/no/such/dir/x.pdf --text 天", 1, "Cannot write"},
        {"sheet hanzi -o " + dir + "/ok.pdf --text 天地 --template 1 --binding --grid-color 156,48,48", 0, ""},
        {"sheet math -o " + dir + "/m.pdf --seed -1", 2, "--seed takes"},
        {"sheet math -o " + dir + "/m.pdf --seed 12x", 2, "--seed takes"},
        {"sheet math -o " + dir + "/m.pdf --seed 99999999999999999999", 2, "--seed takes"},
        {"sheet math -o " + dir + "/m.pdf --level lv8 --pages 3 --answers --seed 18446744073709551615", 0, ""},
        {"fonts", 0, "kaiti"},
    };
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

TEST(Cli, FailedSaveLeavesTheEarlierFile) {
    const std::string dir = testsupport::MakeTempDir();
    std::ofstream(dir + "/sheet.pdf") << "earlier sheet";
    int status = -1;
    // An empty text writes nothing over the file.
    RunCli("sheet hanzi -o " + dir + "/sheet.pdf --text ''", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testsupport::ReadFile(dir + "/sheet.pdf"), "earlier sheet");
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

}  // namespace
