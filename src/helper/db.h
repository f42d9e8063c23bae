// SPDX-License-Identifier: GPL-3.0-or-later
// The character store: the compiled-in table of structure class, radical and
// stroke count (builtinHanzi), and the read-only SQLite file of stroke
// outlines ("res10.dat") that LoadHanzi merges with it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace rariro {

// One character's data. Hanzi, Id and Bishun come from the database row;
// Zixing, Bushou and Bihua from builtinHanzi; Pinyin is never filled here.
struct THanzi {
    int64_t Id = 0;
    std::string Hanzi;
    std::string Pinyin;
    std::string Zixing;  // structure class, e.g. "左右"
    std::string Bushou;  // radical, one code point; draw it in the "bushou" font
    int64_t Bihua = 0;   // stroke count
    std::string Bishun;  // stroke outlines as JSON text
};

using HanziTable = std::unordered_map<std::string, THanzi>;

// Builds a fresh table from the compiled-in lists (room for every entry is
// reserved first). Used once by builtinHanzi(); exposed for measuring.
HanziTable MakeBuiltinHanzi();

// The process-wide table, keyed by one character (UTF-8). Built on the first
// call (start-up calls it early) and never changed; the reference stays valid
// for the life of the process.
const HanziTable& builtinHanzi();

// The character's level in the 通用规范汉字表 (2013): 1 (the 3,500 common
// characters), 2 or 3; 0 for a table character outside that list (some of
// GB2312) and -1 for a character outside the table.
int HanziLevel(const std::string& hanzi);

// Opens the stroke database "res10.dat" in the program data folder read-only
// and checks that it holds the table t_hanzi. Returns an empty string on
// success, else a message naming the file and SQLite's reason (the caller
// shows it; nothing here opens a dialog). Calling it again reopens. The
// file's integrity check (CheckStrokeDatabaseOnce) runs in the background;
// the first LoadHanzi waits for it.
//
// With CheckStart::Later the check waits for StartDatabaseCheck (or, if
// that never comes, runs at the first LoadHanzi): the window starts it once
// it is on screen, so that reading the whole file does not slow its start.
enum class CheckStart { Now, Later };
std::string InitDB(CheckStart start = CheckStart::Now);
// The same for a database file at `path` (tests and tools).
std::string InitDB(const std::string& path, CheckStart start = CheckStart::Now);
// Starts the integrity check InitDB left for later; does nothing when it
// runs or ran already.
void StartDatabaseCheck();

// The merged record for one character: empty when it is not in builtinHanzi
// (the database is not asked); else the database row's Id, Hanzi and Bishun
// (0 and empty when there is no row or no open database) with Zixing,
// Bushou and Bihua from the table. Throws SheetError naming the file when
// the database cannot be read (a damaged page) or failed its integrity
// check: a read error is never taken for "no strokes".
THanzi LoadHanzi(const std::string& hanzi);

// The file InitDB opened (empty when none is open), for messages.
std::string StrokeDatabasePath();

// The integrity check InitDB starts in the background: the database is
// stamped with a checksum when it is built (helper/strokeDbStamp.h) and
// must still match it. Returns an empty string when it does; else a
// message naming the file (a file without the checksum mark is damaged).
std::string CheckStrokeDatabase(const std::string& path);

// CheckStrokeDatabase run once per version of the file: a version that
// passed before (same size, modification and change time, same file; noted
// in the user's cache folder, see checkCache.h) is not read again. InitDB
// checks this way.
std::string CheckStrokeDatabaseOnce(const std::string& path);

// How many times this process read a whole database file to check it.
int StrokeDatabaseChecksRun();

}  // namespace rariro
