// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's files: a private folder per user, a slot per running copy,
// never somebody else's folder or a link to one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "helper/previewFiles.h"
#include "support/pdfInspect.h"
#include "support/tempRoot.h"

using namespace rariro;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class PreviewFilesTest : public ::testing::Test {
protected:
    std::string base = testsupport::MakeTempDir();
    std::string dir = base + "/rariro-preview";
};

TEST_F(PreviewFilesTest, MakesAPrivateFolderAndKeepsTheFileNames) {
    const PreviewFiles f = OpenPreviewFiles(dir);
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(f.slot), 0700u);
    EXPECT_EQ(f.pdf, f.slot + "/res1.dat");
    EXPECT_EQ(f.png, f.slot + "/res2.dat");
    EXPECT_EQ(f.slot.rfind(dir + "/", 0), 0u);
}

TEST_F(PreviewFilesTest, EachRunningCopyGetsItsOwnSlotAndFreedSlotsAreReused) {
    PreviewFiles a = OpenPreviewFiles(dir);
    const PreviewFiles b = OpenPreviewFiles(dir);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.slot, b.slot);
    EXPECT_NE(a.pdf, b.pdf);
    const std::string first = a.slot;
    a = PreviewFiles();  // the copy holding it ends
    const PreviewFiles c = OpenPreviewFiles(dir);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.slot, first);
}

TEST_F(PreviewFilesTest, LooserModeOfOurOwnFolderIsTightened) {
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_TRUE(OpenPreviewFiles(dir).ok());
    EXPECT_EQ(modeOf(dir), 0700u);
}

struct RefusedCase {
    const char* name;
    void (*plant)(const std::string& dir, const std::string& elsewhere);
    const char* reason;
};

TEST_F(PreviewFilesTest, RefusesWhatIsNotOurOwnRealFolder) {
    const RefusedCase cases[] = {
        {"a link to another folder",
         [](const std::string& d, const std::string& e) {
             ::mkdir(e.c_str(), 0700);
             ASSERT_EQ(::symlink(e.c_str(), d.c_str()), 0);
         },
         "it is a symbolic link"},
        {"a dangling link", [](const std::string& d, const std::string& e) { ::symlink(e.c_str(), d.c_str()); },
         "it is a symbolic link"},
        {"a file", [](const std::string& d, const std::string&) { std::ofstream(d) << "x"; }, "it is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = testsupport::MakeTempDir();
        const std::string d = root + "/rariro-preview";
        const std::string elsewhere = root + "/elsewhere";
        c.plant(d, elsewhere);
        const PreviewFiles f = OpenPreviewFiles(d);
        EXPECT_FALSE(f.ok());
        EXPECT_EQ(f.error, "Cannot use the preview folder [" + d + "]: " + c.reason);
        EXPECT_TRUE(f.pdf.empty() && f.png.empty());
        // Nothing was made through the link.
        EXPECT_NE(::access((elsewhere + "/0").c_str(), F_OK), 0);
    }
}

TEST_F(PreviewFilesTest, RefusesAnotherUsersFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    const PreviewFiles f = OpenPreviewFiles(dir);
    EXPECT_EQ(f.error, "Cannot use the preview folder [" + dir + "]: it belongs to another user");
}

// The only test here that asks for this process's files: they are made once.
TEST(PreviewFilesOfThisProcess, LiveInTheUsersRuntimeFolderAndStay) {
    const std::string runtime = testsupport::MakeTempDir();
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const PreviewFiles& f = PreviewFilesOfThisProcess();
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(f.slot, runtime + "/rariro-preview/0");
    EXPECT_EQ(modeOf(runtime + "/rariro-preview"), 0700u);
    EXPECT_EQ(&f, &PreviewFilesOfThisProcess());
}

// Removes a folder tree (the test's own files).
void removeAll(const std::string& path) { ASSERT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0); }

// A cleaner of the runtime folder, or the user, may remove the folder while
// the program runs: every later preview failed until a restart.
TEST(PreviewFilesOfThisProcess, AreMadeAgainWhenTheFolderDisappears) {
    const std::string runtime = testsupport::MakeTempDir();
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const PreviewFiles& before = PreviewFilesOfThisProcess();
    ASSERT_TRUE(before.ok()) << before.error;
    removeAll(before.slot.substr(0, before.slot.rfind('/')));

    const PreviewFiles& after = PreviewFilesOfThisProcess();
    ASSERT_TRUE(after.ok()) << after.error;
    EXPECT_EQ(after.slot, runtime + "/rariro-preview/0");
    EXPECT_EQ(modeOf(after.slot), 0700u);
    std::ofstream(after.pdf) << "%PDF";
    EXPECT_TRUE(std::ifstream(after.pdf).good());
}

// Without a folder of the user's own the files go to a fresh folder under
// the temporary folder, which nobody else would ever remove.
TEST(PreviewFilesOfThisProcess, FallbackFoldersAreRemoved) {
    const std::string tmp = testsupport::MakeTempDir();
    const std::string notAFolder = tmp + "/cache-is-a-file";
    std::ofstream(notAFolder) << "x";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", notAFolder.c_str(), 1);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const PreviewFiles& current = PreviewFilesOfThisProcess();
    if (current.ok()) removeAll(current.slot.substr(0, current.slot.rfind('/')));

    const PreviewFiles& f = PreviewFilesOfThisProcess();
    ASSERT_TRUE(f.ok()) << f.error;
    const std::string folder = f.slot.substr(0, f.slot.rfind('/'));
    EXPECT_EQ(folder.rfind(tmp + "/rariro-preview-", 0), 0u) << folder;
    std::ofstream(f.pdf) << "%PDF";
    RemovePreviewFallbackFolders();  // what the program does at exit
    EXPECT_NE(::access(folder.c_str(), F_OK), 0);
    EXPECT_EQ(::access(tmp.c_str(), F_OK), 0);
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("TMPDIR", testsupport::TestRoot().c_str(), 1);
}

}  // namespace
