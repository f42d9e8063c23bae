#include "helper/fileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rariro {

namespace {
std::string failure(const std::string& path, int err) {
    return "Cannot write [" + path + "]: " + std::strerror(err);
}
}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty()) return "Cannot write []: no file name";
    const std::string::size_type slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return failure(path, EISDIR);
    std::string tmpl = dir + "/." + base + ".XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return failure(path, errno);
    // mkstemp makes the file private; give it the usual mode for a new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return failure(path, e);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        int e = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        return failure(path, e);
    }
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmpl.c_str());
        return failure(path, e);
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmpl.c_str());
        return failure(path, e);
    }
    return {};
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace rariro
