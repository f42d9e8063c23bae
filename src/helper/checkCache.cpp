// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/checkCache.h"

#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>

#include "helper/fileUtils.h"
#include "helper/utils.h"

namespace rariro {

namespace {

// The cache folder, named like the settings and log folders
// (~/.cache/rariro.app/Rariro字帖). Earlier versions kept the notes in
// ~/.cache/rariro (`oldFolder`): a note written anew removes its old copy,
// and the old folder goes with its last note.
std::string cacheBase() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
}
std::string folderIn(const std::string& base) { return base + "/" + MakerDomain() + "/Rariro字帖"; }
std::string oldFolderIn(const std::string& base) { return base + "/rariro"; }

// One note per checked file, named after the check and the path's CRC-32;
// the note repeats the path, so two paths of one name never mix.
std::string noteName(const std::string& check, const std::string& path) {
    char name[16];
    std::snprintf(name, sizeof name, "%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(path.data()), static_cast<uInt>(path.size())));
    return check + "-" + name;
}

std::string notePath(const std::string& check, const std::string& path) {
    const std::string base = cacheBase();
    if (base.empty()) return {};
    return folderIn(base) + "/" + noteName(check, path);
}

std::string note(const std::string& path, const std::string& version) { return path + "\n" + version + "\n"; }

}  // namespace

std::string FileVersion(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    char text[160];
    std::snprintf(text, sizeof text, "%lld %lld.%09ld %lld.%09ld %llu %llu", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec,
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    return text;
}

bool CheckPassedBefore(const std::string& check, const std::string& path, const std::string& version) {
    const std::string file = notePath(check, path);
    std::string text;
    return !version.empty() && !file.empty() && ReadFileLimited(file, 4096, text).empty() &&
           text == note(path, version);
}

void RememberCheckPassed(const std::string& check, const std::string& path, const std::string& version) {
    const std::string file = notePath(check, path);
    if (version.empty() || file.empty()) return;
    const std::string base = cacheBase();
    const std::string folder = folderIn(base);
    ::mkdir(base.c_str(), 0700);  // ~/.cache may not exist yet
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    WriteFileAtomically(file, note(path, version), AtLink::Replace);  // a note lost costs one more check
    // The copy of the old folder is stale now; the folder goes once empty.
    ::unlink((oldFolderIn(base) + "/" + noteName(check, path)).c_str());
    ::rmdir(oldFolderIn(base).c_str());
}

}  // namespace rariro
