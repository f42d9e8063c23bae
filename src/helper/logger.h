// SPDX-License-Identifier: GPL-3.0-or-later
// The program's levelled logger: debug level, lines appended to a file in the
// user's own data folder, standard error when that file cannot be opened.
#pragma once

#include <string>

namespace rariro {

// The log file's name.
inline constexpr const char* logFileName = "vev.log";

// "<per-user data folder>/vev.log" (QStandardPaths::AppDataLocation, so the
// application's names should be set first); the folder is made when
// missing. Never the working folder: the program may be started anywhere.
std::string DefaultLogPath();

// Makes the process-wide default spdlog logger log at debug level, appending
// to `path` (created with permission 0666, less the umask, when missing) and
// flushing every line. When the file cannot be opened the logger writes to
// standard error instead and logs the info line "Failed to log to file, using
// default stderr". Returns true when the file is in use. Never throws.
bool InitLogger(const std::string& path = DefaultLogPath());

}  // namespace rariro
