// SPDX-License-Identifier: GPL-3.0-or-later
// One temporary folder per test program, removed when the program ends, so
// a run leaves nothing behind in /tmp. Every folder a test asks for
// (MakeTempDir) is made inside it.
#pragma once

#include <string>

namespace testsupport {

// The program's temporary root, made on the first call; TMPDIR points at it
// from then on, so QTemporaryDir and the programs a test starts use it too.
const std::string& TestRoot();

// Removes the root and everything in it (links are removed, not followed;
// a file system mounted inside is left alone). Called at exit; safe to call
// more than once.
void RemoveTestRoot();

}  // namespace testsupport
