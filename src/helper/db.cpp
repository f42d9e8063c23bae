#include "helper/db.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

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
    void close() {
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

}  // namespace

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

std::string InitDB() { return InitDB(GetProjectDir() + "/res10.dat"); }

std::string InitDB(const std::string& path) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.close();
    auto fail = [&](const std::string& why) {
        s.close();
        return "Cannot open the character database [" + path + "]: " + why;
    };
    // Read-only: the program never writes the file, and a missing file must
    // fail here instead of being created empty.
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(s.db ? sqlite3_errmsg(s.db) : "out of memory");
    // Preparing reads the schema, so a damaged file or one without t_hanzi
    // fails now, at start-up, rather than at the first sheet.
    if (sqlite3_prepare_v2(s.db, "SELECT id, hanzi, bishun FROM t_hanzi WHERE hanzi=? LIMIT 1", -1,
                           &s.byHanzi, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(s.db));
    return {};
}

THanzi LoadHanzi(const std::string& hanzi) {
    const HanziTable& table = builtinHanzi();
    auto it = table.find(hanzi);
    if (it == table.end()) return {};
    THanzi h;
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.byHanzi) {
        sqlite3_bind_text(s.byHanzi, 1, hanzi.data(), static_cast<int>(hanzi.size()), SQLITE_STATIC);
        if (sqlite3_step(s.byHanzi) == SQLITE_ROW) {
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
