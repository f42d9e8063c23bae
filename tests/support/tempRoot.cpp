// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tempRoot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace testsupport {

namespace {

std::string& rootPath() {
    static std::string root;
    return root;
}

pid_t& owner() {
    static pid_t pid = 0;
    return pid;
}

// Depth first; folders are opened up first so that a test's read-only
// folder does not keep its contents. Stays on the root's file system.
void removeTree(const std::string& path, dev_t device) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    if (st.st_dev != device) return;
    ::chmod(path.c_str(), 0700);
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") removeTree(path + "/" + name, device);
        }
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}

}  // namespace

const std::string& TestRoot() {
    static std::once_flag once;
    std::call_once(once, [] {
        char tmpl[] = "/tmp/rariro-test-XXXXXX";
        if (!::mkdtemp(tmpl)) std::abort();
        rootPath() = tmpl;
        owner() = ::getpid();
        ::setenv("TMPDIR", tmpl, 1);
        std::atexit(RemoveTestRoot);
    });
    return rootPath();
}

void RemoveTestRoot() {
    const std::string root = rootPath();
    if (root.empty() || ::getpid() != owner()) return;  // not in a forked child
    struct stat st;
    if (::lstat(root.c_str(), &st) == 0) removeTree(root, st.st_dev);
}

}  // namespace testsupport
