// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/previewFiles.h"

#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace rariro {

namespace {

// Up to this many copies of the program preview side by side.
constexpr int kMaxSlots = 64;

// Makes `dir` (mode 0700) unless it exists, then checks it without following
// a link. Returns an empty string or the reason it cannot be used.
std::string privateFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    if (st.st_uid != ::geteuid()) return "it belongs to another user";
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return std::strerror(errno);
    return {};
}

std::string userRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return {};
    struct stat st;
    if (::stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
    return runtime;
}

}  // namespace

PreviewFiles OpenPreviewFiles(const std::string& privateDir) {
    PreviewFiles f;
    std::string why = privateFolder(privateDir);
    if (!why.empty()) {
        f.error = "Cannot use the preview folder [" + privateDir + "]: " + why;
        return f;
    }
    for (int n = 0; n < kMaxSlots; ++n) {
        const std::string slot = privateDir + "/" + std::to_string(n);
        why = privateFolder(slot);
        if (!why.empty()) continue;
        const std::string lockPath = slot + "/lock";
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // another running copy holds it
            ::close(fd);
            continue;
        }
        f.slot = slot;
        f.pdf = slot + "/res1.dat";
        f.png = slot + "/res2.dat";
        f.lock = std::shared_ptr<int>(new int(fd), [](int* p) {
            ::close(*p);
            delete p;
        });
        return f;
    }
    f.error = "Cannot use the preview folder [" + privateDir + "]: " +
              (why.empty() ? std::string("every slot is in use") : why);
    return f;
}

namespace {

// Folders made under the temporary folder as a last resort; nobody else
// would ever clean them up, so they go when the program ends.
std::vector<std::string>& fallbackFolders() {
    static auto* folders = new std::vector<std::string>();  // outlives every static
    return *folders;
}

// Removes a tree of our own without following links.
void removeTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(path.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") removeTree(path + "/" + name);
            }
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}


PreviewFiles openFallback(PreviewFiles f) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/rariro-preview-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        if (f.error.empty()) f.error = "Cannot make a preview folder under /tmp: " + std::string(std::strerror(errno));
        return f;
    }
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemovePreviewFallbackFolders); });
    fallbackFolders().push_back(tmpl);
    return OpenPreviewFiles(tmpl);
}

// Still our own folder? Somebody (a cleaner of the runtime or cache
// folder, the user) may have removed it while the program runs.
bool stillThere(const PreviewFiles& f) {
    struct stat st;
    return f.ok() && ::lstat(f.slot.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

void RemovePreviewFallbackFolders() {
    for (const std::string& dir : fallbackFolders()) removeTree(dir);
    fallbackFolders().clear();
}

const PreviewFiles& PreviewFilesOfThisProcess() {
    static std::mutex m;
    static PreviewFiles files;
    static bool made = false;
    std::lock_guard<std::mutex> lock(m);
    if (made && stillThere(files)) return files;
    made = true;
    std::string base = userRuntimeFolder();
    if (base.empty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
        if (!base.empty()) ::mkdir(base.c_str(), 0700);  // ~/.cache may not exist yet
    }
    PreviewFiles f;
    if (!base.empty()) f = OpenPreviewFiles(base + "/rariro-preview");
    // No usable folder of the user's own: a fresh one that nobody else can
    // have made beforehand.
    if (!f.ok() || base.empty()) f = openFallback(f);
    files = f;
    return files;
}

}  // namespace rariro
