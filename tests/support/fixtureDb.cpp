// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fixtureDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

#include "helper/strokeDbStamp.h"

namespace testsupport {

std::string MakeFixtureDb(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& rows,
                          const std::string& name) {
    const std::string path = dir + "/" + name;
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t_hanzi (id INTEGER PRIMARY KEY AUTOINCREMENT, hanzi varchar(1), bishun TEXT)",
                 nullptr, nullptr, nullptr);
    for (const auto& r : rows) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t_hanzi (hanzi, bishun) VALUES (?, ?)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, r.first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, r.second.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // Stamped like the database the build makes: one without the mark is damaged.
    EXPECT_EQ(rariro::StampStrokeDatabase(path), "");
    return path;
}

}  // namespace testsupport
