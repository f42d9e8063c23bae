// SPDX-License-Identifier: GPL-3.0-or-later
// Where the notes of passed checks live: ~/.cache/rariro.app/Rariro字帖, like
// the settings and the log; the old folder ~/.cache/rariro is emptied.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "helper/checkCache.h"
#include "support/pdfInspect.h"

using namespace rariro;

namespace {
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}
}  // namespace

TEST(CheckCache, NotesInTheNamedFolderAndTheOldOneEmptied) {
    const std::string cache = testsupport::MakeTempDir();
    const char* before = std::getenv("XDG_CACHE_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string file = testsupport::MakeTempDir() + "/data.bin";
    std::ofstream(file) << "data";
    const std::string version = FileVersion(file);
    ASSERT_FALSE(version.empty());

    // A note of an earlier version, in the old folder (named like the new
    // ones: the check, the CRC-32 of the path).
    ASSERT_EQ(::mkdir((cache + "/rariro").c_str(), 0700), 0);
    char name[16];
    std::snprintf(name, sizeof name, "%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(file.data()), static_cast<uInt>(file.size())));
    std::ofstream(cache + "/rariro/t-" + name) << file << "\n" << version << "\n";
    EXPECT_FALSE(CheckPassedBefore("t", file, version));
    RememberCheckPassed("t", file, version);
    EXPECT_TRUE(CheckPassedBefore("t", file, version));
    EXPECT_TRUE(exists(cache + "/rariro.app/Rariro字帖"));
    EXPECT_FALSE(exists(cache + "/rariro")) << "the old, empty folder stays";

    ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}
