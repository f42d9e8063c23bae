// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: turns the committed stroke dump (data/strokes/strokes.txt.gz,
// written by tools/make_strokes_dump.py) into the SQLite file res10.dat that
// the program reads.
//
//   rariro-strokes-db <strokes.txt.gz> <res10.dat>
//
// Each dump line is "<character>\t<path>\t<path>...", one SVG outline path
// per stroke in the source's 1024-unit em box with y upwards. Every point is
// moved into the 17-point step box with y downwards:
//     x' = x * 17 / 1024,   y' = (900 - y) * 17 / 1024
// and each stroke becomes a JSON array of segments {"c": code, "a": [numbers]}
// with two decimals. The table is t_hanzi(id, hanzi, bishun) with an index on
// hanzi. The finished file is stamped with its CRC-32 (helper/strokeDbStamp.h),
// which the program checks when it opens the database. The output is
// written to a temporary file and renamed over the target only when
// complete. Exit status 1 with a message on any failure.
#include <sqlite3.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "helper/strokeDbStamp.h"

namespace {

constexpr double kBox = 17.0;
constexpr double kEm = 1024.0;
constexpr double kBaseline = 900.0;

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "rariro-strokes-db: %s\n", message.c_str());
    std::exit(1);
}

// Two decimals, trailing zeros dropped, never "-0" (locale-independent: the
// tool never calls setlocale, so printf uses the "C" locale).
void appendNumber(std::string& out, double v) {
    double r = std::round(v * 100.0) / 100.0;
    if (r == 0) r = 0;  // folds -0
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%.2f", r);
    while (n > 0 && buf[n - 1] == '0') --n;
    if (n > 0 && buf[n - 1] == '.') --n;
    out.append(buf, static_cast<size_t>(n));
}

int argCount(char cmd) {
    switch (cmd) {
    case 'M': case 'L': return 2;
    case 'Q': return 4;
    case 'C': return 6;
    case 'Z': return 0;
    default: return -1;
    }
}

// One stroke's SVG path -> its JSON segment array. Empty string on a path
// this tool does not understand.
std::string strokeJson(const std::string& path) {
    std::string out = "[";
    size_t i = 0;
    bool first = true;
    while (i < path.size()) {
        char cmd = path[i];
        if (cmd == ' ') { ++i; continue; }
        int need = argCount(cmd);
        if (need < 0) return {};
        ++i;
        std::vector<double> nums;
        while (static_cast<int>(nums.size()) < need) {
            while (i < path.size() && path[i] == ' ') ++i;
            const char* start = path.c_str() + i;
            char* end = nullptr;
            double v = std::strtod(start, &end);
            if (end == start) return {};
            nums.push_back(v);
            i += static_cast<size_t>(end - start);
        }
        if (!first) out += ',';
        first = false;
        out += "{\"c\":" + std::to_string(static_cast<int>(cmd)) + ",\"a\":[";
        for (size_t k = 0; k < nums.size(); ++k) {
            if (k) out += ',';
            bool isY = k % 2 == 1;
            appendNumber(out, isY ? (kBaseline - nums[k]) * kBox / kEm : nums[k] * kBox / kEm);
        }
        out += "]}";
    }
    out += ']';
    return first ? std::string() : out;
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "unknown error";
        sqlite3_free(err);
        die(std::string("SQL failed (") + sql + "): " + m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) die("usage: rariro-strokes-db <strokes.txt.gz> <res10.dat>");
    const std::string in = argv[1], out = argv[2], tmp = out + ".tmp";

    gzFile gz = gzopen(in.c_str(), "rb");
    if (!gz) die("cannot open " + in);
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) die("cannot create " + tmp);
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    exec(db,
         "CREATE TABLE t_hanzi (id INTEGER PRIMARY KEY AUTOINCREMENT, hanzi varchar(1), bishun TEXT);");
    exec(db, "BEGIN;");
    sqlite3_stmt* ins = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO t_hanzi (hanzi, bishun) VALUES (?, ?);", -1, &ins, nullptr) !=
        SQLITE_OK)
        die("prepare failed");

    std::string line;
    std::vector<char> buf(1 << 16);
    int rows = 0, lineNo = 0;
    for (;;) {
        line.clear();
        bool got = false;
        // gzgets returns at most buf.size()-1 bytes; long lines come in pieces.
        while (gzgets(gz, buf.data(), static_cast<int>(buf.size()))) {
            got = true;
            line += buf.data();
            if (!line.empty() && line.back() == '\n') break;
        }
        if (!got) break;
        ++lineNo;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) die(in + ":" + std::to_string(lineNo) + ": no strokes");
        std::string hanzi = line.substr(0, tab);
        std::string json = "[";
        size_t pos = tab + 1;
        bool firstStroke = true;
        while (pos <= line.size()) {
            size_t next = line.find('\t', pos);
            if (next == std::string::npos) next = line.size();
            std::string stroke = strokeJson(line.substr(pos, next - pos));
            if (stroke.empty()) die(in + ":" + std::to_string(lineNo) + ": bad stroke path for " + hanzi);
            if (!firstStroke) json += ',';
            firstStroke = false;
            json += stroke;
            pos = next + 1;
        }
        json += ']';
        sqlite3_bind_text(ins, 1, hanzi.c_str(), static_cast<int>(hanzi.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(ins) != SQLITE_DONE) die(std::string("insert failed: ") + sqlite3_errmsg(db));
        sqlite3_reset(ins);
        ++rows;
    }
    int gzErr = 0;
    const char* gzMsg = gzerror(gz, &gzErr);
    if (gzErr != Z_OK && gzErr != Z_STREAM_END) die(in + ": " + gzMsg);
    gzclose(gz);
    sqlite3_finalize(ins);
    exec(db, "COMMIT;");
    exec(db, "CREATE INDEX idx_t_hanzi_hanzi ON t_hanzi (hanzi);");
    if (sqlite3_close(db) != SQLITE_OK) die("closing " + tmp + " failed");
    if (rows == 0) die(in + ": no rows");
    if (const std::string e = rariro::StampStrokeDatabase(tmp); !e.empty()) die(e);
    if (std::rename(tmp.c_str(), out.c_str()) != 0) die("cannot rename " + tmp + " to " + out);
    std::printf("rariro-strokes-db: %d characters -> %s\n", rows, out.c_str());
    return 0;
}
