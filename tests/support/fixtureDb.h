// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny stroke database with the program's schema, for tests of the
// character store and the stroke drawing.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Writes "<dir>/<name>" with table t_hanzi holding the given (hanzi, bishun)
// rows, replacing any file there, and returns its path.
std::string MakeFixtureDb(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& rows,
                          const std::string& name = "fixture.dat");

}  // namespace testsupport
