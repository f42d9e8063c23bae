// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/db.h"
#include "helper/strokeDbStamp.h"

#include <sqlite3.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <future>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "helper/checkCache.h"
#include "helper/hanzi_table.h"
#include "helper/utils.h"

namespace rariro {

namespace {

// Byte length of the UTF-8 sequence that starts with `lead` (the generated
// lists are well-formed, so no validation is needed here).
size_t seqLen(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// The open database and its one prepared query, kept for the life of the
// process. The query is used under the lock: sheets may be written on
// several threads at once (the batch command).
struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* byHanzi = nullptr;
    std::string path;
    // The integrity check of the open file, run in the background from
    // InitDB and awaited by the first lookup.
    std::future<std::string> check;
    std::string checkResult;
    bool checked = true;
    bool checkLater = false;  // InitDB left the check for StartDatabaseCheck
    void close() {
        if (check.valid()) check.wait();
        check = {};
        checkResult.clear();
        checked = true;
        checkLater = false;
        sqlite3_finalize(byHanzi);
        byHanzi = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    ~Store() { close(); }
};

Store& store() {
    static Store s;
    return s;
}

// The result of the background integrity check, waited for once.
const std::string& integrityProblem(Store& s) {
    if (s.checkLater) {  // never started: check now
        s.checkResult = CheckStrokeDatabaseOnce(s.path);
        s.checkLater = false;
        s.checked = true;
    }
    if (!s.checked) {
        s.checkResult = s.check.get();
        s.checked = true;
    }
    return s.checkResult;
}

// A failed lookup is an error, never "this character has no strokes": a
// damaged page would otherwise make sheets lose their stroke order without
// a word.
std::string readFailure(Store& s, int rc) {
    return "Cannot read the character database [" + s.path + "]: " + sqlite3_errstr(rc) +
           (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB ? " (the file is damaged; reinstall the program)" : "");
}


std::atomic<int> fullChecks{0};

}  // namespace

std::string CheckStrokeDatabase(const std::string& path) {
    ++fullChecks;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "Cannot read the character database [" + path + "]: " + std::strerror(errno);
    std::string buf(1 << 20, '\0');
    size_t total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    uint32_t stored = 0;
    bool marked = false;
    int failed = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = errno;
        if (n <= 0) break;
        auto* bytes = reinterpret_cast<unsigned char*>(buf.data());
        if (total == 0) {
            if (static_cast<size_t>(n) < kStrokeDbHeaderSize) break;  // too short to hold the mark
            marked = std::memcmp(bytes + kStrokeDbApplicationIdAt, kStrokeDbMark, 4) == 0;
            if (!marked) break;
            for (size_t i = 0; i < 4; ++i) {
                stored = (stored << 8) | bytes[kStrokeDbUserVersionAt + i];
                bytes[kStrokeDbUserVersionAt + i] = 0;
            }
        }
        crc = crc32(crc, bytes, static_cast<uInt>(n));
        total += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed) return "Cannot read the character database [" + path + "]: " + std::strerror(failed);
    // Every database we build carries the mark: without it the header was
    // overwritten (zeroing the mark must not switch the check off).
    if (!marked)
        return "The character database [" + path +
               "] is damaged: it carries no checksum mark (reinstall the program).";
    if (static_cast<uint32_t>(crc) != stored)
        return "The character database [" + path +
               "] is damaged: its checksum does not match the one written when it was built (reinstall the program).";
    return {};
}

HanziTable MakeBuiltinHanzi() {
    HanziTable table;
    table.reserve(static_cast<size_t>(kHanziCount));
    const char* ch = kHanziChars;
    const char* rad = kHanziBushou;
    for (int i = 0; i < kHanziCount; ++i) {
        size_t n = seqLen(static_cast<unsigned char>(*ch));
        size_t r = seqLen(static_cast<unsigned char>(*rad));
        THanzi& h = table[std::string(ch, n)];
        h.Zixing = kHanziZixingNames[kHanziZixing[i] - '0'];
        h.Bushou.assign(rad, r);
        h.Bihua = (kHanziBihua[2 * i] - '0') * 10 + (kHanziBihua[2 * i + 1] - '0');
        ch += n;
        rad += r;
    }
    return table;
}

const HanziTable& builtinHanzi() {
    static const HanziTable table = MakeBuiltinHanzi();
    return table;
}

int HanziLevel(const std::string& hanzi) {
    // Only the info command and the data checks ask; built on first use.
    static const std::unordered_map<std::string, int> levels = [] {
        std::unordered_map<std::string, int> m;
        m.reserve(static_cast<size_t>(kHanziCount));
        const char* ch = kHanziChars;
        for (int i = 0; i < kHanziCount; ++i) {
            size_t n = seqLen(static_cast<unsigned char>(*ch));
            m.emplace(std::string(ch, n), kHanziLevel[i] - '0');
            ch += n;
        }
        return m;
    }();
    auto it = levels.find(hanzi);
    return it == levels.end() ? -1 : it->second;
}

std::string InitDB(CheckStart start) { return InitDB(GetProjectDir() + "/res10.dat", start); }

namespace {
// SQLite would wait on a FIFO for ever; a folder or device is no database.
// A file that cannot be opened is named with the system's reason (SQLite
// says only "unable to open database file").
std::string unusableFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

}  // namespace

std::string CheckStrokeDatabaseOnce(const std::string& path) {
    const std::string version = FileVersion(path);
    if (CheckPassedBefore("strokes-check", path, version)) return {};
    std::string problem = CheckStrokeDatabase(path);
    // Kept only when the file did not change while it was read.
    if (problem.empty() && FileVersion(path) == version) RememberCheckPassed("strokes-check", path, version);
    return problem;
}

int StrokeDatabaseChecksRun() { return fullChecks.load(); }

namespace {
// Reading the whole file takes longer than start-up may wait, so the check
// runs beside it; the first lookup waits for its answer.
void StartIntegrityCheck(Store& s) {
    try {
        s.check = std::async(std::launch::async, CheckStrokeDatabaseOnce, s.path);
        s.checked = false;
    } catch (const std::system_error&) {  // no thread to be had: check now
        s.checkResult = CheckStrokeDatabaseOnce(s.path);
        s.checked = true;
    }
}
}  // namespace

std::string InitDB(const std::string& path, CheckStart start) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.close();
    auto fail = [&](const std::string& why) {
        s.close();
        return "Cannot open the character database [" + path + "]: " + why;
    };
    if (const std::string why = unusableFile(path); !why.empty()) return fail(why);
    // Read-only: the program never writes the file, and a missing file must
    // fail here instead of being created empty.
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(s.db ? sqlite3_errmsg(s.db) : "out of memory");
    // Preparing reads the schema, so a damaged file or one without t_hanzi
    // fails now, at start-up, rather than at the first sheet.
    if (sqlite3_prepare_v2(s.db, "SELECT id, hanzi, bishun FROM t_hanzi WHERE hanzi=? LIMIT 1", -1,
                           &s.byHanzi, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(s.db));
    s.path = path;
    if (start == CheckStart::Now) StartIntegrityCheck(s);
    else s.checkLater = true;
    return {};
}

void StartDatabaseCheck() {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.checkLater) return;
    s.checkLater = false;
    StartIntegrityCheck(s);
}

std::string StrokeDatabasePath() {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.path;
}

THanzi LoadHanzi(const std::string& hanzi) {
    const HanziTable& table = builtinHanzi();
    auto it = table.find(hanzi);
    if (it == table.end()) return {};
    THanzi h;
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.byHanzi) {
        if (const std::string& bad = integrityProblem(s); !bad.empty()) throw SheetError(bad);
        sqlite3_bind_text(s.byHanzi, 1, hanzi.data(), static_cast<int>(hanzi.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s.byHanzi);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            sqlite3_reset(s.byHanzi);
            sqlite3_clear_bindings(s.byHanzi);
            throw SheetError(readFailure(s, rc));
        }
        if (rc == SQLITE_ROW) {
            h.Id = sqlite3_column_int64(s.byHanzi, 0);
            if (auto t = sqlite3_column_text(s.byHanzi, 1))
                h.Hanzi.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s.byHanzi, 1)));
            if (auto t = sqlite3_column_text(s.byHanzi, 2))
                h.Bishun.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s.byHanzi, 2)));
        }
        sqlite3_reset(s.byHanzi);
        sqlite3_clear_bindings(s.byHanzi);
    }
    h.Zixing = it->second.Zixing;
    h.Bushou = it->second.Bushou;
    h.Bihua = it->second.Bihua;
    return h;
}

}  // namespace rariro
