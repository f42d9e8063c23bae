// SPDX-License-Identifier: GPL-3.0-or-later
// What saving may write to, and what it leaves of the file it replaces:
// only regular files (or nothing yet), links written through, the mode,
// owner and hard links of the old file kept; reading refuses what is not a
// regular file or too large, without waiting on a FIFO.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <atomic>
#include <functional>
#include <string>

#include "helper/fileUtils.h"
#include "support/pdfInspect.h"

using namespace rariro;
using testsupport::ReadFile;

namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

struct OutputCase {
    const char* name;
    bool needsRoot;
    std::function<void(const std::string& dir)> plant;  // prepares <dir>/out.pdf
    const char* refusal;                                // empty: the write succeeds
    std::function<void(const std::string& dir)> after;  // what must hold afterwards
};

TEST(OutputPath, OnlyRegularFilesAreWrittenAndWhatTheyWereIsKept) {
    const bool root = ::geteuid() == 0;
    const OutputCase cases[] = {
        {"nothing there yet", false, [](const std::string&) {}, "",
         [](const std::string& d) { EXPECT_TRUE(S_ISREG(statOf(d + "/out.pdf").st_mode)); }},
        {"a private file stays private", false,
         [](const std::string& d) {
             writeFile(d + "/out.pdf", "old");
             ::chmod((d + "/out.pdf").c_str(), 0600);
         },
         "", [](const std::string& d) { EXPECT_EQ(statOf(d + "/out.pdf").st_mode & 07777, 0600u); }},
        {"a link is written through and stays a link", false,
         [](const std::string& d) {
             ::mkdir((d + "/real").c_str(), 0700);
             writeFile(d + "/real/sheet.pdf", "old");
             ASSERT_EQ(::symlink("real/sheet.pdf", (d + "/out.pdf").c_str()), 0);
         },
         "",
         [](const std::string& d) {
             EXPECT_TRUE(S_ISLNK(statOf(d + "/out.pdf").st_mode));
             EXPECT_EQ(ReadFile(d + "/real/sheet.pdf"), "%PDF-new");
         }},
        {"a link to a file still to be made makes it", false,
         [](const std::string& d) { ASSERT_EQ(::symlink("made.pdf", (d + "/out.pdf").c_str()), 0); }, "",
         [](const std::string& d) {
             EXPECT_TRUE(S_ISLNK(statOf(d + "/out.pdf").st_mode));
             EXPECT_EQ(ReadFile(d + "/made.pdf"), "%PDF-new");
         }},
        {"a hard link is not split", false,
         [](const std::string& d) {
             writeFile(d + "/out.pdf", "old");
             ASSERT_EQ(::link((d + "/out.pdf").c_str(), (d + "/other.pdf").c_str()), 0);
         },
         "",
         [](const std::string& d) {
             EXPECT_EQ(statOf(d + "/out.pdf").st_nlink, 2u);
             EXPECT_EQ(ReadFile(d + "/other.pdf"), "%PDF-new");
         }},
        {"another user's file keeps its owner", true,
         [](const std::string& d) {
             writeFile(d + "/out.pdf", "old");
             ASSERT_EQ(::chown((d + "/out.pdf").c_str(), 65534, 65534), 0);
         },
         "",
         [](const std::string& d) {
             EXPECT_EQ(statOf(d + "/out.pdf").st_uid, 65534u);
             EXPECT_EQ(statOf(d + "/out.pdf").st_gid, 65534u);
         }},
        {"a folder", false, [](const std::string& d) { ::mkdir((d + "/out.pdf").c_str(), 0700); },
         "a folder has that name", [](const std::string& d) { EXPECT_TRUE(S_ISDIR(statOf(d + "/out.pdf").st_mode)); }},
        // Opening a FIFO for writing would wait for a reader for ever.
        {"a FIFO", false, [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/out.pdf").c_str(), 0600), 0); },
         "it is a FIFO (named pipe), not a regular file", [](const std::string& d) { EXPECT_TRUE(S_ISFIFO(statOf(d + "/out.pdf").st_mode)); }},
        {"a link to a FIFO", false,
         [](const std::string& d) {
             ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0);
             ASSERT_EQ(::symlink("pipe", (d + "/out.pdf").c_str()), 0);
         },
         "it is a FIFO (named pipe), not a regular file", [](const std::string& d) { EXPECT_TRUE(S_ISFIFO(statOf(d + "/pipe").st_mode)); }},
        // Root could otherwise replace a device node with a PDF.
        {"a device", true,
         [](const std::string& d) { ASSERT_EQ(::mknod((d + "/out.pdf").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
         "it is a character device, not a regular file", [](const std::string& d) { EXPECT_TRUE(S_ISCHR(statOf(d + "/out.pdf").st_mode)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;
        const std::string dir = testsupport::MakeTempDir();
        const std::string out = dir + "/out.pdf";
        c.plant(dir);
        const std::string check = CheckOutputPath(out);
        const std::string err = WriteFileAtomically(out, "%PDF-new");
        if (*c.refusal) {
            EXPECT_EQ(err, "Cannot write [" + out + "]: " + c.refusal);
            EXPECT_EQ(check, err);
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(check, "");
            EXPECT_EQ(ReadFile(out), "%PDF-new");
        }
        c.after(dir);
    }
}

// Our own hand-over files (the preview image) never follow a link planted
// at their name, yet a FIFO there is refused all the same.
TEST(OutputPath, HandOverFilesReplaceALinkAndRefuseAFifo) {
    const std::string dir = testsupport::MakeTempDir();
    writeFile(dir + "/victim", "keep me");
    ASSERT_EQ(::symlink("victim", (dir + "/link").c_str()), 0);
    EXPECT_EQ(WriteFileAtomically(dir + "/link", "new", AtLink::Replace), "");
    EXPECT_TRUE(S_ISREG(statOf(dir + "/link").st_mode));
    EXPECT_EQ(ReadFile(dir + "/link"), "new");
    EXPECT_EQ(ReadFile(dir + "/victim"), "keep me");

    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomically(dir + "/fifo", "new", AtLink::Replace),
              "Cannot write [" + dir + "/fifo]: it is a FIFO (named pipe), not a regular file");
}

TEST(OutputPath, SameFileHoweverItIsNamed) {
    const std::string dir = testsupport::MakeTempDir();
    writeFile(dir + "/a.pdf", "x");
    ASSERT_EQ(::symlink("a.pdf", (dir + "/link.pdf").c_str()), 0);
    ASSERT_EQ(::link((dir + "/a.pdf").c_str(), (dir + "/hard.pdf").c_str()), 0);
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("term2", (dir + "/current").c_str()), 0);  // a folder still to be made
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {dir + "/a.pdf", dir + "/a.pdf", true},
        {dir + "/a.pdf", dir + "/link.pdf", true},
        {dir + "/a.pdf", dir + "/hard.pdf", true},
        {dir + "/new.pdf", dir + "/sub/../new.pdf", true},  // neither exists yet
        {dir + "/new.pdf", dir + "/./new.pdf", true},
        {dir + "/a.pdf", dir + "/new.pdf", false},
        {dir + "/new.pdf", dir + "/sub/new.pdf", false},
        {dir + "/current/u1.pdf", dir + "/term2/u1.pdf", true},
        {dir + "/current/u1.pdf", dir + "/term2/u2.pdf", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameOutputFile(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(ReadFileLimited, RefusesWhatIsNotARegularFileOfSensibleSize) {
    const std::string dir = testsupport::MakeTempDir();
    writeFile(dir + "/small", "hello");
    writeFile(dir + "/big", std::string(2000, 'x'));
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    ::mkdir((dir + "/folder").c_str(), 0700);
    struct Case {
        const char* name;
        ReadStatus status;
        const char* why;
    };
    const Case cases[] = {
        {"small", ReadStatus::Ok, ""},
        {"big", ReadStatus::TooLarge, "larger than 1000 bytes"},
        {"fifo", ReadStatus::NotRegular, "it is a FIFO (named pipe), not a regular file"},
        {"folder", ReadStatus::NotRegular, "a folder has that name"},
        {"missing", ReadStatus::Missing, "No such file or directory"},
        {"empty", ReadStatus::Ok, ""},
    };
    writeFile(dir + "/empty", "");
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        const std::string expected = c.status != ReadStatus::Ok ? "" : std::string(c.name) == "empty" ? "" : "hello";
        std::string out = "stale", message;
        EXPECT_EQ(ReadFileLimited(path, 1000, out, message), c.status) << c.name;
        EXPECT_EQ(out, expected) << c.name;
        EXPECT_EQ(message, *c.why ? "Cannot read [" + path + "]: " + c.why : "") << c.name;
        // Mapping (the fonts) decides and says the same, and holds the same bytes.
        std::shared_ptr<const FileBytes> mapped = std::make_shared<const FileBytes>("stale");
        message = "stale";
        EXPECT_EQ(MapFileReadOnly(path, 1000, mapped, message), c.status) << c.name;
        EXPECT_EQ(message, *c.why ? "Cannot read [" + path + "]: " + c.why : "") << c.name;
        if (c.status == ReadStatus::Ok) {
            ASSERT_TRUE(mapped) << c.name;
            EXPECT_EQ(mapped->view(), expected) << c.name;
        } else {
            EXPECT_FALSE(mapped) << c.name;
        }
    }
}

}  // namespace

namespace {

// Two writers of one file at once, through two hard-linked names (each
// rewritten in place) or one name (each renamed over it): the file is
// always one writer's whole content, never a mix or a cut.
TEST(OutputPath, ConcurrentWritersLeaveOneWholeFile) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string a = dir + "/a.pdf", b = dir + "/b.pdf", c = dir + "/c.pdf";
    writeFile(a, "old");
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    const std::string big1(3 << 20, '1'), big2((2 << 20) + 12345, '2');
    for (int round = 0; round < 30; ++round) {
        for (const auto& [first, second] : {std::pair<std::string, std::string>{a, b}, {c, c}}) {
            std::string e1, e2;
            std::thread t([&, first = first] { e1 = WriteFileAtomically(first, big1); });
            e2 = WriteFileAtomically(second, big2);
            t.join();
            ASSERT_EQ(e1, "");
            ASSERT_EQ(e2, "");
            const std::string now = ReadFile(first);
            ASSERT_TRUE(now == big1 || now == big2) << "round " << round << ": " << now.size() << " bytes, mixed";
        }
    }
    EXPECT_EQ(statOf(a).st_nlink, 2u);
}

// A file the user may not write is not replaced by a rename (which needs
// only the folder's permission), and no temporary file is left.
TEST(OutputPath, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const std::string dir = testsupport::MakeTempDir();
    writeFile(dir + "/out.pdf", "old");
    ASSERT_EQ(::chmod((dir + "/out.pdf").c_str(), 0444), 0);
    EXPECT_EQ(WriteFileAtomically(dir + "/out.pdf", "%PDF-new"), "Cannot write [" + dir + "/out.pdf]: Permission denied");
    EXPECT_EQ(ReadFile(dir + "/out.pdf"), "old");
}

// The temporary name stays within NAME_MAX whenever the final name does.
TEST(OutputPath, LongestNameCanBeWritten) {
    const std::string dir = testsupport::MakeTempDir();
    const std::string name(NAME_MAX - 4, 'x');
    EXPECT_EQ(WriteFileAtomically(dir + "/" + name + ".pdf", "%PDF-new"), "");
    EXPECT_EQ(ReadFile(dir + "/" + name + ".pdf"), "%PDF-new");
}

}  // namespace

namespace {

// A handler like rariro-cli's: a signal that would end the process waits
// for an in-place rewrite to finish, then ends it with status 9.
void endOnSignal(int sig) {
    if (rariro::DeferSignalDuringRewrite(sig)) return;
    ::_exit(9);
}

std::atomic<bool> gOtherThreadHandled{false};
pthread_t gOtherThread;
void signalThisThread() { ::raise(SIGTERM); }
void signalOtherThread() {
    ::pthread_kill(gOtherThread, SIGTERM);
    while (!gOtherThreadHandled.load()) ::usleep(1000);
}
void noteAndEnd(int sig) {
    if (rariro::DeferSignalDuringRewrite(sig)) {
        gOtherThreadHandled.store(true);
        return;
    }
    ::_exit(9);
}

}  // namespace

// SIGTERM between the write and the truncate of a hard-linked file (the
// old content longer than the new): the process ends only once the file is
// whole, the new content under both names, nothing of the old tail.
TEST(OutputPath, SignalDuringAnInPlaceRewriteWaitsForIt) {
    struct Case {
        const char* name;
        void (*handler)(int);
        void (*hook)();
        bool otherThread;
    };
    const Case cases[] = {
        {"signal to the writing thread", endOnSignal, signalThisThread, false},
        {"signal handled on another thread", noteAndEnd, signalOtherThread, true},
    };
    for (const Case& c : cases) {
        const std::string dir = testsupport::MakeTempDir();
        const std::string oldText(100000, 'o'), newText(1000, 'n');
        writeFile(dir + "/out.pdf", oldText);
        ASSERT_EQ(::link((dir + "/out.pdf").c_str(), (dir + "/other.pdf").c_str()), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct sigaction sa {};
            sa.sa_handler = c.handler;
            sigemptyset(&sa.sa_mask);
            ::sigaction(SIGTERM, &sa, nullptr);
            std::thread other;
            if (c.otherThread) {
                other = std::thread([] { for (;;) ::pause(); });
                gOtherThread = other.native_handle();
            }
            SetRewriteHookForTesting(c.hook);
            WriteFileAtomically(dir + "/out.pdf", newText);
            ::_exit(0);  // the signal was lost
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << c.name << ": status " << status;
        EXPECT_EQ(ReadFile(dir + "/out.pdf"), newText) << c.name;
        EXPECT_EQ(ReadFile(dir + "/other.pdf"), newText) << c.name;
    }
}

// Temporary files a killed writer left are removed once they are an hour
// old: only ours (".NAME." and 8 letters) of a file being written, never a
// user's file of a like name, and the folder is read once per process, not
// on every write.
TEST(OutputPath, StaleTemporariesGoOnceTheFolderIsWritten) {
    const std::string dir = testsupport::MakeTempDir();
    auto plant = [&](const std::string& name, bool old) {
        writeFile(dir + "/" + name, "left behind");
        if (old) {
            const struct timespec times[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, 0), 0);
        }
    };
    plant(".out.pdf.aB3dE6gH", true);     // stale: goes
    plant(".out.pdf.fresh123", false);    // a write under way: stays
    plant(".notes.20240101", true);       // a user's file, not of out.pdf: stays
    plant(".other.pdf.zzzzzzzz", true);   // of a file not written here: stays
    ASSERT_EQ(WriteFileAtomically(dir + "/out.pdf", "sheet"), "");
    EXPECT_NE(::access((dir + "/.out.pdf.aB3dE6gH").c_str(), F_OK), 0);
    for (const char* kept : {".out.pdf.fresh123", ".notes.20240101", ".other.pdf.zzzzzzzz"})
        EXPECT_EQ(::access((dir + "/" + kept).c_str(), F_OK), 0) << kept;
    // Written later in the same run: what the first reading found goes.
    ASSERT_EQ(WriteFileAtomically(dir + "/other.pdf", "sheet"), "");
    EXPECT_NE(::access((dir + "/.other.pdf.zzzzzzzz").c_str(), F_OK), 0);
    EXPECT_EQ(ReadFile(dir + "/out.pdf"), "sheet");
}
