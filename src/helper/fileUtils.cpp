// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/fileUtils.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <atomic>
#include <random>
#include <map>
#include <mutex>
#include <vector>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rariro {

namespace {

std::string failure(const std::string& path, const std::string& why) { return "Cannot write [" + path + "]: " + why; }
std::string failure(const std::string& path, int err) { return failure(path, std::strerror(err)); }

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder has that name";
    if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode)) return "it is a character device, not a regular file";
    if (S_ISBLK(mode)) return "it is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Where writing `path` really goes: symbolic links followed, one by one, to
// the path that is not a link (it may not exist yet: a link to a file still
// to be made is written through too). `exists`/`st` describe that path.
// Returns an empty string or the reason the path cannot be resolved.
std::string resolve(const std::string& path, std::string& target, bool& exists, struct stat& st) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                exists = false;
                return {};
            }
            return std::strerror(errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return {};
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return std::strerror(errno);
        link.resize(static_cast<size_t>(n));
        target = !link.empty() && link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    return std::strerror(ELOOP);
}

// Writes every byte at `offset`, retrying short writes.
bool writeAll(int fd, const char* p, size_t left, off_t offset) {
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool syncFailed(int fd) { return ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS; }

// The temporary files being written right now, so that a signal that ends
// the process can remove them. Plain arrays and atomics: the handler may
// only read memory that is never reallocated.
constexpr int kTempSlots = 64;
char gTempPaths[kTempSlots][PATH_MAX];
std::atomic<bool> gTempUsed[kTempSlots];

int registerTemporary(const std::string& tmp) {
    if (tmp.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kTempSlots; ++i) {
        bool expected = false;
        if (gTempUsed[i].load() || !gTempUsed[i].compare_exchange_strong(expected, true)) continue;
        std::memcpy(gTempPaths[i], tmp.c_str(), tmp.size() + 1);
        return i;
    }
    return -1;  // more writes at once than slots: that one is not cleaned up on a signal
}

void unregisterTemporary(int slot) {
    if (slot >= 0) gTempUsed[slot].store(false);
}

// Our temporary files are ".NAME." and 8 letters; a name near NAME_MAX is
// shortened so that the temporary name still fits.
std::string temporaryStem(const std::string& target) {
    std::string name = nameOf(target);
    constexpr size_t kExtra = 10;  // the dots and the 8 letters
    if (name.size() + kExtra > NAME_MAX) name.resize(NAME_MAX - kExtra);
    return folderOf(target) + "/." + name + ".";
}

// Our temporary files left by a process that was killed outright (SIGKILL,
// a power cut): removed when they are an hour old and ours, which no write
// still under way can be. A folder is read once per process, on its first
// write, not on every write: a batch of thousands of sheets into a folder
// of thousands of files read the whole folder for each. What the reading
// found waits until a write of the same target comes to remove it.
class StaleTemporaries {
public:
    void removeFor(const std::string& target) {
        const std::string folder = folderOf(target);
        const std::string stem = temporaryStem(target).substr(folder.size() + 1);
        std::lock_guard<std::mutex> lock(mutex_);
        auto [found, first] = byFolder_.try_emplace(folder);
        if (first) found->second = scan(folder);
        auto& stale = found->second;
        const auto [from, to] = stale.equal_range(stem);
        for (auto it = from; it != to; ++it) {
            const std::string path = folder + "/" + it->second;
            struct stat st;
            // Looked at again: the file may have changed since the folder was read.
            if (::lstat(path.c_str(), &st) == 0 && isStale(st)) ::unlink(path.c_str());
        }
        stale.erase(from, to);
    }

private:
    static bool isStale(const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::time(nullptr) - st.st_mtime >= 3600;
    }
    // The folder's stale temporaries by their stem (".NAME.").
    static std::multimap<std::string, std::string> scan(const std::string& folder) {
        std::multimap<std::string, std::string> found;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return found;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() < 11 || name[0] != '.' || name[name.size() - 9] != '.') continue;
            if (!std::all_of(name.end() - 8, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
                continue;
            struct stat st;
            if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !isStale(st)) continue;
            found.emplace(name.substr(0, name.size() - 8), name);
        }
        ::closedir(dir);
        return found;
    }

    std::mutex mutex_;
    std::map<std::string, std::multimap<std::string, std::string>> byFolder_;
};

void removeStaleTemporaries(const std::string& target) {
    // Never destroyed: a background thread (the database check notes its
    // result through here) may still write while the process ends, after
    // the statics made later than the database's own are gone.
    static StaleTemporaries* const stale = new StaleTemporaries;
    stale->removeFor(target);
}

// A new file beside `target` that nobody else can have made, created with
// mode 0666 less the umask (the kernel applies it, so no process-wide umask
// juggling is needed).
int makeTemporary(const std::string& target, std::string& tmp) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string stem = temporaryStem(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = stem;
        for (int i = 0; i < 8; ++i) tmp.push_back(kChars[rng() % (sizeof kChars - 1)]);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// In-place rewrites under way, and the signal that arrived during one (see
// DeferSignalDuringRewrite).
std::atomic<int> gRewrites{0};
std::atomic<int> gDeferredSignal{0};
void (*gRewriteHook)() = nullptr;

// The stretch of an in-place rewrite from its first write to its fsync: a
// signal that ends the process there would leave the new head on the old
// tail under every name. This thread blocks the signals that end a process
// outright; a handler on another thread defers them (DeferSignalDuringRewrite),
// and they are raised again once the file is whole.
class RewriteGuard {
public:
    RewriteGuard() {
        sigemptyset(&blocked_);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&blocked_, sig);
        ::pthread_sigmask(SIG_BLOCK, &blocked_, &before_);
        ++gRewrites;
    }
    ~RewriteGuard() {
        const bool last = --gRewrites == 0;
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);  // what came to this thread arrives now
        if (last)
            if (const int sig = gDeferredSignal.exchange(0); sig != 0) ::raise(sig);
    }
    RewriteGuard(const RewriteGuard&) = delete;
    RewriteGuard& operator=(const RewriteGuard&) = delete;

private:
    sigset_t blocked_, before_;
};

// The rewrite of a file that has other hard links: renaming a new file over
// one name would leave the other names on the old content.
std::string rewriteInPlace(const std::string& path, const std::string& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return failure(path, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failure(path, e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(path, kindOf(st.st_mode));
    }
    // Another writer of ours (another process, or the window and a batch)
    // may rewrite the same file at once: one after the other, never mixed.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) break;  // no locks on this file system: write as before
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failure(path, e);
    }
    std::string old(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < old.size()) {
        const ssize_t n = ::pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    old.resize(got);
    RewriteGuard guard;
    const bool wrote = writeAll(fd, bytes.data(), bytes.size(), 0);
    if (wrote && gRewriteHook) gRewriteHook();
    if (!wrote || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || syncFailed(fd)) {
        const int e = errno;
        // Put the earlier content back; it fitted before, so it fits again.
        writeAll(fd, old.data(), old.size(), 0);
        if (::ftruncate(fd, static_cast<off_t>(old.size())) == 0) ::fsync(fd);
        ::close(fd);
        return failure(path, e);
    }
    if (::close(fd) != 0) return failure(path, errno);
    return {};
}

}  // namespace

std::string CheckOutputPath(const std::string& path) {
    if (path.empty()) return failure(path, "no file name");
    if (path.back() == '/') return failure(path, kindOf(S_IFDIR));
    std::string target;
    bool exists = false;
    struct stat st;
    const std::string why = resolve(path, target, exists, st);
    if (!why.empty()) return failure(path, why);
    if (exists && !S_ISREG(st.st_mode)) return failure(path, kindOf(st.st_mode));
    return {};
}

std::string CheckOutputFolder(const std::string& path) {
    std::string target;
    bool exists = false;
    struct stat st;
    if (const std::string why = resolve(path, target, exists, st); !why.empty()) return failure(path, why);
    const std::string folder = folderOf(target);
    struct stat fs;
    if (::stat(folder.c_str(), &fs) != 0) {
        if (errno == ENOENT) return failure(path, "the folder [" + folder + "] does not exist");
        return failure(path, errno);
    }
    if (!S_ISDIR(fs.st_mode)) return failure(path, "[" + folder + "] is not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return failure(path, errno);
    return {};
}

std::string ResolvedOutputPath(const std::string& path) {
    if (path.empty()) return {};
    std::string start = path;
    if (path[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd) return {};
        start = std::string(cwd) + "/" + path;
        std::free(cwd);
    }
    // The names still to walk, first at the back; the folders walked so
    // far, with every link on the way replaced by its target.
    std::vector<std::string> todo;
    auto push = [&todo](const std::string& p) {
        std::vector<std::string> parts;
        for (size_t at = 0; at <= p.size();) {
            const size_t slash = std::min(p.find('/', at), p.size());
            if (slash > at) parts.push_back(p.substr(at, slash - at));
            at = slash + 1;
        }
        todo.insert(todo.end(), parts.rbegin(), parts.rend());
    };
    push(start);
    std::vector<std::string> done;
    auto joined = [&done] {
        std::string p;
        for (const std::string& part : done) p += "/" + part;
        return p.empty() ? std::string("/") : p;
    };
    // Past the first name that does not exist (or is not a folder), the
    // rest is made as written: a folder still to be made holds no links.
    bool made = false;
    int hops = 0;
    while (!todo.empty()) {
        const std::string part = todo.back();
        todo.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            if (!done.empty()) done.pop_back();
            continue;
        }
        done.push_back(part);
        if (made) continue;
        struct stat st;
        const std::string here = joined();
        if (::lstat(here.c_str(), &st) != 0) {
            made = true;
            continue;
        }
        if (!S_ISLNK(st.st_mode)) continue;
        // A link, even one whose target does not exist yet: what is made
        // through it lands at its target.
        if (++hops > 40) return {};
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(here.c_str(), link.data(), link.size());
        if (n <= 0) return {};
        link.resize(static_cast<size_t>(n));
        done.pop_back();
        if (link[0] == '/') done.clear();
        push(link);
    }
    return joined();
}

bool SameOutputFile(const std::string& a, const std::string& b) {
    std::string ta, tb;
    bool ea = false, eb = false;
    struct stat sa, sb;
    if (!resolve(a, ta, ea, sa).empty() || !resolve(b, tb, eb, sb).empty()) return a == b;
    if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb) return false;
    // Neither exists yet: where each will land once its folders are made.
    const std::string ra = ResolvedOutputPath(a), rb = ResolvedOutputPath(b);
    return ra.empty() || rb.empty() ? a == b : ra == rb;
}

bool DeferSignalDuringRewrite(int sig) {
    // Noted before the count is read: a rewrite that ends in between sees
    // the note and raises the signal again itself.
    gDeferredSignal.store(sig);
    if (gRewrites.load() > 0) return true;
    gDeferredSignal.store(0);
    return false;
}

void SetRewriteHookForTesting(void (*hook)()) { gRewriteHook = hook; }

void RemoveTemporaryFilesNow() {
    for (int i = 0; i < kTempSlots; ++i)
        if (gTempUsed[i].load()) ::unlink(gTempPaths[i]);
}

bool WritesOver(const std::string& output, const std::string& input) {
    struct stat so, si;
    if (output.empty() || input.empty() || ::stat(output.c_str(), &so) != 0 || ::stat(input.c_str(), &si) != 0)
        return false;
    return so.st_dev == si.st_dev && so.st_ino == si.st_ino;
}

std::string WriteFileAtomically(const std::string& path, const std::string& bytes, AtLink atLink) {
    std::string target = path;
    bool exists = false;
    struct stat st;
    if (atLink == AtLink::WriteThrough) {
        if (const std::string bad = CheckOutputPath(path); !bad.empty()) return bad;
        if (const std::string why = resolve(path, target, exists, st); !why.empty()) return failure(path, why);
    } else {
        if (path.empty()) return failure(path, "no file name");
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return failure(path, kindOf(st.st_mode));
            exists = S_ISREG(st.st_mode);  // a link is replaced like a missing file
        } else if (errno != ENOENT) {
            return failure(path, errno);
        }
    }
    if (exists && st.st_nlink > 1) return rewriteInPlace(path, target, bytes);
    // A rename needs only the folder's permission: a file the user may not
    // write (their own read-only copy, another user's file in a shared
    // folder) must not be replaced that way.
    if (exists && ::access(target.c_str(), W_OK) != 0) return failure(path, errno);

    removeStaleTemporaries(target);
    std::string tmp;
    const int fd = makeTemporary(target, tmp);
    if (fd < 0) return failure(path, errno);
    const int slot = registerTemporary(tmp);
    struct Unregister {
        int slot;
        ~Unregister() { unregisterTemporary(slot); }
    } unregister{slot};
    auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return failure(path, e);
    };
    if (exists) {
        // The replacement takes over the old file's owner (where we may
        // give it away: root, or a group we belong to) and its permission
        // bits, so a private file stays private. Ownership first: changing
        // it clears set-id bits.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // Neither owner nor group may be given away: the file stays ours.
        }
        if (::fchmod(fd, st.st_mode & 07777) != 0) return abandon(errno);
    }
    if (!writeAll(fd, bytes.data(), bytes.size(), 0)) return abandon(errno);
    if (syncFailed(fd)) return abandon(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return failure(path, e);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return failure(path, e);
    }
    return {};
}

namespace {

// Opens `path` for reading when it is a regular file of at most `maxBytes`;
// fills `st`. Returns the descriptor, or -1 with `status` set and `message`
// saying which file and why ("Cannot read [PATH]: ...").
int openForReading(const std::string& path, std::size_t maxBytes, struct stat& st, ReadStatus& status,
                   std::string& message) {
    auto fail = [&](ReadStatus s, const std::string& why) {
        status = s;
        message = "Cannot read [" + path + "]: " + why;
        return -1;
    };
    if (::stat(path.c_str(), &st) != 0)
        return fail(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(ReadStatus::NotRegular, kindOf(st.st_mode));
    // Non-blocking, so that a file swapped for a FIFO after the check
    // cannot hold us up; fstat below sees it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(ReadStatus::Failed, std::strerror(errno));
    if (::fstat(fd, &st) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return fail(ReadStatus::Failed, why);
    }
    if (!S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return S_ISREG(st.st_mode)
                   ? fail(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes")
                   : fail(ReadStatus::NotRegular, kindOf(st.st_mode));
    }
    return fd;
}

}  // namespace

ReadStatus ReadFileLimited(const std::string& path, std::size_t maxBytes, std::string& out, std::string& message) {
    out.clear();
    auto fail = [&](ReadStatus s, const std::string& why) {
        out.clear();
        message = "Cannot read [" + path + "]: " + why;
        return s;
    };
    struct stat st;
    ReadStatus status = ReadStatus::Ok;
    const int fd = openForReading(path, maxBytes, st, status, message);
    if (fd < 0) return status;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return fail(ReadStatus::Failed, std::strerror(e));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > maxBytes) {  // a file that grew while we read
            ::close(fd);
            return fail(ReadStatus::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
        }
    }
    ::close(fd);
    message.clear();
    return ReadStatus::Ok;
}

ReadStatus CheckReadable(const std::string& path, std::size_t maxBytes, std::string& message) {
    struct stat st;
    ReadStatus status = ReadStatus::Ok;
    const int fd = openForReading(path, maxBytes, st, status, message);
    if (fd < 0) return status;
    ::close(fd);
    message.clear();
    return ReadStatus::Ok;
}

FileBytes::FileBytes(std::string held) : held_(std::move(held)), data_(held_.data()), size_(held_.size()) {}

FileBytes::~FileBytes() {
    if (mapped_) ::munmap(mapped_, size_);
}

ReadStatus MapFileReadOnly(const std::string& path, std::size_t maxBytes, std::shared_ptr<const FileBytes>& out,
                           std::string& message) {
    out.reset();
    struct stat st;
    ReadStatus status = ReadStatus::Ok;
    const int fd = openForReading(path, maxBytes, st, status, message);
    if (fd < 0) return status;
    std::shared_ptr<FileBytes> bytes(new FileBytes());
    if (st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED) {
            // Some file systems cannot map files: read them instead.
            ::close(fd);
            std::string held;
            const ReadStatus read = ReadFileLimited(path, maxBytes, held, message);
            if (read != ReadStatus::Ok) return read;
            out = std::make_shared<const FileBytes>(std::move(held));
            return ReadStatus::Ok;
        }
        bytes->mapped_ = p;
        bytes->data_ = static_cast<const char*>(p);
        bytes->size_ = static_cast<size_t>(st.st_size);
    } else {
        bytes->data_ = bytes->held_.data();
    }
    ::close(fd);
    out = std::move(bytes);
    message.clear();
    return ReadStatus::Ok;
}

std::string ReadFileLimited(const std::string& path, std::size_t maxBytes, std::string& out) {
    std::string message;
    return ReadFileLimited(path, maxBytes, out, message) == ReadStatus::Ok ? std::string() : message;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::string message;
    return ReadFileLimited(path, static_cast<size_t>(-1) / 2, out, message) == ReadStatus::Ok;
}

}  // namespace rariro
