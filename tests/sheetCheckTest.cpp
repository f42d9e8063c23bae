// SPDX-License-Identifier: GPL-3.0-or-later
// The check before writing: characters no sheet can show, custom pinyin
// that is not pinyin (and an unmatched brace), a title cut to fit, blank
// text, the warning lines, and rariro-cli printing them on standard error.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "helper/sheetCheck.h"
#include "helper/utf8.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {

struct CheckCase {
    const char* name;
    SheetKind kind;
    std::string title;
    std::string text;
    std::string unshown;                // the characters listed, in order
    std::vector<std::string> badPinyin;
    std::string cutTitle;               // empty when the title fits
    bool blankOnly;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, FindsWhatTheSheetLeavesOutOrChanges) {
    const CheckCase& c = GetParam();
    SheetRequest req = DefaultSheetRequest(c.kind);
    req.title = c.title;
    req.text = c.text;
    const SheetCheck got = CheckSheet(req);
    EXPECT_EQ(EncodeUtf8(got.unshown), c.unshown);
    EXPECT_EQ(got.badPinyin, c.badPinyin);
    EXPECT_EQ(got.cutTitle, c.cutTitle);
    EXPECT_EQ(got.blankOnly, c.blankOnly);
    EXPECT_EQ(got.hasWarnings(), !c.unshown.empty() || !c.badPinyin.empty() || !c.cutTitle.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckTest,
    ::testing::Values(
        CheckCase{"CleanCharacters", SheetKind::Hanzi, "生字", "两哪{na4}宽", "", {}, "", false},
        // Punctuation and separators are left out by design, not listed.
        CheckCase{"PunctuationIsNotListed", SheetKind::Hanzi, "生字", "天，地。人！", "", {}, "", false},
        CheckCase{"EmojiListedOnce", SheetKind::Hanzi, "生字", "天😀地😀🎉", "😀🎉", {}, "", false},
        CheckCase{"LatinInACharacterSheet", SheetKind::Terms, "词语", "abc 天空", "abc", {}, "", false},
        CheckCase{"BadToneDigit", SheetKind::Hanzi, "生字", "小{xiao9}", "", {"小{xiao9}"}, "", false},
        CheckCase{"NotPinyinAtAll", SheetKind::Phonetic, "拼音", "扎{z1}辫子", "", {"扎{z1}"}, "", false},
        CheckCase{"ToneMarksAndVAccepted", SheetKind::Terms, "词语", "绿{lv4}好{hǎo}", "", {}, "", false},
        CheckCase{"UnmatchedBrace", SheetKind::Hanzi, "生字", "两{na4宽", "", {"两{na4宽"}, "", false},
        CheckCase{"TitleOf75CutTo28", SheetKind::Hanzi, repeat("字", 75), "天", "", {}, repeat("字", 28), false},
        CheckCase{"TitleOf28Fits", SheetKind::Hanzi, repeat("字", 28), "天", "", {}, "", false},
        CheckCase{"EnglishTitleTakes48", SheetKind::English, repeat("a", 50), "Hello", "", {}, repeat("a", 48), false},
        CheckCase{"EmojiInTitle", SheetKind::Terms, "词语😀", "天空", "😀", {}, "", false},
        CheckCase{"PassageHasNoTitle", SheetKind::Article, repeat("字", 75), "床前明月光", "", {}, "", false},
        CheckCase{"PassageEmoji", SheetKind::Article, "", "床前😀明月光", "😀", {}, "", false},
        // Drawn in the fallback face, so nothing is left out: the title and
        // the passage show them; only a character sheet drops what its
        // table lacks.
        CheckCase{"TraditionalTitleDrawnByTheFallback", SheetKind::Hanzi, "王喆的練習", "王喆", "", {}, "", false},
        CheckCase{"TraditionalPassageDrawnByTheFallback", SheetKind::Article, "", "學習", "", {}, "", false},
        CheckCase{"TraditionalOnACharacterSheet", SheetKind::Hanzi, "生字", "學习", "學", {}, "", false},
        CheckCase{"EnglishWithChinese", SheetKind::English, "W", "Hello 你好", "", {}, "", false},
        CheckCase{"BlanksOnly", SheetKind::Hanzi, "生字", " \n\t\u3000", "", {}, "", true},
        CheckCase{"ArithmeticHasNoText", SheetKind::Math, "数学", "", "", {}, "", false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(SheetCheck, TypedPinyin) {
    struct Row {
        const char* typed;
        bool ok;
    };
    const Row rows[] = {{"na4", true}, {"hǎo", true},  {"lv4", true},  {"lü", true},  {" ", true}, {"ng2", true},
                        {"xiao9", false}, {"z1", false}, {"na 4", false}, {"4", false}, {"天", false}};
    for (const Row& r : rows) EXPECT_EQ(IsTypedPinyin(r.typed), r.ok) << r.typed;
}

TEST(SheetCheck, OneLinePerKindOfProblem) {
    SheetCheck c;
    EXPECT_EQ(DescribeSheetCheck(c), "");
    c.unshown = {U'😀', U'🎉'};
    c.badPinyin = {"小{xiao9}", "扎{z1}"};
    c.cutTitle = "部编版";
    c.titleMax = 28;
    EXPECT_EQ(DescribeSheetCheck(c),
              "以下字无法显示：😀🎉\n以下拼音无法识别，按字的读音注音：小{xiao9}、扎{z1}\n标题超过 28 个字，将截为：部编版");
}

TEST(SheetCheck, CommandLinePrintsTheWarningOnStandardError) {
    const std::string dir = testsupport::MakeTempDir();
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));  // the notes as written, in Chinese
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(RARIRO_CLI),
              {QStringLiteral("sheet"), QStringLiteral("hanzi"), QStringLiteral("-o"),
               QString::fromStdString(dir + "/out.pdf"), QStringLiteral("--text"), QStringLiteral("天😀小{xiao9}")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const std::string err = cli.readAllStandardError().toStdString();
    EXPECT_EQ(cli.exitCode(), 0) << err;
    EXPECT_NE(err.find("以下字无法显示：😀"), std::string::npos) << err;
    EXPECT_NE(err.find("以下拼音无法识别，按字的读音注音：小{xiao9}"), std::string::npos) << err;
}

}  // namespace
