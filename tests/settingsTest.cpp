// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: defaults, range rules, the seed copy in the data
// folder, saving whole with failures reported, and what the settings dialog
// shows as chosen.
#include <gtest/gtest.h>

#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "helper/settings.h"
#include "support/pdfInspect.h"

namespace rariro {
// Colours in failure messages as (R, G, B).
void PrintTo(const RGB& c, std::ostream* os) { *os << "(" << c.R << ", " << c.G << ", " << c.B << ")"; }
}  // namespace rariro

using namespace rariro;
using namespace std::string_literals;
using testsupport::ReadFile;

namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SettingsTest : public ::testing::Test {
protected:
    std::string dir = testsupport::MakeTempDir();
    std::string file = dir + "/config/app.dat";  // the user's (folder not made yet)
    std::string seed = dir + "/data-app.dat";    // the copy in the data folder
    void TearDown() override { settings = Settings(); }
};

struct LoadCase {
    const char* name;
    // no file, a folder or a FIFO in its place, a file holding `content`
    enum { NoFile, Folder, Fifo, Text } kind;
    std::string content;
    bool binding;
    RGB grid, stroke;
    int gridButton;  // what the dialog then shows as chosen
    bool grayStroke;
};

TEST_F(SettingsTest, LoadingAppliesDefaultsAndRangeRulesAndTheDialogPreselects) {
    const RGB blue{27, 95, 150}, red{156, 48, 48}, black{0, 0, 0}, pale{234, 120, 120}, gray{150, 150, 150};
    const LoadCase cases[] = {
        {"no file", LoadCase::NoFile, "", false, blue, pale, 1, false},
        {"a folder in its place", LoadCase::Folder, "", false, blue, pale, 1, false},
        // Opening a FIFO would wait for a writer for ever: start-up hung.
        {"a FIFO in its place", LoadCase::Fifo, "", false, blue, pale, 1, false},
        {"a file larger than 64 KB is not ours", LoadCase::Text,
         "[General]\nbookBinding=true\ngridColorR=0\n" + std::string(70 * 1024, '#'), false, blue, pale, 1, false},
        {"empty file", LoadCase::Text, "", false, blue, pale, 1, false},
        {"stored red grid, gray strokes", LoadCase::Text,
         "[General]\nbookBinding=true\ngridColorR=156\ngridColorG=48\ngridColorB=48\n"
         "strokeColorR=150\nstrokeColorG=150\nstrokeColorB=150\n",
         true, red, gray, 2, true},
        {"stored black grid", LoadCase::Text, "[General]\ngridColorR=0\ngridColorG=0\ngridColorB=0\n", false, black, pale, 0, false},
        {"keys before any section", LoadCase::Text, "bookBinding=true\ngridColorR=156\ngridColorG=48\ngridColorB=48\n", true, red, pale,
         2, false},
        {"gridColorG=300 resets the whole grid colour", LoadCase::Text,
         "[General]\ngridColorR=156\ngridColorG=300\ngridColorB=48\n", false, blue, pale, 1, false},
        {"strokeColorB=-1 resets the stroke colour only", LoadCase::Text,
         "[General]\ngridColorR=0\ngridColorG=0\ngridColorB=0\nstrokeColorR=150\nstrokeColorG=150\nstrokeColorB=-1\n",
         false, black, pale, 0, false},
        {"gridColorR=abc reads as 0, which is in range", LoadCase::Text, "[General]\ngridColorR=abc\n", false, {0, 95, 150}, pale, 0,
         false},
        {"a number too big for an integer reads as 0", LoadCase::Text, "[General]\ngridColorB=99999999999999999999\n", false,
         {27, 95, 0}, pale, 0, false},
        {"256 is out of range", LoadCase::Text, "[General]\nstrokeColorR=256\nstrokeColorG=150\nstrokeColorB=150\n", false, blue, pale,
         1, false},
        {"-2147483648 is out of range", LoadCase::Text, "[General]\ngridColorR=-2147483648\n", false, blue, pale, 1, false},
        {"a decimal is no integer", LoadCase::Text, "[General]\ngridColorG=95.5\n", false, {27, 0, 150}, pale, 0, false},
        {"binary junk", LoadCase::Text, "\x01\x02\xff\xfe[[[\n==\n\x00\x00"s, false, blue, pale, 1, false},
        {"a stroke colour sharing one gray component", LoadCase::Text, "[General]\nstrokeColorR=150\n", false, blue, {150, 120, 120},
         1, true},
        // Qt would decode any type it knows here, a QPixmap (id 0x41) too:
        // without a GUI application that aborted. Only plain values are read.
        {"a @Variant image is not read", LoadCase::Text,
         "[General]\nbookBinding=true\ngridColorR=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\ngridColorG=0\n", true,
         {27, 0, 150}, pale, 0, false},
        {"a quoted value is a string", LoadCase::Text, "[General]\ngridColorR=\"0\"\nbookBinding=\"true\"\n", true,
         {0, 95, 150}, pale, 0, false},
        {"another section's keys are not ours", LoadCase::Text, "[Other]\nbookBinding=true\ngridColorR=0\n", false, blue,
         pale, 1, false},
        {"a colour no button has", LoadCase::Text, "[General]\ngridColorR=10\ngridColorG=20\ngridColorB=30\n", false, {10, 20, 30},
         pale, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testsupport::MakeTempDir() + "/app.dat";
        if (c.kind == LoadCase::Folder) {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        }
        if (c.kind == LoadCase::Fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        if (c.kind == LoadCase::Text) writeFile(path, c.content);
        InitSettingsFrom(path, "");
        EXPECT_EQ(settings.BookBinding, c.binding);
        EXPECT_EQ(settings.GridColor, c.grid);
        EXPECT_EQ(settings.StrokeColor, c.stroke);
        EXPECT_EQ(PreselectedGridColor(settings.GridColor), c.gridButton);
        EXPECT_EQ(PreselectsGrayStroke(settings.StrokeColor), c.grayStroke);
        if (c.kind == LoadCase::NoFile) {
            EXPECT_NE(::access(path.c_str(), F_OK), 0) << "loading made a file";
        }
    }
}

TEST_F(SettingsTest, TheDataFoldersCopySeedsOnlyAMissingUserFile) {
    writeFile(seed, "[General]\nbookBinding=true\ngridColorR=156\ngridColorG=48\ngridColorB=48\n");
    InitSettingsFrom(file, seed);
    EXPECT_TRUE(settings.BookBinding);
    EXPECT_EQ(settings.GridColor, gridColorRed);
    EXPECT_NE(::access(file.c_str(), F_OK), 0) << "loading made a file";

    // Saving writes the user's file; the seed stays as it was and no longer counts.
    const std::string seedBefore = ReadFile(seed);
    Settings s;
    s.StrokeColor = grayColor;
    ASSERT_EQ(SaveSettings(s), "");
    EXPECT_EQ(ReadFile(seed), seedBefore);
    InitSettingsFrom(file, seed);
    EXPECT_FALSE(settings.BookBinding);
    EXPECT_EQ(settings.GridColor, gridColorBlue);
    EXPECT_EQ(settings.StrokeColor, grayColor);
}

TEST_F(SettingsTest, SaveWritesEveryKeyAndTheRunUsesThemAtOnce) {
    InitSettingsFrom(file, "");
    Settings s;
    s.BookBinding = true;
    s.DuplexBinding = true;
    s.NameLine = false;
    s.GridColor = gridColorTable[2];
    s.StrokeColor = grayColor;
    s.UpdateCheck = false;
    ASSERT_EQ(SaveSettings(s), "");
    EXPECT_EQ(settings.GridColor, gridColorRed);
    EXPECT_EQ(settings.StrokeColor, grayColor);
    const QSettings back(QString::fromStdString(file), QSettings::IniFormat);
    const std::pair<const char*, const char*> keys[] = {
        {"bookBinding", "true"},  {"gridColorR", "156"},   {"gridColorG", "48"},  {"gridColorB", "48"},
        {"strokeColorR", "150"}, {"strokeColorG", "150"}, {"strokeColorB", "150"}, {"pinyinStyle", "dictionary"},
        {"duplexBinding", "true"}, {"nameLine", "false"}, {"updateCheck", "false"},
    };
    EXPECT_EQ(back.allKeys().size(), 11);
    for (const auto& [key, value] : keys) EXPECT_EQ(back.value(key).toString().toStdString(), value) << key;
    const std::string text = ReadFile(file);
    EXPECT_EQ(text.rfind("[General]\n", 0), 0u) << text;
}

TEST_F(SettingsTest, JunkFileIsReplacedByAGoodOne) {
    ASSERT_EQ(::mkdir((dir + "/config").c_str(), 0700), 0);
    InitSettingsFrom(file, "");
    // Damaged after loading, so that the save is the first to read it.
    writeFile(file, "\x01\x02\xff[[[\n==\ngridColorG=300\n"s);
    Settings s;
    s.GridColor = gridColorBlack;
    ASSERT_EQ(SaveSettings(s), "");
    InitSettingsFrom(file, "");
    EXPECT_EQ(settings.GridColor, gridColorBlack);
    EXPECT_EQ(ReadFile(file).find("[["), std::string::npos);
}

TEST_F(SettingsTest, FailedSaveIsReportedKeepsTheRunsValueAndALaterSaveWorks) {
    ASSERT_EQ(::mkdir((dir + "/config").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);  // a folder where the file goes
    InitSettingsFrom(file, "");
    Settings s;
    s.GridColor = gridColorRed;
    EXPECT_EQ(SaveSettings(s), "Cannot save the settings to [" + file + "]: a folder has that name");
    EXPECT_EQ(settings.GridColor, gridColorRed);

    ASSERT_EQ(::rmdir(file.c_str()), 0);
    EXPECT_EQ(SaveSettings(s), "");
    InitSettingsFrom(file, "");
    EXPECT_EQ(settings.GridColor, gridColorRed);
}

TEST_F(SettingsTest, UnwritableFolderIsReported) {
    // A file in the way of the folder: no permission trick, so it also holds as root.
    writeFile(dir + "/config", "not a folder");
    InitSettingsFrom(file, "");
    const std::string err = SaveSettings(Settings());
    EXPECT_EQ(err, "Cannot save the settings to [" + file + "]: cannot make the folder [" + dir + "/config]");
    EXPECT_EQ(ReadFile(dir + "/config"), "not a folder");
}

TEST_F(SettingsTest, ALinkedSettingsFileIsWrittenThroughAndStaysALink) {
    ASSERT_EQ(::mkdir((dir + "/config").c_str(), 0700), 0);
    const std::string real = dir + "/dotfiles-app.dat";
    writeFile(real, "[General]\nbookBinding=false\n");
    ASSERT_EQ(::symlink(real.c_str(), file.c_str()), 0);
    InitSettingsFrom(file, "");
    Settings s;
    s.BookBinding = true;
    ASSERT_EQ(SaveSettings(s), "");
    struct stat st;
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(ReadSettingsFile(real).BookBinding);
}

TEST_F(SettingsTest, APrivateSettingsFileStaysPrivate) {
    ASSERT_EQ(::mkdir((dir + "/config").c_str(), 0700), 0);
    writeFile(file, "[General]\nbookBinding=false\n");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    InitSettingsFrom(file, "");
    ASSERT_EQ(SaveSettings(Settings()), "");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
