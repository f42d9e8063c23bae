// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum stamped into the stroke database when it is built: the mark
// "RRZT" in the SQLite header's application id, and the CRC-32 of the whole
// file (its 4 bytes of user version, which hold it, counted as zero) in the
// user version. The build tool stamps it; the program holds the file against
// it (CheckStrokeDatabase), and a file without the mark is damaged.
#pragma once

#include <cstddef>
#include <string>

namespace rariro {

constexpr unsigned char kStrokeDbMark[4] = {'R', 'R', 'Z', 'T'};
constexpr size_t kStrokeDbUserVersionAt = 60, kStrokeDbApplicationIdAt = 68, kStrokeDbHeaderSize = 100;

// Stamps the finished database file at `path`. Returns an empty string, or
// what went wrong.
std::string StampStrokeDatabase(const std::string& path);

}  // namespace rariro
